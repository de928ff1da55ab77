// The manual page installed with yltx-cli says what --help says: every
// command with the same usage line, every global option; --version prints the
// project's version; the messages the README and the manual quote are the
// ones yltx-cli prints.
#include "../testutil.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TstManPage : public QObject
{
    Q_OBJECT

    // The manual's text with roff's escapes for '-' and font changes taken out.
    static QString plain(QString roff)
    {
        roff.replace(QStringLiteral("\\-"), QStringLiteral("-"));
        roff.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
        return roff;
    }

    static QString manual()
    {
        QFile f(QStringLiteral(YLTX_SOURCE_DIR "/doc/yltx-cli.1"));
        return f.open(QIODevice::ReadOnly) ? plain(QString::fromUtf8(f.readAll())) : QString();
    }

    // The text of one section (.SH NAME up to the next .SH).
    static QString section(const QString &man, const QString &name)
    {
        const qsizetype at = man.indexOf(QStringLiteral(".SH ") + name + u'\n');
        if (at < 0)
            return {};
        const qsizetype end = man.indexOf(QStringLiteral("\n.SH "), at + 1);
        return man.mid(at, end < 0 ? -1 : end - at);
    }

    static QString readme()
    {
        QFile f(QStringLiteral(YLTX_SOURCE_DIR "/README.md"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A text as a reader reads it: lines joined, runs of spaces as one.
    static QString flowing(QString text)
    {
        text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        return text;
    }

    // A message as the documents quote it, its placeholders matching what
    // the program puts there: N, M, K and ID numbers, TIME a download
    // time, PATH a file.
    static QRegularExpression printedForm(const QString &quoted)
    {
        QString pattern = QRegularExpression::escape(quoted);
        pattern.replace(QRegularExpression(QStringLiteral("\\b(N|M|K|ID)\\b")), QStringLiteral("\\d+"));
        pattern.replace(QStringLiteral("TIME"), QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"));
        pattern.replace(QStringLiteral("PATH"), QStringLiteral("\\S+"));
        return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"),
                                  QRegularExpression::MultilineOption);
    }

private Q_SLOTS:
    // Each quoted message is in the README (and the manual where it says so)
    // as the program prints it: a run that prints it is matched line by line.
    void quotedMessagesArePrinted()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("bb.db"));
        const QString older = dir.filePath(QStringLiteral("older.db"));
        QVERIFY(QFile::copy(QStringLiteral(YLTX_SOURCE_DIR "/tests/data/archive-v1.db"), older));
        QFile::setPermissions(older, QFile::ReadOwner | QFile::WriteOwner);
        const auto csv = [&](const QString &name, const QByteArray &lines) {
            const QString path = dir.filePath(name);
            QFile f(path);
            const QByteArray bytes = QByteArray("时间,压力,单位,仪表型号\n") + lines;
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
        };
        const QString two =
            csv(QStringLiteral("two.csv"), "2024-05-01 08:00:00,1,kPa,KV3640\n2024-05-01 08:01:00,2,kPa,KV3640\n");
        const QString more =
            csv(QStringLiteral("more.csv"), "2024-05-01 08:01:00,2,kPa,KV3640\n2024-05-01 08:02:00,3,kPa,KV3640\n");
        const QString third =
            csv(QStringLiteral("third.csv"), "2024-05-01 08:00:00,1,kPa,KV3640\n2024-05-01 08:09:00,9,kPa,KV3640\n");
        QVERIFY(!two.isEmpty() && !more.isEmpty() && !third.isEmpty());
        const auto run = [&](const QString &archive, const QStringList &args) {
            return yltx::test::runCli(yltx::test::cliArchiveArgs(dir.path(), archive) + args);
        };
        QCOMPARE(run(db, {QStringLiteral("import"), two}).code, 0); // download 1
        struct Quote
        {
            const char *text;
            bool inManual;
            QString printed; // stdout and stderr of the run that prints it
        };
        const auto said = [](const yltx::test::CliRun &r) { return r.out + r.err; };
        // In this order: downloads 2 and 3 repeat download 1, the fourth
        // repeats 1 and 3 in part, the fifth all of them.
        const QList<Quote> quotes{
            {"M of them are already in download K", true, said(run(db, {QStringLiteral("import"), more}))},
            {"All N readings of this download are the same as download K (TIME)", true,
             said(run(db, {QStringLiteral("import"), two}))},
            {"download ID: kept the N new readings", true,
             said(run(db, {QStringLiteral("import"), third, QStringLiteral("--only-new")}))},
            {"download ID removed: it held no new reading", true,
             said(run(db, {QStringLiteral("import"), two, QStringLiteral("--only-new")}))},
            {"no archive at PATH (download creates one; --db names another file)", false,
             said(run(dir.filePath(QStringLiteral("none.db")), {QStringLiteral("list")}))},
            {"this archive is of an older version; it will be upgraded when something is stored", false,
             said(run(older, {QStringLiteral("list")}))},
        };
        // The fourth told its repeats in two downloads.
        QVERIFY2(quotes[2].printed.contains(QStringLiteral("\n1 of them are already in download 1, 3\n")),
                 qPrintable(quotes[2].printed));
        QVERIFY(flowing(manual()).contains(QStringLiteral("(several downloads: \"download K, L\")")));
        const QString inReadme = flowing(readme());
        const QString inManual = flowing(manual());
        for (const Quote &q : quotes) {
            const QString text = QString::fromUtf8(q.text);
            QVERIFY2(inReadme.contains(u'"' + text), qPrintable(QStringLiteral("README lacks: ") + text));
            if (q.inManual)
                QVERIFY2(inManual.contains(u'"' + text), qPrintable(QStringLiteral("the manual lacks: ") + text));
            QVERIFY2(printedForm(text).match(q.printed).hasMatch(),
                     qPrintable(QStringLiteral("printed instead of \"%1\":\n%2").arg(text, q.printed)));
        }
    }

    // --help names the configuration file the program would read: beside the
    // executable run from the build folder; in the user's configuration folder
    // where the executable's folder cannot be written (as an installed
    // program's), run as the unprivileged user nobody.
    void helpNamesTheConfigurationInUse()
    {
        const auto help = yltx::test::runCli({QStringLiteral("--help")});
        QVERIFY2(flowing(help.out).contains(
                     QStringLiteral("by default sysfile.ini beside the executable: " YLTX_BINARY_DIR "/sysfile.ini ")),
                 qPrintable(help.out));
        if (::geteuid() != 0 || !QFileInfo::exists(QStringLiteral("/usr/bin/setpriv")))
            QSKIP("the installed half needs root to run the program as a user who cannot write its folder");
        QTemporaryDir config;
        QFile::setPermissions(config.path(), QFileDevice::Permissions(0x7777));
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        const auto installed = yltx::test::runProgram(
            QStringLiteral("/usr/bin/setpriv"),
            {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
             QStringLiteral("--"), QStringLiteral(YLTX_BINARY_DIR "/yltx-cli"), QStringLiteral("--help")});
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(installed.code, 0);
        QVERIFY2(flowing(installed.out)
                     .contains(QStringLiteral("by default sysfile.ini in the user's configuration folder, "
                                              "$XDG_CONFIG_HOME/yltx (made by the desktop program's first start): ") +
                               config.path() + QStringLiteral("/yltx/sysfile.ini ")),
                 qPrintable(installed.out));
        QVERIFY(!installed.out.contains(QStringLiteral("beside the executable")));
    }

    void everyCommandHasItsEntry()
    {
        const auto help = yltx::test::runCli({QStringLiteral("--help")});
        QCOMPARE(help.code, 0);
        // --help lists each command as "  USAGE" with its summary on the next line, further in.
        QSet<QString> helpUsages;
        const QString commands = help.out.mid(help.out.indexOf(QStringLiteral("commands:")));
        for (const QString &line : commands.split(u'\n')) {
            if (line.startsWith(QStringLiteral("  ")) && !line.startsWith(QStringLiteral("   ")))
                helpUsages.insert(line.trimmed());
        }
        QVERIFY(helpUsages.size() > 5);

        const QString man = manual();
        QVERIFY2(!man.isEmpty(), "doc/yltx-cli.1 missing");
        // The manual lists each command as ".TP" then '.B "USAGE"'.
        QSet<QString> manUsages;
        const QRegularExpression entry(QStringLiteral("\\.TP\\n\\.B \"([^\"]+)\""));
        for (auto it = entry.globalMatch(section(man, QStringLiteral("COMMANDS"))); it.hasNext();)
            manUsages.insert(it.next().captured(1));
        QCOMPARE(manUsages - helpUsages, QSet<QString>{}); // in the manual, not in --help
        QCOMPARE(helpUsages - manUsages, QSet<QString>{}); // in --help, not in the manual
    }

    void everyOptionHasItsEntry()
    {
        const auto help = yltx::test::runCli({QStringLiteral("--help")});
        const QString options = help.out.section(QStringLiteral("commands:"), 0, 0);
        const QString manOptions = section(manual(), QStringLiteral("OPTIONS"));
        const QRegularExpression option(QStringLiteral("^  (--[a-z-]+)"), QRegularExpression::MultilineOption);
        int seen = 0;
        for (auto it = option.globalMatch(options); it.hasNext(); ++seen) {
            const QString name = it.next().captured(1);
            QVERIFY2(manOptions.contains(QStringLiteral(".B ") + name) ||
                         manOptions.contains(QStringLiteral(".BI ") + name),
                     qPrintable(name + QStringLiteral(" is not in the manual's OPTIONS")));
        }
        QVERIFY(seen >= 5);
    }

    // The exit codes --help lists are the ones the manual's EXIT STATUS explains.
    void exitCodesAgree()
    {
        const auto help = yltx::test::runCli({QStringLiteral("--help")});
        const qsizetype from = help.out.indexOf(QStringLiteral("exit codes:\n"));
        QVERIFY(from >= 0);
        const QString codes = help.out.mid(from, help.out.indexOf(QStringLiteral("\n\n"), from) - from);
        QStringList helpCodes;
        const QRegularExpression code(QStringLiteral("^  (\\d) "), QRegularExpression::MultilineOption);
        for (auto it = code.globalMatch(codes); it.hasNext();)
            helpCodes << it.next().captured(1);
        QStringList manCodes;
        const QRegularExpression entry(QStringLiteral("\\.TP\\n\\.B (\\d)\\n"));
        for (auto it = entry.globalMatch(section(manual(), QStringLiteral("EXIT STATUS"))); it.hasNext();)
            manCodes << it.next().captured(1);
        QCOMPARE(helpCodes, (QStringList{"0", "1", "2", "3", "4"}));
        QCOMPARE(manCodes, helpCodes);
    }

    void versionIsTheProjects()
    {
        const auto run = yltx::test::runCli({QStringLiteral("--version")});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out.trimmed(), QStringLiteral("yltx-cli " YLTX_VERSION));
        QVERIFY2(manual().contains(QStringLiteral("\"yltx " YLTX_VERSION "\"")), "the manual names another version");
    }
};

QTEST_GUILESS_MAIN(TstManPage)
#include "tst_manpage.moc"
