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
        // A gap is given as the index of the first reading after it: the step of 5000 from 1800 to
        // 6800 yields 4, the place of 6800.
        QTest::newRow("a lost connection")
            << QList<qint64>{0, 600, 1200, 1800, 6800, 7400, 8000} << QList<qsizetype>{4};
        QTest::newRow("two of them, minutes apart")
            << QList<qint64>{0, 60000, 120000, 900000, 960000, 1020000, 3000000, 3060000} << QList<qsizetype>{3, 6};
        QTest::newRow("jitter is no gap") << QList<qint64>{0, 500, 1300, 1700, 2600, 3000} << QList<qsizetype>{};
        // The step of 1500 is fifteen times the usual 100 and still no gap, so a step must also be
        // long enough in itself.
        QTest::newRow("a short stall under the minimum")
            << QList<qint64>{0, 100, 200, 300, 1800, 1900} << QList<qsizetype>{};
        QTest::newRow("too few readings to tell") << QList<qint64>{0, 100000} << QList<qsizetype>{};
        // Here the usual step is 0, so comparing with it is not enough; equal times must not
        // break, and the 10000 step must.
        QTest::newRow("same second, then a pause") << QList<qint64>{0, 0, 0, 0, 10000, 10000} << QList<qsizetype>{4};
    }
    void gaps()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(QList<qsizetype>, gaps);
        QCOMPARE(readingGaps(times), gaps);
    }
};

QTEST_GUILESS_MAIN(TstReadingGaps)
#include "tst_readinggaps.moc"
