// The live trend's memory: bounded whatever the session's length, every
// extreme kept, gaps never bridged, the views cut at the right time.
#include "live/TrendBuffer.h"

#include <QTest>

using namespace yltx::live;

class TstTrendBuffer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Days of readings at the fastest interval: memory stays bounded, and a
    // single spike among them survives in the whole-session view.
    void longSessionStaysBoundedAndKeepsExtremes()
    {
        TrendBuffer b;
        constexpr qint64 kStep = 100;        // ms
        constexpr qint64 kN = 3 * 864000;    // three days at 0.1 s
        constexpr qint64 kSpikeAt = 1234567; // one reading far above the rest
        constexpr qint64 kDipAt = 2345678;   // and one far below
        qsizetype mostHeld = 0;
        for (qint64 i = 0; i < kN; ++i) {
            double v = 100.0 + double(i % 7) * 0.01;
            if (i == kSpikeAt)
                v = 180.0;
            if (i == kDipAt)
                v = 20.0;
            b.add(i * kStep, v);
            mostHeld = std::max(mostHeld, b.held());
        }
        QCOMPARE(b.count(), kN);
        QCOMPARE(b.min(), 20.0);
        QCOMPARE(b.max(), 180.0);
        // The last hour at full resolution plus the halving copy.
        QVERIFY2(mostHeld <= TrendBuffer::kRecentMs / kStep + 1 + 2 * TrendBuffer::kOverviewPoints,
                 qPrintable(QString::number(mostHeld)));
        const QList<TrendPoint> all = b.view(0, kN * kStep, 800);
        QVERIFY(all.size() <= 800 && all.size() > 400);
        double lo = 1e9, hi = -1e9;
        for (const TrendPoint &p : all) {
            lo = std::min(lo, p.lo);
            hi = std::max(hi, p.hi);
            QVERIFY(p.lo <= p.hi);
        }
        QCOMPARE(lo, 20.0);
        QCOMPARE(hi, 180.0);
        // Points in time order, spanning the session.
        for (qsizetype i = 1; i < all.size(); ++i)
            QVERIFY(all[i].t > all[i - 1].t);
        QVERIFY(all.first().t < 3600000);
        QVERIFY(all.last().t > (kN - 1) * kStep - 3600000);
    }

    // The last minute, ten minutes, hour, or everything.
    void viewsCutAtTheirSpan_data()
    {
        QTest::addColumn<qint64>("span");
        QTest::addColumn<qint64>("expected"); // readings shown, one a second for two hours (-1: merged)
        QTest::newRow("1 min") << qint64(60000) << qint64(61);
        QTest::newRow("10 min") << qint64(600000) << qint64(601);
        QTest::newRow("1 h") << qint64(3600000) << qint64(3601);
        QTest::newRow("all") << qint64(0) << qint64(-1);
    }
    void viewsCutAtTheirSpan()
    {
        QFETCH(qint64, span);
        QFETCH(qint64, expected);
        TrendBuffer b;
        for (qint64 s = 0; s < 7200; ++s)
            b.add(s * 1000, double(s));
        const qint64 now = 7199 * 1000;
        const QList<TrendPoint> v = b.view(span, now, 100000);
        if (expected > 0)
            QCOMPARE(qint64(v.size()), expected);
        else
            QVERIFY(v.size() >= TrendBuffer::kOverviewPoints && v.size() < 2 * TrendBuffer::kOverviewPoints);
        QCOMPARE(v.last().hi, 7199.0);
        QCOMPARE(v.first().lo, span > 0 ? double(7199 - span / 1000) : 0.0);
        // Thinned to fit a width: fewer points, same ends and extremes.
        const QList<TrendPoint> thin = b.view(span, now, 50);
        QVERIFY(thin.size() <= 50);
        QCOMPARE(thin.first().lo, v.first().lo);
        QCOMPARE(thin.last().hi, 7199.0);
    }

    // A gap in the connection stays a gap in every view, however coarse.
    void gapsAreNeverBridged_data()
    {
        QTest::addColumn<qint64>("span");
        QTest::addColumn<int>("maxPoints");
        QTest::addColumn<int>("before"); // readings before the gap, one a second
        QTest::newRow("1 min, full") << qint64(60000) << 100000 << 40;
        QTest::newRow("1 h, thinned") << qint64(3600000) << 20 << 40;
        QTest::newRow("all, thinned") << qint64(0) << 10 << 40;
        QTest::newRow("all of a long session, merged") << qint64(0) << 100000 << 9000;
        QTest::newRow("all of a long session, thinned") << qint64(0) << 10 << 9000;
    }
    void gapsAreNeverBridged()
    {
        QFETCH(qint64, span);
        QFETCH(int, maxPoints);
        QFETCH(int, before);
        TrendBuffer b;
        qint64 t = 0;
        for (int i = 0; i < before; ++i, t += 1000)
            b.add(t, 1.0, 4.0);
        b.markGap();
        t += 20000; // twenty seconds without the gauge
        const qint64 gapEnd = t;
        for (int i = 0; i < 10; ++i, t += 1000)
            b.add(t, 2.0, 5.0);
        const QList<TrendPoint> v = b.view(span, t - 1000, maxPoints);
        int gaps = 0;
        for (qsizetype i = 0; i < v.size(); ++i) {
            if (v[i].gapBefore) {
                ++gaps;
                QVERIFY(i > 0);
                QVERIFY(v[i].t >= gapEnd - 10000); // not before the gap's own end
                QCOMPARE(v[i - 1].hi, 1.0);        // nothing of the second part before it
            }
        }
        QCOMPARE(gaps, 1);
        QCOMPARE(v.last().sigHi, 5.0);
        // A gap mark before the first reading is no gap.
        TrendBuffer fresh;
        fresh.markGap();
        fresh.add(0, 1.0);
        QVERIFY(!fresh.view(0, 0).first().gapBefore);
    }
};

QTEST_GUILESS_MAIN(TstTrendBuffer)
#include "tst_trendbuffer.moc"
