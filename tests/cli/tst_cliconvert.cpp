// yltx-cli convert, run as the separate program it is.
#include "../pressureunits.h"
#include "../testutil.h"

#include <QTest>

using namespace yltx;

class TstCliConvert : public QObject
{
    Q_OBJECT

    struct Run
    {
        // Stays -1 when the program did not start, crashed or ran too long, which matches neither
        // 0 nor 2 and so fails the test.
        int exitCode = -1;
        // Lines without their line ends; empty lines are dropped.
        QStringList out;
        QString err;
    };

    static Run run(const QStringList &args)
    {
        const test::CliRun r = test::runCli(args, 30000);
        return {r.code, r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), r.err};
    }

private Q_SLOTS:
    void allFourteenUnits_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("expected");
        const QStringList symbols = test::testUnitSymbols();
        for (const test::WorkedConversion &w : test::kWorkedConversions) {
            QStringList lines = test::shownTexts(w);
            for (int i = 0; i < lines.size(); ++i)
                lines[i] += u'\t' + symbols[i];
            QTest::newRow(w.name) << QStringList{"convert", QString::fromLatin1(w.typed), symbols[w.from - 1]} << lines;
        }
    }
    void allFourteenUnits()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, expected);
        const Run r = run(args);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, expected);
        QVERIFY(r.err.isEmpty());
    }

    void oneLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1 kg/cm2 in mmH2O") << QStringList{"convert", "1", "kg/cm2"} << 9 << "10000.0\tmmH2O";
        QTest::newRow("760 Torr in atm") << QStringList{"convert", "760", "Torr"} << 12 << "1.000000\tatm";
        // The torr (1/760 atm) and the conventional millimetre of mercury differ
        // in the seventh figure.
        QTest::newRow("760 Torr in mmHg") << QStringList{"convert", "760", "Torr"} << 8 << "759.9999\tmmHg";
        QTest::newRow("symbol case ignored") << QStringList{"convert", "100", "KPA"} << 1 << "100000\tPa";
        QTest::newRow("the earlier spelling mmHG") << QStringList{"convert", "1", "mmHG"} << 8 << "1\tmmHg";
        // The names the archive and the gauge give units, in any case.
        QTest::newRow("mbar") << QStringList{"convert", "1", "mbar"} << 1 << "100.000\tPa";
        QTest::newRow("kgf/cm2") << QStringList{"convert", "1", "kgf/cm2"} << 9 << "10000.0\tmmH2O";
        QTest::newRow("KG/CM2") << QStringList{"convert", "1", "KG/CM2"} << 9 << "10000.0\tmmH2O";
        QTest::newRow("mmh2o") << QStringList{"convert", "10197", "mmh2o"} << 7 << "99.9984\tkPa";
        QTest::newRow("inhg") << QStringList{"convert", "29.53", "inhg"} << 7 << "100.0001\tkPa";
        // The conventional inch of water, 25.4 mm of water: 249.08891 Pa.
        QTest::newRow("1 bar in inH2O") << QStringList{"convert", "1", "bar"} << 11 << "401.463\tinH2O";
        QTest::newRow("1 inH2O in Pa") << QStringList{"convert", "1", "inh2o"} << 1 << "249.089\tPa";
        QTest::newRow("exponent value") << QStringList{"convert", "1.5e3", "kPa"} << 6 << "1.50000\tMPa";
        QTest::newRow("source unit keeps its value")
            << QStringList{"convert", "0.0000004", "psi"} << 4 << "0.0000004\tpsi";
        // A value far below one unit keeps its figures in a larger one.
        QTest::newRow("0.001 Pa in bar") << QStringList{"convert", "0.001", "Pa"} << 3 << "0.0000000100000\tbar";
        QTest::newRow("1 bar in psi") << QStringList{"convert", "1", "bar"} << 4 << "14.5038\tpsi";
        QTest::newRow("1 bar in kg/cm2") << QStringList{"convert", "1", "bar"} << 14 << "1.01972\tkg/cm2";
        QTest::newRow("1 psi in Pa, exactly 6894.757...") << QStringList{"convert", "1", "psi"} << 1 << "6894.76\tPa";
        QTest::newRow("more digits typed, more shown")
            << QStringList{"convert", "1.0000000", "psi"} << 1 << "6894.7573\tPa";
        QTest::newRow("options before the command")
            << QStringList{"--db", "/nonexistent/x.db", "convert", "2", "MPa"} << 7 << "2000.00\tkPa";
    }
    void oneLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, line);
        QFETCH(QString, expected);
        const Run r = run(args);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.size(), 14);
        QCOMPARE(r.out.at(line - 1), expected);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown unit") << QStringList{"convert", "1", "hPa"} << "unknown unit: hPa";
        // A bad name is answered with the names that would do.
        QTest::newRow("unknown unit lists the names")
            << QStringList{"convert", "1", "hPa"} << test::testUnitSymbols().join(QStringLiteral(", ")) + ", kgf/cm2";
        QTest::newRow("label is not a unit") << QStringList{"convert", "1", "Pa 帕"} << "unknown unit";
        QTest::newRow("letters") << QStringList{"convert", "abc", "kPa"} << "not a number: abc";
        QTest::newRow("two points") << QStringList{"convert", "1.2.3", "kPa"} << "not a number";
        QTest::newRow("decimal comma") << QStringList{"convert", "1,5", "kPa"} << "not a number";
        QTest::newRow("empty value") << QStringList{"convert", "", "kPa"} << "not a number";
        QTest::newRow("infinity") << QStringList{"convert", "inf", "kPa"} << "not a number";
        QTest::newRow("nan") << QStringList{"convert", "nan", "kPa"} << "not a number";
        QTest::newRow("overflows in pascals") << QStringList{"convert", "1e308", "MPa"} << "out of range";
        QTest::newRow("no unit") << QStringList{"convert", "1"} << "usage: yltx-cli convert VALUE UNIT";
        QTest::newRow("no arguments") << QStringList{"convert"} << "usage: yltx-cli convert VALUE UNIT";
        QTest::newRow("extra argument") << QStringList{"convert", "1", "kPa", "psi"}
                                        << "usage: yltx-cli convert VALUE UNIT";
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = run(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    void listedInHelp()
    {
        const Run r = run({QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        // The two leading spaces tie the match to the entry in the command list.
        QVERIFY(r.out.contains(QStringLiteral("  convert VALUE UNIT")));
    }
};

QTEST_GUILESS_MAIN(TstCliConvert)
#include "tst_cliconvert.moc"
