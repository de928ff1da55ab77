// Placing block payloads by address: what each frame offered becomes, what
// the buffer holds afterwards, and when the download holds every byte.
#include "device/BlockAssembler.h"

#include <QTest>

#include <limits>

using namespace yltx;
using V = BlockAssembler::Verdict;

namespace {

QByteArray payload(int seed, int size = BlockAssembler::kPayloadSize)
{
    QByteArray p(size, '\0');
    for (int i = 0; i < p.size(); ++i)
        p[i] = char((seed * 31 + i) & 0xFF);
    return p;
}

// One frame offered: its header and the seed of its payload.
struct Offer
{
    qint64 start;
    qint64 end;
    int seed;
};

} // namespace

Q_DECLARE_METATYPE(QList<Offer>)
Q_DECLARE_METATYPE(QList<BlockAssembler::Verdict>)

class TstBlockAssembler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void offers_data()
    {
        QTest::addColumn<QList<Offer>>("offers");
        QTest::addColumn<QList<V>>("verdicts");
        QTest::addColumn<QList<int>>("held"); // seeds of the payloads in the buffer, in order
        QTest::addColumn<bool>("complete");

        const qint64 min = std::numeric_limits<qint32>::min();
        const qint64 max = std::numeric_limits<qint32>::max();
        QTest::newRow("in order to the end")
            << QList<Offer>{{0, 400, 1}, {188, 400, 2}, {376, 400, 3}} << QList<V>{V::Stored, V::Stored, V::Stored}
            << QList<int>{1, 2, 3} << true;
        QTest::newRow("not yet at the end")
            << QList<Offer>{{0, 400, 1}, {188, 400, 2}} << QList<V>{V::Stored, V::Stored} << QList<int>{1, 2} << false;
        QTest::newRow("a resend is held once, not stored again")
            << QList<Offer>{{0, 400, 1}, {0, 400, 1}, {188, 400, 2}, {188, 400, 2}, {376, 400, 3}}
            << QList<V>{V::Stored, V::AlreadyHeld, V::Stored, V::AlreadyHeld, V::Stored} << QList<int>{1, 2, 3} << true;
        // Held bytes are never overwritten: a late copy with other bytes changes nothing.
        QTest::newRow("a late copy cannot change held bytes")
            << QList<Offer>{{0, 400, 1}, {0, 400, 7}} << QList<V>{V::Stored, V::AlreadyHeld} << QList<int>{1} << false;
        QTest::newRow("a gap is refused, then filled")
            << QList<Offer>{{0, 600, 1}, {376, 600, 3}, {188, 600, 2}, {376, 600, 3}}
            << QList<V>{V::Stored, V::Gap, V::Stored, V::Stored} << QList<int>{1, 2, 3} << false;
        QTest::newRow("the first frame sets the start address")
            << QList<Offer>{{1880, 2100, 1}, {2068, 2100, 2}} << QList<V>{V::Stored, V::Stored} << QList<int>{1, 2}
            << true;
        QTest::newRow("a frame before the first one is not taken")
            << QList<Offer>{{188, 564, 2}, {0, 564, 1}, {376, 564, 3}} << QList<V>{V::Stored, V::AlreadyHeld, V::Stored}
            << QList<int>{2, 3} << false;
        // Data that fills its frames exactly ends with one more, empty frame.
        QTest::newRow("an exact multiple of 188 waits for the empty last frame")
            << QList<Offer>{{0, 376, 1}, {188, 376, 2}, {376, 376, 3}} << QList<V>{V::Stored, V::Stored, V::Stored}
            << QList<int>{1, 2, 3} << true;
        QTest::newRow("negative start") << QList<Offer>{{-188, 400, 1}, {0, 400, 1}}
                                        << QList<V>{V::BadHeader, V::Stored} << QList<int>{1} << false;
        QTest::newRow("start -2^31, end 2^31-1")
            << QList<Offer>{{min, max, 1}} << QList<V>{V::BadHeader} << QList<int>{} << false;
        QTest::newRow("start past the end")
            << QList<Offer>{{600, 400, 1}} << QList<V>{V::BadHeader} << QList<int>{} << false;
        QTest::newRow("end changes within a download")
            << QList<Offer>{{0, 400, 1}, {188, 500, 2}, {188, 400, 2}} << QList<V>{V::Stored, V::BadHeader, V::Stored}
            << QList<int>{1, 2} << false;
        QTest::newRow("the largest addresses a header can hold")
            << QList<Offer>{{max - 100, max, 1}} << QList<V>{V::Stored} << QList<int>{1} << true;
        QTest::newRow("an empty gauge: start equals end")
            << QList<Offer>{{0, 0, 1}} << QList<V>{V::Stored} << QList<int>{1} << true;
    }
    void offers()
    {
        QFETCH(QList<Offer>, offers);
        QFETCH(QList<V>, verdicts);
        QFETCH(QList<int>, held);
        QFETCH(bool, complete);
        BlockAssembler a;
        QList<V> got;
        for (const Offer &o : offers)
            got << a.offer(o.start, o.end, payload(o.seed));
        QCOMPARE(got, verdicts);
        QByteArray want;
        for (int seed : held)
            want += payload(seed);
        QCOMPARE(a.buffer().toByteArray(), want);
        QCOMPARE(a.bufferLength(), want.size());
        QCOMPARE(a.complete(), complete);
        const BlockAssembler::Counts &c = a.counts();
        QCOMPARE(c.stored + c.alreadyHeld + c.gaps + c.badHeaders, int(offers.size()));
    }

    // Which headers the receive path may take for a frame of this download:
    // after the frames offered, each header asked gives the answer in the row.
    void fits_data()
    {
        QTest::addColumn<QList<Offer>>("offers");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<bool>("fits");

        const qint64 max = std::numeric_limits<qint32>::max();
        const QList<Offer> none;
        const QList<Offer> two{{0, 600, 1}, {188, 600, 2}};
        // Before the first frame: any addresses a download can have.
        QTest::newRow("nothing yet: from 0") << none << 0LL << 600LL << true;
        QTest::newRow("nothing yet: a gauge that begins further on") << none << 1880LL << 2100LL << true;
        QTest::newRow("nothing yet: an empty gauge") << none << 0LL << 0LL << true;
        QTest::newRow("nothing yet: the largest addresses") << none << max << max << true;
        QTest::newRow("nothing yet: negative start") << none << -188LL << 600LL << false;
        QTest::newRow("nothing yet: start past the end") << none << 601LL << 600LL << false;
        QTest::newRow("nothing yet: negative end") << none << 0LL << -1LL << false;
        // Afterwards: the download's end, and the next frame or a resend.
        QTest::newRow("the next frame") << two << 376LL << 600LL << true;
        QTest::newRow("a resend of the first frame") << two << 0LL << 600LL << true;
        QTest::newRow("a resend of the last frame taken") << two << 188LL << 600LL << true;
        QTest::newRow("another end") << two << 376LL << 601LL << false;
        QTest::newRow("a frame beyond the next (one missing)") << two << 564LL << 600LL << false;
        QTest::newRow("an address inside a held frame") << two << 100LL << 600LL << false;
        QTest::newRow("an address inside the next frame") << two << 377LL << 600LL << false;
        QTest::newRow("before the first frame taken") << QList<Offer>{{188, 600, 2}} << 0LL << 600LL << false;
        QTest::newRow("a gauge that begins further on: its next frame")
            << QList<Offer>{{1880, 2100, 1}} << 2068LL << 2100LL << true;
        // Data that fills its frames exactly ends with an empty frame whose start is the end.
        QTest::newRow("the empty last frame") << QList<Offer>{{0, 376, 1}, {188, 376, 2}} << 376LL << 376LL << true;
        QTest::newRow("past the last frame")
            << QList<Offer>{{0, 376, 1}, {188, 376, 2}, {376, 376, 3}} << 564LL << 376LL << false;
        // Refused offers do not move anything.
        QTest::newRow("after a gap and a bad header")
            << QList<Offer>{{0, 600, 1}, {376, 600, 3}, {188, 700, 2}} << 188LL << 600LL << true;
    }
    void fits()
    {
        QFETCH(QList<Offer>, offers);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(bool, fits);
        BlockAssembler a;
        for (const Offer &o : offers)
            a.offer(o.start, o.end, payload(o.seed));
        const qint64 covered = a.covered();
        const int stored = a.counts().stored;
        QCOMPARE(a.fits(start, end), fits);
        // A question only: the same answer again, nothing moved or counted.
        QCOMPARE(a.fits(start, end), fits);
        QCOMPARE(a.covered(), covered);
        QCOMPARE(a.counts().stored, stored);
        // What fits is what the assembler then takes (held or stored), never refuses.
        if (fits) {
            const V v = a.offer(start, end, payload(9));
            QVERIFY2(v == V::Stored || v == V::AlreadyHeld, qPrintable(QString::number(int(v))));
        }
    }

    // The buffer holds 1595 whole payloads; later frames are acknowledged
    // (so that the gauge goes on to its end) but not kept.
    void overflowKeepsWholePayloads()
    {
        BlockAssembler a;
        const qint64 end = 1597LL * 188 - 10;
        for (int k = 0; k < 1597; ++k)
            QCOMPARE(a.offer(qint64(k) * 188, end, payload(k)), V::Stored);
        QVERIFY(a.overflowed());
        QVERIFY(a.complete());
        QCOMPARE(a.bufferLength(), qsizetype(1595) * 188);
        QCOMPARE(a.buffer().sliced(1594 * 188).toByteArray(), payload(1594));
        QCOMPARE(a.covered(), 1597LL * 188);
    }

    void exactMultipleNotCompleteBeforeTheEmptyFrame()
    {
        BlockAssembler a;
        a.offer(0, 376, payload(1));
        a.offer(188, 376, payload(2));
        QVERIFY(!a.complete()); // every byte is held, but the gauge's last frame is still to come
        a.offer(376, 376, payload(3));
        QVERIFY(a.complete());
    }

    void resetStartsOver()
    {
        BlockAssembler a;
        a.offer(0, 188, payload(1));
        a.offer(188, 188, payload(2));
        QVERIFY(a.complete());
        a.reset();
        QVERIFY(!a.begun());
        QCOMPARE(a.bufferLength(), 0);
        QCOMPARE(a.offer(376, 500, payload(3)), V::Stored); // another download, another start
        QCOMPARE(a.firstAddress(), 376);
        QCOMPARE(a.buffer().toByteArray(), payload(3));
    }
};

QTEST_GUILESS_MAIN(TstBlockAssembler)
#include "tst_blockassembler.moc"
