// The receive path: the same byte streams cut at every position give the
// same device state, answers and records; line noise, damaged, repeated and
// out-of-place frames, damaged MDATA replies, quiet lines.
#include "../testseed.h"
#include "device/BlockAssembler.h"
#include "device/Protocol.h"
#include "device/ReceiveHandler.h"

#include <limits>
#include <optional>
#include <random>

#include <QTest>

using namespace yltx;
using namespace yltx::protocol;

namespace {

// What one run of the handler left behind.
struct Outcome
{
    QString model, cur, sig, sigUnit, battery, format;
    double low = 0, high = 0, scale = 0;
    qint64 blockStart = 0, blockEnd = 0, dlLen = 0;
    bool complete = false;
    qint64 noise = 0, damaged = 0;
    QByteArray stored; // buffer up to bufferLength
    // Answers, records and titles are kept in the order they were emitted, and comparing the lists
    // compares that order too.
    QList<QByteArray> sent;
    QList<QByteArray> records;
    QStringList titles;

    // Covers all fields, and doubles are compared exactly, as equal input goes through the same
    // arithmetic. A new field must be added here and in finish(), or the runs cut at different
    // positions could differ in it unnoticed.
    bool operator==(const Outcome &o) const
    {
        return model == o.model && cur == o.cur && sig == o.sig && sigUnit == o.sigUnit && battery == o.battery &&
               format == o.format && low == o.low && high == o.high && scale == o.scale && blockStart == o.blockStart &&
               blockEnd == o.blockEnd && dlLen == o.dlLen && complete == o.complete && noise == o.noise &&
               damaged == o.damaged && stored == o.stored && sent == o.sent && records == o.records &&
               titles == o.titles;
    }
};

QString describe(const Outcome &o)
{
    // Used for failure messages, so lists are given by their size. The six strings go in with one
    // call, which keeps a percent sign in one of them from being filled with another.
    return QStringLiteral("model=%1 cur=%2 sig=%3 unit=%4 bat=%5 fmt=%6 low=%7 high=%8 scale=%9 "
                          "start=%10 end=%11 len=%12 sent=%13 records=%14 titles=%15 noise=%16 damaged=%17")
        .arg(o.model, o.cur, o.sig, o.sigUnit, o.battery, o.format)
        .arg(o.low)
        .arg(o.high)
        .arg(o.scale)
        .arg(o.blockStart)
        .arg(o.blockEnd)
        .arg(o.dlLen)
        .arg(o.sent.size())
        .arg(o.records.size())
        .arg(o.titles.join(u'|'))
        .arg(o.noise)
        .arg(o.damaged);
}

// A handler with its outputs recorded; in block mode the frames go to an
// assembler as they do in a block download.
struct Rig
{
    // The sink and the signal handlers below hold this, so a Rig must stay where it was built. The
    // handler is a QObject, which already rules out copying.
    ReceiveHandler rx;
    BlockAssembler assembler;
    Outcome out;

    explicit Rig(bool block = false, bool signal = false, qsizetype capacity = BlockAssembler::kCapacity)
        : assembler(capacity)
    {
        if (block) {
            rx.setFrameSink({[this](qint64 start, qint64 end) { return assembler.fits(start, end); },
                             [this](qint64 start, qint64 end, QByteArrayView payload) {
                                 switch (assembler.offer(start, end, payload)) {
                                 case BlockAssembler::Verdict::Stored:
                                     return FrameVerdict::Stored;
                                 case BlockAssembler::Verdict::AlreadyHeld:
                                     return FrameVerdict::AlreadyHeld;
                                 case BlockAssembler::Verdict::Gap:
                                 case BlockAssembler::Verdict::BadHeader:
                                     break;
                                 }
                                 return FrameVerdict::Refused;
                             }});
        }
        rx.setSignalModel(signal);
        QObject::connect(&rx, &ReceiveHandler::sendRequested, [this](const QByteArray &l) { out.sent << l; });
        QObject::connect(&rx, &ReceiveHandler::mdataReceived, [this](const QByteArray &r) { out.records << r; });
        QObject::connect(&rx, &ReceiveHandler::rangeTitleChanged, [this](const QString &t) { out.titles << t; });
    }
    Outcome finish()
    {
        const DeviceState &s = rx.state();
        out.model = s.modelCode;
        out.cur = s.pressureText;
        out.sig = s.signalText;
        out.sigUnit = s.signalUnit;
        out.battery = s.battery;
        out.format = s.valueFormat;
        out.low = s.rangeLow;
        out.high = s.rangeHigh;
        out.scale = s.rangeScale;
        out.blockStart = assembler.blockStart();
        out.blockEnd = assembler.blockEnd();
        out.dlLen = assembler.bufferLength();
        out.complete = assembler.complete();
        out.stored = assembler.buffer().toByteArray();
        out.noise = rx.counters().noiseBytes;
        out.damaged = rx.counters().mdataDamaged;
        return out;
    }
};

// Units of one stream: each is fed, and a quiet line follows it when quietAfter.
struct Piece
{
    QByteArray bytes;
    // When false, the next piece follows as if there were no pause on the line.
    bool quietAfter = false;
};
using Stream = QList<Piece>;

// Feeds the stream with every unit boundary kept, and the bytes of the whole
// stream additionally cut at position cut (no quiet there).
Outcome run(const Stream &stream, bool block, bool signal, qsizetype cut)
{
    Rig rig(block, signal);
    qsizetype pos = 0;
    for (const Piece &p : stream) {
        if (cut > pos && cut < pos + p.bytes.size()) {
            rig.rx.feed(p.bytes.left(cut - pos));
            rig.rx.feed(p.bytes.mid(cut - pos));
        } else {
            rig.rx.feed(p.bytes);
        }
        if (p.quietAfter)
            rig.rx.quiet();
        pos += p.bytes.size();
    }
    rig.rx.quiet();
    // Nothing more comes: a reply still waiting for its rest is given up.
    rig.rx.abandonHeldReply();
    return rig.finish();
}

qsizetype totalSize(const Stream &s)
{
    qsizetype n = 0;
    for (const Piece &p : s)
        n += p.bytes.size();
    return n;
}

QByteArray record(int seed)
{
    QByteArray r(kMdataRecordSize, '\0');
    // The same seed gives the same bytes, so a test can rebuild the expected record from the seed
    // alone.
    for (int i = 0; i < r.size(); ++i)
        r[i] = char((seed * 37 + i * 11) & 0xFF);
    // With the seed itself in the first byte, records of different seeds below 256 can't be equal.
    r[0] = char(seed & 0xFF);
    r[3] = char(0x00); // never the end marker by accident
    return r;
}

// A repeatable pattern per seed: payload(1) begins 13, 20, 27. Neighbouring bytes differ, so a
// shifted or swapped payload shows when the buffer is compared.
QByteArray payload(int seed)
{
    QByteArray p(kFramePayload, '\0');
    for (int i = 0; i < p.size(); ++i)
        p[i] = char((seed * 13 + i * 7) & 0xFF);
    return p;
}

// Every byte value once, in order.
QByteArray everyByte()
{
    QByteArray b(256, '\0');
    for (int i = 0; i < 256; ++i)
        b[i] = char(i);
    return b;
}

// Bytes 0, 5 and 10 of the frames a gauge sends (the receiver never reads
// them): fixed, or drawn anew for every frame from the test's seed.
struct MarkSetting
{
    const char *name;
    std::optional<FrameMarks> fixed;
};
const MarkSetting kMarkSettings[] = {
    {"A5 5A 3C", FrameMarks{0xA5, 0x5A, 0x3C}},
    {"02 ':' ':'", FrameMarks{0x02, ':', ':'}},
    {"drawn per frame", std::nullopt},
};

// Makes frames as a gauge with one mark setting sends them; every call is
// a sending of its own (with marks drawn anew when they are drawn).
class Gauge
{
public:
    explicit Gauge(const MarkSetting &m) : m_fixed(m.fixed), m_rng(test::testSeed()) {}
    FrameMarks marks()
    {
        if (m_fixed)
            return *m_fixed;
        return {quint8(m_rng()), quint8(m_rng()), quint8(m_rng())};
    }
    // Frame `seed` of a download ending at end, starting at start.
    QByteArray frame(qint32 start, qint32 end, int seed) { return makeFrame(start, end, payload(seed), marks()); }
    // The first `length` bytes of that frame, then the frame sent again,
    // with byte 0 of the second sending chosen so that the 200 bytes from the
    // piece's start have a good checksum: only the header search can tell
    // that the piece is no frame.
    QByteArray pieceThenFrame(qint32 start, qint32 end, int seed, int length)
    {
        const QByteArray piece = frame(start, end, seed).left(length);
        FrameMarks m = marks();
        for (int v = 0; v < 256; ++v) {
            m.at0 = quint8(v);
            const QByteArray again = makeFrame(start, end, payload(seed), m);
            if (blockChecksumOk((piece + again).left(kFrameSize)))
                return piece + again;
        }
        return {};
    }

    // A frame whose checksum byte repeats the first byte of its start
    // address: it may be the beginning of another frame, so it waits for the
    // next bytes or the quiet line before it is answered.
    QByteArray frameThatWaits(qint32 start, qint32 end, int seed)
    {
        FrameMarks m = marks();
        for (int v = 0;; ++v) {
            m.at0 = quint8(v);
            const QByteArray f = makeFrame(start, end, payload(seed), m);
            if (f.back() == f.at(kFrameStartAt))
                return f;
        }
    }

private:
    std::optional<FrameMarks> m_fixed;
    std::mt19937_64 m_rng;
};

// A frame with one byte changed: its checksum fails.
QByteArray flipped(QByteArray frame, qsizetype at)
{
    frame[at] = char(frame[at] ^ 0x10);
    return frame;
}

// A frame whose bytes from `at` on are pushed back by `insert`, chosen where
// the 200 bytes from the frame's start fail their checksum.
QByteArray damagedBy(const QByteArray &frame, qsizetype at, const QByteArray &insert)
{
    for (;; ++at) {
        QByteArray b = frame;
        b.insert(at, insert);
        if (!blockChecksumOk(b.left(kFrameSize)))
            return b;
    }
}

} // namespace

// Lets a whole stream be a column of a test table. It must stand outside the namespaces and before
// the first use of the type.
Q_DECLARE_METATYPE(Stream)

class TstReceiveHandler : public QObject
{
    Q_OBJECT

    // Runs the stream cut at every position; every run must give expected.
    static void everyCut(const Stream &stream, bool block, bool signal, const Outcome &expected)
    {
        // A stream of n bytes is run n + 1 times; the cuts at 0 and n leave the pieces whole. Long
        // streams make the test slower quickly, since each run feeds everything again.
        const qsizetype n = totalSize(stream);
        for (qsizetype cut = 0; cut <= n; ++cut) {
            const Outcome o = run(stream, block, signal, cut);
            // QFAIL returns from this function only, not from the calling slot. The callers have
            // it as their last step, so nothing runs on after a failure.
            if (!(o == expected))
                QFAIL(qPrintable(
                    QStringLiteral("cut at %1: got %2\nexpected %3").arg(cut).arg(describe(o), describe(expected))));
        }
    }

private Q_SLOTS:
    void textReplies_data()
    {
        QTest::addColumn<Stream>("stream");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("cur");
        QTest::addColumn<QString>("sig");
        QTest::addColumn<QString>("sigUnit");
        QTest::addColumn<QString>("battery");
        QTest::addColumn<QStringList>("titles");

        QTest::newRow("identify") << Stream{{"1:F:OTYPE:KV3640:0:"}} << "KV3640"
                                  << ""
                                  << ""
                                  << ""
                                  << "" << QStringList{};
        QTest::newRow("code kept as received") << Stream{{"1:F:OTYPE: KV36 :0:\r\n"}} << " KV36 "
                                               << ""
                                               << ""
                                               << ""
                                               << "" << QStringList{};
        QTest::newRow("pressure then signal in one read") << Stream{{"1:F:MRMD:12.5:kPa:1:F:MRMDD:4.01:3:"}} << ""
                                                          << "12.5"
                                                          << "4.01"
                                                          << "mA"
                                                          << "" << QStringList{};
        QTest::newRow("voltage") << Stream{{"1:F:MRMDD:2.5:2:"}} << ""
                                 << ""
                                 << "2.5"
                                 << "V"
                                 << "" << QStringList{};
        QTest::newRow("switch") << Stream{{"1:F:MRMDD:1:1:"}} << ""
                                << ""
                                << "1"
                                << "0通1断"
                                << "" << QStringList{};
        QTest::newRow("empty unit keeps pressure") << Stream{{"1:F:MRMD:9.9: \x01:"}} << ""
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "" << QStringList{};
        QTest::newRow("battery") << Stream{{"1:F:BATER:3.6V:0:"}} << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "3.6V" << QStringList{};
        QTest::newRow("failing reply ends the read") << Stream{{"1:F:OTYPE:A:0:1:F:ORAN:x:1:F:BATER:3.6V:"}} << "A"
                                                     << ""
                                                     << ""
                                                     << ""
                                                     << "" << QStringList{};
        QTest::newRow("signal without kind keeps its value") << Stream{{"1:F:MRMDD:7.5"}} << ""
                                                             << ""
                                                             << "7.5"
                                                             << ""
                                                             << "" << QStringList{};
        QTest::newRow("garbage before, no colon") << Stream{{QByteArray("\x00\xff#$", 4) + "1:F:BATER:3.6V:"}} << ""
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "3.6V" << QStringList{};
        QTest::newRow("garbage with colons, then a quiet line")
            << Stream{{QByteArray("\x13:\xfe::1:F", 8), true}, {"1:F:OTYPE:KV5100:0:"}} << "KV5100"
            << ""
            << ""
            << ""
            << "" << QStringList{};
        QTest::newRow("garbage between replies")
            << Stream{{"1:F:OTYPE:KV3640:0:", true}, {"\x7f\x80zz", true}, {"1:F:BATER:FULL:"}} << "KV3640"
            << ""
            << ""
            << ""
            << "FULL" << QStringList{};
        QTest::newRow("two reads") << Stream{{"1:F:OTYPE:A1:0:", true}, {"1:F:OTYPE:B2:0:"}} << "B2"
                                   << ""
                                   << ""
                                   << ""
                                   << "" << QStringList{};
        QTest::newRow("range") << Stream{{"1:F:ORAN:-100:50:"}} << ""
                               << ""
                               << ""
                               << ""
                               << "" << QStringList{QStringLiteral("KV36 数据下载软件   量程：-100～50 kPa")};
        QTest::newRow("range that fails still titles")
            << Stream{{"1:F:ORAN:abc:50:1:F:BATER:x:"}} << ""
            << ""
            << ""
            << ""
            << "" << QStringList{QStringLiteral("KV36 数据下载软件   量程：abc～50 kPa")};
        QTest::newRow("line ends only") << Stream{{"\n\r\n\r"}} << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "" << QStringList{};
        QTest::newRow("unknown and colon-less lines") << Stream{{"hello:1:F:XYZ:1:2:1:F:BATER:B:"}} << ""
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << "B" << QStringList{};
        QTest::newRow("an echo, then the reply in one chunk")
            << Stream{{"1:R:OTYPE:0:0\n\r1:F:OTYPE:KV3640:0:"}} << "KV3640"
            << ""
            << ""
            << ""
            << "" << QStringList{};
        QTest::newRow("an echo alone is no model") << Stream{{"1:R:OTYPE:0:0\n\r"}} << ""
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "" << QStringList{};
        QTest::newRow("a reply whose second field is not F") << Stream{{"1:E:OTYPE:KV3640:0:\r\n1:F:BATER:B:"}} << ""
                                                             << ""
                                                             << ""
                                                             << ""
                                                             << "B" << QStringList{};
        QTest::newRow("MDATA of an ordinary gauge changes nothing")
            << Stream{{"1:F:MDATA:" + record(3) + ":1:F:BATER:ok:"}} << ""
            << ""
            << ""
            << ""
            << "ok" << QStringList{};
    }
    void textReplies()
    {
        QFETCH(Stream, stream);
        Outcome expected;
        QFETCH(QString, model);
        QFETCH(QString, cur);
        QFETCH(QString, sig);
        QFETCH(QString, sigUnit);
        QFETCH(QString, battery);
        QFETCH(QStringList, titles);
        expected.model = model;
        expected.cur = cur;
        expected.sig = sig;
        expected.sigUnit = sigUnit;
        expected.battery = battery;
        expected.titles = titles;
        // A range reply fills the range fields; computed by the protocol rules.
        if (!titles.isEmpty() && titles.first().contains(QStringLiteral("-100～50"))) {
            expected.low = 100;
            expected.high = 50;
            expected.scale = 1.0;
            expected.format = QStringLiteral("0.00");
        }
        expected.dlLen = 0;
        everyCut(stream, false, false, expected);
    }

    void rangeFailureKeepsFields()
    {
        Rig rig;
        rig.rx.handleText("1:F:ORAN:0:1600:");
        QCOMPARE(rig.rx.state().rangeScale, 1000.0);
        QCOMPARE(rig.rx.state().valueFormat, QStringLiteral("0.0000"));
        // Upper limit fails: the lower one is new, the rest stays.
        rig.rx.handleText("1:F:ORAN:-20:x.y.z:");
        QCOMPARE(rig.rx.state().rangeLow, 20.0);
        QCOMPARE(rig.rx.state().rangeHigh, 1600.0);
        QCOMPARE(rig.rx.state().rangeScale, 1000.0);
        // Lower limit fails: nothing changes.
        rig.rx.handleText("1:F:ORAN::60:");
        QCOMPARE(rig.rx.state().rangeLow, 20.0);
        QCOMPARE(rig.rx.state().valueFormat, QStringLiteral("0.0000"));
        QCOMPARE(rig.out.titles.size(), 3);
        QCOMPARE(rig.out.titles.last(), QStringLiteral("KV36 数据下载软件   量程：～60 kPa"));
    }

    void mdataReplies_data()
    {
        QTest::addColumn<Stream>("stream");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("battery");

        QByteArray tricky = record(9);
        tricky.replace(2, 4, ":1:F");
        QByteArray prefixInside = record(10);
        prefixInside.replace(0, 10, "1:F:MDATA:");
        QByteArray lineEnds = record(11);
        lineEnds.replace(5, 4, QByteArray("\n\r\0\xff", 4));

        QByteArray many;
        for (int i = 0; i < 5; ++i)
            many += makeMdataReply(record(i));
        QTest::newRow("five in one read, then the end marker")
            << Stream{{many + makeMdataReply(mdataEndMarker())}} << 6 << "";
        QTest::newRow("record bytes hold the reply separator")
            << Stream{{makeMdataReply(tricky) + makeMdataReply(prefixInside) + makeMdataReply(lineEnds)}} << 3 << "";
        QTest::newRow("the request's echo, records with line ends, then a reply")
            << Stream{{"1:R:MDATA:0:0\n\r" + makeMdataReply(lineEnds) + makeMdataReply(tricky) + "1:F:BATER:3.7V:"}}
            << 2 << "3.7V";
        QTest::newRow("a reply before the records")
            << Stream{{"1:F:BATER:3.7V:" + makeMdataReply(record(1)) + makeMdataReply(record(2))}} << 2 << "3.7V";
        QTest::newRow("garbage between records") << Stream{{makeMdataReply(record(1)) + "\x01zz\xfe", true},
                                                           {makeMdataReply(record(2)), true},
                                                           {"junk::", true},
                                                           {makeMdataReply(record(3))}}
                                                 << 3 << "";
        QTest::newRow("the end marker without the final colon")
            << Stream{{makeMdataReply(record(4)) + makeMdataReply(mdataEndMarker()).chopped(1)}} << 2 << "";
    }
    // A byte lost or added inside a reply: that reply is dropped (its closing
    // ':' is not at offset 27) and the next one is taken whole.
    void mdataDamaged_data()
    {
        QTest::addColumn<Stream>("stream");
        QTest::addColumn<QList<int>>("records"); // seeds of the records handed on
        QTest::addColumn<int>("damaged");
        QTest::addColumn<QString>("battery");

        QByteArray lost = makeMdataReply(record(2));
        lost.remove(15, 1);
        QByteArray extra = makeMdataReply(record(3));
        extra.insert(20, 'X');
        QTest::newRow("a byte lost") << Stream{{makeMdataReply(record(1)) + lost + makeMdataReply(record(4))}}
                                     << QList<int>{1, 4} << 1 << "";
        QTest::newRow("a byte added") << Stream{{extra + makeMdataReply(record(5))}} << QList<int>{5} << 1 << "";
        QTest::newRow("the damaged reply is the last, then quiet")
            << Stream{{makeMdataReply(record(1)) + lost, true}, {"1:F:BATER:3.6V:"}} << QList<int>{1} << 1 << "3.6V";
        QTest::newRow("a record without its closing ':' at the end of the line")
            << Stream{{makeMdataReply(record(7)).chopped(1)}} << QList<int>{} << 1 << "";
        QTest::newRow("two damaged in a row")
            << Stream{{lost + lost + makeMdataReply(record(6))}} << QList<int>{6} << 2 << "";
    }
    void mdataDamaged()
    {
        QFETCH(Stream, stream);
        QFETCH(QList<int>, records);
        QFETCH(int, damaged);
        QFETCH(QString, battery);
        Outcome expected;
        for (int seed : records)
            expected.records << record(seed);
        expected.damaged = damaged;
        expected.battery = battery;
        everyCut(stream, false, true, expected);
    }
    void mdataReplies()
    {
        QFETCH(Stream, stream);
        QFETCH(int, records);
        QFETCH(QString, battery);
        // The records in the stream are the 17 bytes after each prefix that
        // begins a reply; build the expectation from the stream itself.
        Outcome expected;
        const QByteArray all = [&] {
            QByteArray b;
            for (const Piece &p : stream)
                b += p.bytes;
            return b;
        }();
        qsizetype at = 0;
        while ((at = all.indexOf(kMdataPrefix, at)) >= 0) {
            expected.records << all.mid(at + 10, 17);
            at += 27;
        }
        QCOMPARE(expected.records.size(), records);
        expected.battery = battery;
        everyCut(stream, false, true, expected);
    }
    // A link that stops for longer than the quiet time inside a reply (a
    // Bluetooth or USB adapter's pause): the reply is held and finished by
    // what comes next, wherever the pause falls, prefix and closing ':'
    // included; nothing is lost and nothing counts as damaged.
    void mdataPausedInsideAReply()
    {
        const QByteArray all = makeMdataReply(record(1)) + makeMdataReply(record(2)) + "1:F:BATER:3.7V:";
        Outcome expected;
        expected.records = {record(1), record(2)};
        expected.battery = QStringLiteral("3.7V");
        for (qsizetype pause = 1; pause < 2 * 28; ++pause) {
            qInfo("pause after %lld bytes", qlonglong(pause));
            everyCut(Stream{{all.left(pause), true}, {all.mid(pause)}}, false, true, expected);
        }
    }
    void mdataAlsoInBlockModeOfSignalGauge()
    {
        // A signal-capable gauge is never in block mode, whatever is listening for frames.
        Rig rig(true, true);
        rig.rx.feed(makeMdataReply(record(1)) + makeMdataReply(record(2)));
        QCOMPARE(rig.out.records.size(), 2);
        QVERIFY(rig.out.sent.isEmpty());
    }
    void mdataCutShortIsDropped()
    {
        Rig rig(false, true);
        rig.rx.feed(makeMdataReply(record(1)).left(20));
        rig.rx.quiet();
        QVERIFY(rig.out.records.isEmpty());
        rig.rx.feed(makeMdataReply(record(2)));
        QCOMPARE(rig.out.records, QList<QByteArray>{record(2)});
        // The reply cut short is not lost without a word.
        QCOMPARE(rig.rx.counters().mdataDamaged, qint64(1));
    }

    // Frames as the line brings them: each row gives the payloads that must
    // end up in the buffer (by seed, in address order), the answers sent and
    // the bytes dropped as noise. Every row runs with each mark setting; a
    // gauge waits for the answer to each frame, so a first frame is
    // followed by a quiet line unless the row is about what comes before it.
    void frames_data()
    {
        QTest::addColumn<Stream>("stream");
        QTest::addColumn<QList<int>>("payloads");
        QTest::addColumn<int>("acks");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<qint64>("noise");

        for (const MarkSetting &marks : kMarkSettings) {
            Gauge g(marks);
            const auto f = [&g](int k) { return g.frame(qint32(k - 1) * kFramePayload, 600, k); };
            const auto row = [&marks](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", marks.name, name);
            };
            const QByteArray noise = everyByte();
            QByteArray dropped = f(2);
            dropped.remove(100, 1);
            // A frame cut short and its resend: the 200 bytes from the cut
            // frame's start must fail their checksum, or no receiver could
            // tell them from a frame when the resend's first byte is read
            // alone (a gauge waits after a frame cut short).
            const QByteArray resent = f(2);
            QByteArray cutThenResent;
            for (int lost = 100; cutThenResent.isEmpty(); ++lost) {
                QByteArray cut = f(2);
                cut.remove(lost, 1);
                if (!blockChecksumOk((cut + resent).left(kFrameSize)))
                    cutThenResent = cut + resent;
            }

            // What comes before the first frame.
            row("the first frame, then frames in one read")
                << Stream{{f(1), true}, {f(2) + f(3) + f(4)}} << QList<int>{1, 2, 3, 4} << 4 << 0 << 0LL;
            row("frames with quiet lines")
                << Stream{{f(1), true}, {f(2), true}, {f(3)}} << QList<int>{1, 2, 3} << 3 << 0 << 0LL;
            row("noise of every byte value, then the first frame in the same burst")
                << Stream{{noise + f(1)}} << QList<int>{1} << 1 << 0 << 256LL;
            row("more than a frame of noise that cannot begin one, then quiet")
                << Stream{{QByteArray(500, '\xff'), true}, {f(1)}} << QList<int>{1} << 1 << 0 << 500LL;
            // Zeros fit as a header (start 0, end 0): maybe a frame's beginning.
            row("zeros at a quiet line are refused, the first frame taken after")
                << Stream{{QByteArray(30, '\0'), true}, {f(1)}} << QList<int>{1} << 1 << 1 << 0LL;
            row("the first frame sent twice: the last sending is taken")
                << Stream{{f(1) + f(1), true}, {f(2)}} << QList<int>{1, 2} << 2 << 0 << 200LL;
            row("before the first answer only the last frame counts")
                << Stream{{f(1) + f(2) + f(3), true}, {f(4)}} << QList<int>{3, 4} << 2 << 0 << 400LL;
            row("a damaged first frame, then its resend")
                << Stream{{flipped(f(1), 60), true}, {f(1)}} << QList<int>{1} << 1 << 1 << 0LL;
            row("a partial first frame, quiet, frame")
                << Stream{{f(1).left(120), true}, {f(1)}} << QList<int>{1} << 1 << 1 << 0LL;
            row("line ends are no frame") << Stream{{"\n\r", true}, {f(1)}} << QList<int>{1} << 1 << 0 << 2LL;
            QByteArray shortGood("ABCDEFG");
            shortGood.append(char(blockChecksum(shortGood)));
            row("short bytes with a good checksum")
                << Stream{{shortGood, true}, {f(1)}} << QList<int>{1} << 1 << 0 << 8LL;

            // Noise once the download has begun.
            row("noise of every byte value between frames")
                << Stream{{f(1), true}, {noise, true}, {f(2)}} << QList<int>{1, 2} << 2 << 0 << 256LL;
            row("noise of every byte value before a frame in the same burst")
                << Stream{{f(1), true}, {noise + f(2)}} << QList<int>{1, 2} << 2 << 0 << 256LL;
            row("noise of every byte value between frames in one burst")
                << Stream{{f(1), true}, {f(2) + noise + f(3)}} << QList<int>{1, 2, 3} << 3 << 0 << 256LL;
            // Noise inside a frame damages it: refused, and the rest is noise.
            row("noise of every byte value inside a frame")
                << Stream{{f(1), true}, {damagedBy(f(2), 100, noise), true}, {f(2)}} << QList<int>{1, 2} << 2 << 1
                << 256LL;
            row("noise repeating a held frame's beginning, then the next frame")
                << Stream{{f(1), true}, {f(2), true}, {f(1).left(150) + f(1).left(30) + f(3)}} << QList<int>{1, 2, 3}
                << 3 << 0 << 180LL;

            // A piece of the next frame, then that frame, its window's
            // checksum made to hold: taken only if the search were fooled.
            for (const int length : {11, 100, 189, 190, 191, 195, 198, 199}) {
                QTest::addRow("%s: a piece of %d bytes of the next frame, then the frame", marks.name, length)
                    << Stream{{f(1), true}, {g.pieceThenFrame(188, 600, 2, length) + f(3)}} << QList<int>{1, 2, 3} << 3
                    << 0 << qint64(length);
            }
            row("a piece of the first frame, then the frame")
                << Stream{{g.pieceThenFrame(0, 600, 1, 120), true}, {f(2)}} << QList<int>{1, 2} << 2 << 0 << 120LL;

            // Frames in the wrong places.
            row("a damaged frame, then its resend")
                << Stream{{f(1), true}, {f(2) + f(3) + flipped(f(4), 50), true}, {f(4)}} << QList<int>{1, 2, 3, 4} << 4
                << 1 << 0LL;
            // Sent twice in one burst, the gauge waits for one answer only.
            row("a frame received twice is stored and answered once")
                << Stream{{f(1), true}, {f(2) + f(2) + f(3)}} << QList<int>{1, 2, 3} << 3 << 0 << 0LL;
            row("lost acknowledgement: the resend after a quiet line")
                << Stream{{f(1), true}, {f(2), true}, {f(2), true}, {f(3)}} << QList<int>{1, 2, 3} << 4 << 0 << 0LL;
            // Answered at the quiet line it waited for: the resend comes after that quiet line.
            row("lost acknowledgement of a frame that waited for the quiet line")
                << Stream{{f(1), true}, {g.frameThatWaits(188, 600, 2), true}, {f(2), true}, {f(3)}}
                << QList<int>{1, 2, 3} << 4 << 0 << 0LL;
            row("a byte dropped inside a frame: refused at the quiet line, resend taken")
                << Stream{{f(1), true}, {dropped, true}, {f(2)}} << QList<int>{1, 2} << 2 << 1 << 0LL;
            row("a cut frame followed at once by its resend")
                << Stream{{f(1), true}, {cutThenResent}} << QList<int>{1, 2} << 2 << 0 << 199LL;
            // Arriving in pieces (as at 9600 baud): only quiet lines cut.
            Stream pieces;
            const QByteArray first = f(1);
            for (int i = 0; i < kFrameSize; i += 8)
                pieces << Piece{first.mid(i, 8), i + 8 >= kFrameSize};
            const QByteArray second = f(2);
            pieces << Piece{noise.left(30) + second.left(100)} << Piece{second.mid(100)};
            row("frames in 8-byte pieces, noise ahead of one") << pieces << QList<int>{1, 2} << 2 << 0 << 30LL;

            // Headers that do not fit the download: noise, never answered.
            row("a header with start -2^31 and end 2^31-1")
                << Stream{{f(1), true},
                          {g.frame(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), 9), true},
                          {f(2)}}
                << QList<int>{1, 2} << 2 << 0 << 200LL;
            row("an end address that changes")
                << Stream{{f(1), true}, {g.frame(188, 700, 2), true}, {f(2)}} << QList<int>{1, 2} << 2 << 0 << 200LL;
            row("a frame beyond the next one (one missing)")
                << Stream{{f(1), true}, {f(3), true}, {f(3), true}, {f(2) + f(3)}} << QList<int>{1, 2, 3} << 3 << 0
                << 400LL;
            row("a frame from before the first one")
                << Stream{{f(2), true}, {f(1), true}, {f(3)}} << QList<int>{2, 3} << 2 << 0 << 200LL;
            row("an address inside a held frame")
                << Stream{{f(1), true}, {g.frame(94, 600, 5), true}, {f(2)}} << QList<int>{1, 2} << 2 << 0 << 200LL;
            row("start past the end before the first frame")
                << Stream{{g.frame(900, 600, 1) + f(1)}} << QList<int>{1} << 1 << 0 << 200LL;
        }
    }
    void frames()
    {
        QFETCH(Stream, stream);
        QFETCH(QList<int>, payloads);
        QFETCH(int, acks);
        QFETCH(int, refusals);
        QFETCH(qint64, noise);
        const Outcome o = run(stream, true, false, -1);
        QCOMPARE(o.sent.count(kBlockAck), acks);
        QCOMPARE(o.sent.count(kBlockRefusal), refusals);
        QCOMPARE(o.sent.size(), acks + refusals);
        QByteArray want;
        for (int seed : payloads)
            want += payload(seed);
        QCOMPARE(o.stored, want);
        QCOMPARE(o.noise, noise);
        everyCut(stream, true, false, o);
    }
    // A first frame is answered once the line is quiet (the real timer),
    // later ones the moment their bytes are there.
    void firstFrameWaitsForTheQuietLine()
    {
        Rig rig(true);
        Gauge g(kMarkSettings[2]);
        rig.rx.feed(g.frame(0, 600, 1));
        QVERIFY(rig.out.sent.isEmpty());
        QCOMPARE(rig.rx.pendingSize(), kFrameSize);
        QTRY_COMPARE(rig.out.sent, QList<QByteArray>{kBlockAck});
        rig.rx.feed(g.frame(188, 600, 2));
        QCOMPARE(rig.out.sent, (QList<QByteArray>{kBlockAck, kBlockAck}));
        QCOMPARE(rig.assembler.buffer().toByteArray(), payload(1) + payload(2));
    }
    void completeOnceEveryByteIsHeld()
    {
        Rig rig(true);
        Gauge g(kMarkSettings[0]);
        rig.rx.feed(g.frame(0, 400, 1));
        rig.rx.quiet();
        rig.rx.feed(g.frame(188, 400, 2));
        QVERIFY(!rig.assembler.complete());
        rig.rx.feed(g.frame(376, 400, 3));
        QVERIFY(rig.assembler.complete());
        QCOMPARE(rig.assembler.dataEnd(), 400);
        QCOMPARE(rig.assembler.blockStart(), 376);
        QCOMPARE(rig.assembler.blockEnd(), 400);
        // An empty gauge: one frame whose start is its end.
        Rig empty(true);
        empty.rx.feed(makeFrame(0, 0, QByteArray(), {}));
        empty.rx.quiet();
        QVERIFY(empty.assembler.complete());
        QCOMPARE(empty.assembler.dataEnd(), 0);
        QCOMPARE(empty.out.sent, QList<QByteArray>{kBlockAck});
    }
    void countersOfTheLink()
    {
        Rig rig(true);
        Gauge g(kMarkSettings[1]);
        const QByteArray f1 = g.frame(0, 600, 1);
        QByteArray bad = g.frame(188, 600, 2);
        bad[60] = char(bad[60] + 1);
        rig.rx.feed(QByteArray("noise") + f1);
        rig.rx.quiet();
        rig.rx.feed(f1 + bad);
        rig.rx.quiet();
        const LinkCounters &c = rig.rx.counters();
        QCOMPARE(c.bytesIn, 605);
        QCOMPARE(c.framesStored, 1);
        QCOMPARE(c.framesDuplicate, 1);
        QCOMPARE(c.framesRefused, 1);
        QCOMPARE(c.noiseBytes, 5);
    }
    void textAfterTheDownloadEnds()
    {
        // Once the sink is gone, replies are read as text again.
        Rig rig(true);
        rig.rx.feed(makeFrame(0, 600, payload(1), {0x02, ':', ':'}));
        rig.rx.quiet();
        rig.rx.clearFrameSink();
        QVERIFY(!rig.rx.blockModeActive());
        rig.rx.feed("1:F:MRMD:101.325:kPa:");
        rig.rx.quiet();
        QCOMPARE(rig.rx.state().pressureText, QStringLiteral("101.325"));
        QCOMPARE(rig.out.sent, QList<QByteArray>{kBlockAck});
    }
    void textWithoutQuietIsBounded()
    {
        Rig rig;
        QByteArray noise;
        for (int i = 0; i < 20000; ++i)
            noise.append(char('A' + i % 26));
        rig.rx.feed(noise);
        QVERIFY(rig.rx.pendingSize() <= ReceiveHandler::kPendingCap);
        rig.rx.feed("1:F:OTYPE:KV3640:0:");
        rig.rx.quiet();
        QCOMPARE(rig.rx.state().modelCode, QStringLiteral("KV3640"));
        QCOMPARE(rig.rx.pendingSize(), 0);
    }
    // A reading's reply that stands whole at the head of what came is
    // handled at once (the reading schedule asks up to ten times a
    // second); anything else waits for the quiet line as before.
    void readingRepliesTakenAtOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<QString>("atOnce");     // the reading (or signal) before the quiet line
        QTest::addColumn<QString>("afterQuiet"); // and after it
        QTest::addColumn<int>("left");           // bytes still pending before the quiet line
        QTest::newRow("pressure reply") << QByteArray("1:F:MRMD:12.5:kPa:") << false << "12.5"
                                        << "12.5" << 0;
        QTest::newRow("after line ends") << QByteArray("\n\r1:F:MRMD:7:kPa:") << false << "7"
                                         << "7" << 0;
        QTest::newRow("signal reply") << QByteArray("1:F:MRMDD:4.000:3:") << true << "4.000"
                                      << "4.000" << 0;
        QTest::newRow("garbage after it waits") << QByteArray("1:F:MRMD:3:kPa:\x02\xff"
                                                              "1:")
                                                << false << "3"
                                                << "3" << 4;
        QTest::newRow("cut short") << QByteArray("1:F:MRMD:12.5:kP") << false << ""
                                   << "12.5" << 16;
        QTest::newRow("its echo first") << QByteArray("1:R:MRMD:0:0\n\r1:F:MRMD:4:kPa:") << false << ""
                                        << "4" << 29;
        QTest::newRow("a byte that is no text")
            << QByteArray("1:F:MRMD:1\x01:kPa:") << false << "" << QString::fromLatin1("\x01").prepend(u'1') << 16;
        QTest::newRow("another reply") << QByteArray("1:F:BATER:3.7V:") << false << ""
                                       << "" << 15;
    }
    void readingRepliesTakenAtOnce()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, signal);
        QFETCH(QString, atOnce);
        QFETCH(QString, afterQuiet);
        QFETCH(int, left);
        Rig rig;
        QStringList replied;
        QObject::connect(&rig.rx, &ReceiveHandler::replied, [&](const QString &name) { replied << name; });
        rig.rx.noteSent(signal ? kReadSignal : kReadPressure);
        const auto reading = [&] { return signal ? rig.rx.state().signalText : rig.rx.state().pressureText; };
        rig.rx.feed(bytes);
        QCOMPARE(reading(), atOnce);
        QCOMPARE(replied.isEmpty(), atOnce.isEmpty());
        QCOMPARE(rig.rx.pendingSize(), qsizetype(left));
        rig.rx.quiet();
        QCOMPARE(reading(), afterQuiet);
        QCOMPARE(rig.rx.pendingSize(), qsizetype(0));
    }
    void quietTimerHandlesText()
    {
        // The real timer: text is handled once the line has been quiet.
        Rig rig;
        rig.rx.feed("1:F:OTYPE:KV5:0:");
        QCOMPARE(rig.rx.state().modelCode, QString());
        QTRY_COMPARE(rig.rx.state().modelCode, QStringLiteral("KV5"));
    }
};

// Supplies an application object without a display, which the timer test needs for its event loop.
QTEST_GUILESS_MAIN(TstReceiveHandler)
#include "tst_receivehandler.moc"
