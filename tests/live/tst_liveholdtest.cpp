// A hold test on a recording while it runs: the start pressure after the
// stabilisation time, the drop so far, the time left, and at the end the same
// verdict the analysis gives for the same readings.
#include "analysis/Statistics.h"
#include "convert/PressureFactors.h"
#include "live/LiveHoldTest.h"

#include <QTest>

using namespace yltx;

Q_DECLARE_METATYPE(yltx::HoldCriterion)
using live::LiveHoldTest;

namespace {

constexpr double kMinute = 60000;
const double kT0 = 1.7e12; // any wall-clock start

HoldCriterion absolute(double value, const char *unit)
{
    HoldCriterion c;
    c.value = value;
    c.unit = pressureUnitBySymbol(QLatin1String(unit));
    return c;
}

} // namespace

class TstLiveHoldTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Readings one a minute over a 10-minute test with 2 minutes'
    // stabilisation; pressures p[i] at minute i.
    void verdictAsTheAnalysis_data()
    {
        QTest::addColumn<QList<double>>("p");
        QTest::addColumn<HoldCriterion>("criterion");
        QTest::addColumn<double>("drop");
        QTest::addColumn<bool>("passed");
        // The drop as the recording's note tells it: with the readings' decimals.
        QTest::addColumn<QString>("dropText");
        // Judged from minute 2 (200) to minute 10 (199): a drop of 1 kPa.
        const QList<double> falling{250, 220, 200, 200, 200, 200, 200, 199.5, 199.5, 199, 199};
        QTest::newRow("drop equal to the allowed drop") << falling << absolute(1, "kPa") << 1.0 << true << "1.0";
        QTest::newRow("drop over the allowed drop") << falling << absolute(0.999, "kPa") << 1.0 << false << "1.0";
        QTest::newRow("allowed drop in another unit") << falling << absolute(0.001, "MPa") << 1.0 << true << "1.0";
        HoldCriterion percent;
        percent.kind = HoldCriterion::Kind::Percent;
        percent.value = 0.5; // of 200 kPa: 1 kPa
        QTest::newRow("percent at the boundary") << falling << percent << 1.0 << true << "1.0";
        QTest::newRow("a rise passes") << QList<double>{0, 0, 100, 100, 100, 100, 100, 100, 100, 100, 101}
                                       << absolute(0, "kPa") << -1.0 << true << "-1";
    }
    void verdictAsTheAnalysis()
    {
        QFETCH(QList<double>, p);
        QFETCH(HoldCriterion, criterion);
        QFETCH(double, drop);
        QFETCH(bool, passed);
        QFETCH(QString, dropText);
        LiveHoldTest test;
        QVERIFY(test.start(criterion, kT0, 10 * kMinute, 2 * kMinute));
        QVERIFY(test.isRunning());
        for (int i = 0; i < p.size(); ++i) {
            const double t = kT0 + i * kMinute;
            QVERIFY(!test.finishIfDue(t - 1));
            test.add(t, p[i], QStringLiteral("kPa"));
            if (i == 1) // still stabilising
                QVERIFY(!hasValue(test.startPressure()));
            if (i == 5) {
                QCOMPARE(test.startPressure(), p[2]);
                QCOMPARE(test.dropSoFar(), p[2] - p[5]);
                QCOMPARE(test.judged(), qint64(4));
                QCOMPARE(test.remainingMs(t), qint64(5 * kMinute));
            }
        }
        // The progress shows the judged readings' decimals.
        QCOMPARE(test.pressureDecimals(), dropText.contains(u'.') ? 1 : 0);
        QVERIFY(test.finishIfDue(kT0 + 10 * kMinute));
        QVERIFY(!test.finishIfDue(kT0 + 11 * kMinute)); // once
        QCOMPARE(test.state(), LiveHoldTest::State::Finished);

        // The analysis of the same readings as a download gives the same.
        std::vector<double> t, pv;
        for (int i = 0; i < p.size(); ++i) {
            t.push_back(kT0 + i * kMinute);
            pv.push_back(p[i]);
        }
        const HoldResult expected = runHoldTest(t.data(), pv.data(), nullptr, t.size(), QStringLiteral("kPa"),
                                                HoldSpan{kT0, kT0 + 10 * kMinute, 2 * kMinute}, criterion);
        const HoldResult &r = test.result();
        QVERIFY(r.ok);
        QCOMPARE(r.passed, passed);
        QCOMPARE(expected.passed, passed);
        QCOMPARE(r.drop, drop);
        QCOMPARE(r.startPressure, expected.startPressure);
        QCOMPARE(r.count, expected.count);
        QCOMPARE(r.count, qint64(9));
        const QString line = test.summary();
        QVERIFY2(line.endsWith(passed ? QStringLiteral("，合格") : QStringLiteral("，不合格")), qPrintable(line));
        QVERIFY2(line.contains(criterion.describe()), qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("压降 %1 kPa").arg(dropText)), qPrintable(line));
    }

    // What ends a test without a verdict, and what is refused at the start.
    void noVerdict()
    {
        LiveHoldTest test;
        QString error;
        QVERIFY(!test.start(absolute(1, "kPa"), kT0, 2 * kMinute, 2 * kMinute, &error));
        QVERIFY(error.contains(QStringLiteral("稳定时间")));
        QVERIFY(!test.isRunning());

        // Too few readings by the end: the analysis' reason, not a verdict.
        QVERIFY(test.start(absolute(1, "kPa"), kT0, 5 * kMinute, 0));
        test.add(kT0 + kMinute, 100, QStringLiteral("kPa"));
        test.add(kT0 - kMinute, 50, QStringLiteral("kPa")); // before the start: left out
        QVERIFY(test.finishIfDue(kT0 + 5 * kMinute));
        QVERIFY(!test.result().ok);
        QVERIFY(test.summary().contains(QStringLiteral("无法判定")));

        // The gauge's unit changes: the readings cannot be compared.
        QVERIFY(test.start(absolute(1, "kPa"), kT0, 5 * kMinute, 0));
        test.add(kT0, 100, QStringLiteral("kPa"));
        test.add(kT0 + kMinute, 0.1, QStringLiteral("MPa"));
        QCOMPARE(test.state(), LiveHoldTest::State::Aborted);
        QVERIFY(!test.finishIfDue(kT0 + 5 * kMinute));
        QVERIFY(test.summary().contains(QStringLiteral("未完成")));

        // Stopped early by the user or the end of the recording.
        QVERIFY(test.start(absolute(1, "kPa"), kT0, 5 * kMinute, 0));
        test.add(kT0, 100, QStringLiteral("kPa"));
        test.abort(QStringLiteral("记录已结束"));
        QCOMPARE(test.state(), LiveHoldTest::State::Aborted);
        QCOMPARE(test.remainingMs(kT0), qint64(0));
        QVERIFY(test.summary().endsWith(QStringLiteral("未完成（记录已结束）")));
    }
};

QTEST_GUILESS_MAIN(TstLiveHoldTest)
#include "tst_liveholdtest.moc"
