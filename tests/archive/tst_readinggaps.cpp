// Where a download's readings break off, so that its chart does not draw
// across a time without readings.
#include "archive/ReadingGaps.h"

#include <QTest>

using namespace yltx;

class TstReadingGaps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gaps_data()
    {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<qsizetype>>("gaps");
        QTest::newRow("steady") << QList<qint64>{0, 600, 1200, 1800, 2400} << QList<qsizetype>{};
        QTest::newRow("a lost connection")
            << QList<qint64>{0, 600, 1200, 1800, 6800, 7400, 8000} << QList<qsizetype>{4};
        QTest::newRow("two of them, minutes apart")
            << QList<qint64>{0, 60000, 120000, 900000, 960000, 1020000, 3000000, 3060000} << QList<qsizetype>{3, 6};
        QTest::newRow("jitter is no gap") << QList<qint64>{0, 500, 1300, 1700, 2600, 3000} << QList<qsizetype>{};
        QTest::newRow("a short stall under the minimum")
            << QList<qint64>{0, 100, 200, 300, 1800, 1900} << QList<qsizetype>{};
        QTest::newRow("too few readings to tell") << QList<qint64>{0, 100000} << QList<qsizetype>{};
        QTest::newRow("same second, then a pause") << QList<qint64>{0, 0, 0, 0, 10000, 10000} << QList<qsizetype>{4};
    }
    void gaps()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(QList<qsizetype>, gaps);
        QCOMPARE(readingGaps(times), gaps);
    }

    // The points of a chart cut where the readings break off: a run ends at
    // the last reading before a break and the next starts after it, whether
    // the points are every reading or a decimated few; two breaks between
    // the same two points make one cut.
    void runs_data()
    {
        QTest::addColumn<QList<double>>("times"); // every reading
        QTest::addColumn<QList<double>>("drawn"); // the times of the points drawn
        QTest::addColumn<QList<int>>("runLengths");
        const QList<double> lost{0, 600, 1200, 1800, 6800, 7400, 8000};
        QTest::newRow("no break") << QList<double>{0, 600, 1200, 1800} << QList<double>{0, 600, 1200, 1800}
                                  << QList<int>{4};
        QTest::newRow("a lost connection") << lost << lost << QList<int>{4, 3};
        QTest::newRow("decimated around it") << lost << QList<double>{0, 1800, 6800, 8000} << QList<int>{2, 2};
        QTest::newRow("a point alone between two breaks")
            << QList<double>{0, 600, 1200, 9000, 20000, 20600, 21200} << QList<double>{0, 600, 1200, 9000, 20000, 21200}
            << QList<int>{3, 1, 2};
        QTest::newRow("two breaks between two drawn points")
            << QList<double>{0, 600, 1200, 9000, 20000, 20600, 21200} << QList<double>{0, 1200, 20000, 21200}
            << QList<int>{2, 2};
        QTest::newRow("zoomed inside one run") << lost << QList<double>{6800, 7400} << QList<int>{2};
        QTest::newRow("nothing drawn") << lost << QList<double>{} << QList<int>{};
    }
    void runs()
    {
        QFETCH(QList<double>, times);
        QFETCH(QList<double>, drawn);
        QFETCH(QList<int>, runLengths);
        QList<QPointF> points;
        for (const double t : drawn)
            points.append(QPointF(t, t / 100));
        const QList<QList<QPointF>> runs = splitAtGaps(points, gapSpans(times.constData(), size_t(times.size())));
        QList<int> lengths;
        QList<QPointF> joined;
        for (const QList<QPointF> &run : runs) {
            lengths << int(run.size());
            joined += run;
        }
        QCOMPARE(lengths, runLengths);
        QCOMPARE(joined, points); // every point drawn, in order
    }
};

QTEST_GUILESS_MAIN(TstReadingGaps)
#include "tst_readinggaps.moc"
