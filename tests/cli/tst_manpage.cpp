// The manual page installed with yltx-cli says what --help says: every
// command with the same usage line, every global option; --version prints the
// project's version.
#include "../testutil.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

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

private Q_SLOTS:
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
