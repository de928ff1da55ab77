// Malformed yltx-cli command lines, over every command: an unknown option, an
// option without its value, an option given twice. Each is refused before
// anything is opened: exit 2, one line on stderr that names the option and
// gives the command's usage as --help lists it, nothing on stdout, no file
// written or changed. Also "--", which ends the options.
#include "../testutil.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace yltx;

namespace {

// The live commands refuse their arguments with their own words; their
// table is in tst_live_cli.
const QStringList kOwnRefusals{"read",      "battery",    "zero",          "set-clock",
                               "set-power", "set-filter", "set-backlight", "bluetooth-off"};

// Each command with an unknown option among arguments that would do
// otherwise; every command the help lists is here or in kOwnRefusals.
const QList<QStringList> kUnknownOption{
    {"list", "--bogus"},
    {"find", "x", "--bogus"},
    {"show", "--bogus", "1"},
    {"tag", "1", "--bogus", "x"},
    {"delete", "1", "--bogus"},
    {"export", "1", "out.xls", "--bogus"},
    {"stats", "1", "--bogus"},
    {"report", "1", "out.pdf", "--bogus"},
    {"convert", "1", "kPa", "--bogus"},
    {"import", "in.csv", "--bogus"},
    {"download", "--bogus"},
    {"identify", "--bogus"},
    {"log", "--duration", "1s", "--bogus"},
    {"init-archive", "new.db", "--bogus"},
    {"copy-archive", "bb.db", "copy.db", "--bogus"},
    {"calibration", "import", "run.csv", "--range", "0", "1.6", "MPa", "--bogus"},
    {"calibration", "show", "1", "--bogus"},
    {"calibration", "report", "1", "out.pdf", "--bogus"},
    {"calibration", "list", "--overdue", "--bogus"},
    {"calibration", "register", "--bogus"},
    {"group", "list", "--bogus"},
    {"group", "show", "1", "--bogus"},
};

// The name of a command as --help's usage starts with it: its words before
// the first that is an argument or an option ("calibration import").
QString commandName(const QString &usage)
{
    static const QRegularExpression word(QStringLiteral("^[a-z][a-z-]*$"));
    QStringList words;
    for (const QString &w : usage.split(u' ')) {
        if (!word.match(w).hasMatch())
            break;
        words << w;
    }
    return words.join(u' ');
}

// The command a line gives: its first word, or its first two for a command
// of a group.
QString commandOf(const QStringList &args, const QMap<QString, QString> &usages)
{
    const QString two = args.mid(0, 2).join(u' ');
    return usages.contains(two) ? two : args.first();
}

// Every file in dir with its bytes, to see that nothing was written.
QMap<QString, QByteArray> filesIn(const QString &dir)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        files.insert(f.fileName(), test::readBytes(f.filePath()));
    return files;
}

} // namespace

class TstCliOptions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;
    QMap<QString, QString> m_usage; // each command's usage as --help lists it
    QString m_programUsage;         // the first line of --help

    test::CliRun cli(const QStringList &args)
    {
        return test::runCli(test::cliArchiveArgs(m_dir.path(), m_db, m_dir.filePath(QStringLiteral("no-such-port"))) +
                                args,
                            60000, {}, m_dir.path());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The drawing command (report) makes a Gui application, which asks
        // for a runtime folder: one of its own, so stderr holds only what
        // yltx-cli says.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("runtime"))));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", m_dir.filePath(QStringLiteral("runtime")).toLocal8Bit());
        m_db = m_dir.filePath(QStringLiteral("bb.db"));
        QVERIFY(test::makeArchive(m_db, {{QDateTime(QDate(2024, 5, 1), QTime(8, 0)), 3}}));
        const test::CliRun help = test::runCli({QStringLiteral("--help")});
        QCOMPARE(help.code, 0);
        const QStringList lines = help.out.split(u'\n');
        m_programUsage = lines.first();
        const qsizetype commands = lines.indexOf(QStringLiteral("commands:"));
        QVERIFY(commands > 0);
        for (qsizetype i = commands + 1; i + 1 < lines.size(); i += 2) {
            const QString usage = lines[i].trimmed();
            m_usage.insert(commandName(usage), usage);
        }
        QVERIFY2(m_usage.size() > 20, qPrintable(help.out));
    }

    void malformed_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("problem"); // the start of the one line on stderr, before "; usage: ..."
        for (const QStringList &args : kUnknownOption)
            QTest::addRow("%s: unknown option", qPrintable(commandOf(args, m_usage)))
                << args << QStringLiteral("unknown option --bogus");

        const auto missing = [](const char *command, const QStringList &args, const QString &problem) {
            QTest::addRow("%s: %s without its value", command, qPrintable(args.last()))
                << QString::fromLatin1(command).split(u' ') + args << problem;
        };
        missing("find", {"x", "--model"}, QStringLiteral("option --model needs a value"));
        missing("tag", {"1", "--site"}, QStringLiteral("option --site needs a value"));
        missing("stats", {"1", "--from"}, QStringLiteral("option --from needs a value"));
        missing("report", {"1", "out.pdf", "--hold-drop", "5"},
                QStringLiteral("option --hold-drop needs 2 values (VALUE UNIT)"));
        missing("report", {"1", "out.pdf", "--stabilise"}, QStringLiteral("option --stabilise needs a value"));
        missing("import", {"in.csv", "--operator"}, QStringLiteral("option --operator needs a value"));
        missing("download", {"--note"}, QStringLiteral("option --note needs a value"));
        missing("log", {"--duration", "1s", "--csv"}, QStringLiteral("option --csv needs a value"));
        missing("calibration import", {"run.csv", "--range", "0", "1.6"},
                QStringLiteral("option --range needs 3 values (LOW HIGH UNIT)"));
        missing("calibration import", {"run.csv", "--as-left"}, QStringLiteral("option --as-left needs a value"));
        missing("calibration report", {"1", "out.pdf", "--language"},
                QStringLiteral("option --language needs a value"));
        missing("report", {"1", "out.pdf", "--language"}, QStringLiteral("option --language needs a value"));
        missing("calibration list", {"--due-within"}, QStringLiteral("option --due-within needs a value"));
        missing("calibration register", {"--export"}, QStringLiteral("option --export needs a value"));

        QTest::newRow("find: --model twice") << QStringList{"find", "x", "--model", "a", "--model", "b"}
                                             << QStringLiteral("option --model is given twice");
        QTest::newRow("tag: --note twice")
            << QStringList{"tag", "1", "--note", "a", "--note", "b"} << QStringLiteral("option --note is given twice");
        QTest::newRow("download: --site twice")
            << QStringList{"download", "--site", "a", "--site", "b"} << QStringLiteral("option --site is given twice");
        QTest::newRow("calibration import: --class twice")
            << QStringList{"calibration", "import", "run.csv", "--class", "1.6", "--class", "2.5"}
            << QStringLiteral("option --class is given twice");
        QTest::newRow("calibration list: --serial twice")
            << QStringList{"calibration", "list", "--serial", "a", "--serial", "b"}
            << QStringLiteral("option --serial is given twice");
    }
    // Refused in the same words by every command, with its usage, before
    // anything is opened or written.
    void malformed()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, problem);
        const QString command = commandOf(args, m_usage);
        QVERIFY2(m_usage.contains(command), qPrintable(command));
        const QMap<QString, QByteArray> before = filesIn(m_dir.path());
        const test::CliRun r = cli(args);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(problem + QStringLiteral("; usage: yltx-cli ") + m_usage.value(command)),
                 qPrintable(r.err));
        QVERIFY2(r.err.endsWith(u'\n') && r.err.count(u'\n') == 1, qPrintable(r.err));
        QCOMPARE(filesIn(m_dir.path()), before);
    }

    // The program's own options, before the command: the same words, with
    // the program's usage.
    void malformedProgramOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("problem");
        QTest::newRow("unknown option") << QStringList{"--bogus", "list"} << QStringLiteral("unknown option --bogus");
        QTest::newRow("--config without its value")
            << QStringList{"--config"} << QStringLiteral("option --config needs a value");
        QTest::newRow("--port without its value")
            << QStringList{"--port"} << QStringLiteral("option --port needs a value");
        QTest::newRow("--db without its value") << QStringList{"--db"} << QStringLiteral("option --db needs a value");
    }
    void malformedProgramOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, problem);
        const QMap<QString, QByteArray> before = filesIn(m_dir.path());
        const test::CliRun r = test::runCli(args, 60000, {}, m_dir.path());
        QCOMPARE(r.code, 2);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, problem + QStringLiteral("; ") + m_programUsage + QStringLiteral(" (see --help)\n"));
        QCOMPARE(filesIn(m_dir.path()), before);
    }

    // Every command the help lists has its row above, or its own refusals.
    void everyCommandInTheTable()
    {
        QStringList tabled = kOwnRefusals;
        for (const QStringList &args : kUnknownOption)
            tabled << commandOf(args, m_usage);
        for (const QString &command : m_usage.keys())
            QVERIFY2(tabled.contains(command), qPrintable(command));
    }

    // A number an option takes is refused in one form of words.
    void numbers_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("err");
        QTest::newRow("minutes that are no number")
            << QStringList{"--stabilise", "soon"}
            << QStringLiteral("invalid value for --stabilise: soon; give minutes, 0 or more\n");
        QTest::newRow("a drop below zero")
            << QStringList{"--hold-drop", "-2", "kPa"}
            << QStringLiteral("invalid value for --hold-drop: -2; give a pressure drop, 0 or more\n");
        QTest::newRow("an endless percentage")
            << QStringList{"--hold-drop-percent", "inf"}
            << QStringLiteral("invalid value for --hold-drop-percent: inf; give a percentage, 0 or more\n");
    }
    void numbers()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        const QString pdf = m_dir.filePath(QStringLiteral("numbers.pdf"));
        const test::CliRun r = cli(QStringList{"report", "1", pdf} + args);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, err);
        QVERIFY(!QFile::exists(pdf));
    }

    // After "--" every word is an argument, one that starts with dashes too.
    void doubleDashEndsOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::newRow("find a text that starts with dashes") << QStringList{"find", "--", "--site"} << 0 << QString();
        QTest::newRow("show with the id after it") << QStringList{"show", "--", "1"} << 0
                                                   << QStringLiteral("2024-05-01 07:57:00\t100\tkPa\t\t\t25.0\n"
                                                                     "2024-05-01 07:58:00\t100.5\tkPa\t\t\t25.0\n"
                                                                     "2024-05-01 07:59:00\t101\tkPa\t\t\t25.0\n");
        QTest::newRow("a negative value")
            << QStringList{"convert", "--", "-1", "kPa"} << 0 << QStringLiteral("-1000.00\tPa\n");
        QTest::newRow("the program's options end before the command")
            << QStringList{"--", "convert", "2", "MPa"} << 0 << QStringLiteral("2000000\tPa\n");
    }
    void doubleDashEndsOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        const test::CliRun r = args.first() == QLatin1String("--") ? test::runCli(args) : cli(args);
        QVERIFY2(r.code == code, qPrintable(r.err));
        QCOMPARE(r.err, QString());
        QVERIFY2(r.out.startsWith(out), qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TstCliOptions)
#include "tst_clioptions.moc"
