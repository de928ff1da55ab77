// The block download core: frames written by a scripted gauge on a real
// pseudo-terminal, the receive path answering them, the readings stored in a
// real SQLite file.
#include "archive/Archive.h"
#include "archive/BlockDownload.h"
#include "archive/RecordDecoders.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "sim/Pty.h"

#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace yltx;
using namespace yltx::protocol;

namespace {

// A gauge that answers the download request with the given frames, one per
// acknowledgement, the same frame again after a refusal. Frames listed in
// corruptFirst go out damaged the first time.
class ScriptedGauge : public QObject
{
public:
    QList<QByteArray> frames;
    QSet<int> corruptFirst;
    int stopAfter = -1; // send no more after this many frames (a stalled gauge)
    QByteArray received;
    int refusals = 0;
    int acks = 0;
    int sent = 0;

    bool open()
    {
        QString error;
        if (!m_pty.open(false, &error))
            return false;
        m_notifier = std::make_unique<QSocketNotifier>(m_pty.masterFd(), QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { onReadable(); });
        return true;
    }
    QString path() const { return m_pty.slavePath(); }
    void hangUp()
    {
        m_notifier.reset();
        m_pty.close();
    }
    void write(const QByteArray &b) { m_pty.write(b.constData(), b.size()); }

private:
    void onReadable()
    {
        const QByteArray b = m_pty.readAvailable();
        received += b;
        m_input += b;
        qsizetype nl;
        while ((nl = m_input.indexOf('\r')) >= 0) {
            const QByteArray line = m_input.left(nl + 1);
            m_input.remove(0, nl + 1);
            if (line == kDownload) {
                m_index = 0;
                send();
            } else if (line == kBlockAck) {
                ++acks;
                ++m_index;
                send();
            } else if (line == kBlockRefusal) {
                ++refusals;
                send();
            }
        }
    }
    void send()
    {
        if (m_index < 0 || m_index >= frames.size() || (stopAfter >= 0 && sent >= stopAfter))
            return;
        QByteArray f = frames.at(m_index);
        if (corruptFirst.remove(m_index))
            f[kFrameSize - 1] = char(f[kFrameSize - 1] ^ 0x33);
        ++sent;
        write(f);
    }

    yltx::sim::Pty m_pty;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_input;
    int m_index = -1;
};

QByteArray record(int year, int month, int day, int hour, int minute, int second, int unit, int decimals,
                  qint32 raw, quint16 tenths)
{
    QByteArray b(kBlockRecordSize, '\0');
    b[0] = char(year);
    b[1] = char(month);
    b[2] = char(day);
    b[3] = char(hour);
    b[4] = char(minute);
    b[5] = char(second);
    b[6] = char(unit);
    b[7] = char(decimals);
    for (int k = 0; k < 4; ++k)
        b[8 + k] = char((quint32(raw) >> (8 * k)) & 0xFF);
    b[12] = char(tenths & 0xFF);
    b[13] = char(tenths >> 8);
    return b;
}

// The stored data cut into frames as a gauge sends them: start address k*188,
// end address the data's size (or dataEnd when given).
QList<QByteArray> framesOf(const QByteArray &data, int frameCount = -1, qint32 endAddress = -1)
{
    QList<QByteArray> out;
    const qint32 end = endAddress >= 0 ? endAddress : qint32(data.size());
    const int n = frameCount >= 0 ? frameCount : int(data.size() / kFramePayload) + 1;
    for (int k = 0; k < n; ++k)
        out.append(makeFrame(k * kFramePayload, end, data.mid(k * kFramePayload, kFramePayload)));
    return out;
}

QByteArray generated(int count)
{
    QByteArray data;
    for (int i = 0; i < count; ++i)
        data += record(24, 5, 1 + i / 1440, (i / 60) % 24, i % 60, i % 60, 0, 3, 100000 + i, 250);
    return data;
}

} // namespace

class TstBlockDownload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;

    struct Rig
    {
        ScriptedGauge gauge;
        DeviceLink link;
        Archive archive{QStringLiteral("tst-block")};
        std::unique_ptr<BlockDownload> download;
        bool blockMode() const { return link.receiver().blockModeActive(); }
    };

    std::unique_ptr<Rig> rig(BlockDownload::Timings t = fastTimings())
    {
        auto r = std::make_unique<Rig>();
        const QString db = m_dir.filePath(QStringLiteral("a%1.db").arg(++m_n));
        if (!Archive::createEmpty(db) || !r->archive.open(db) || !r->gauge.open())
            return {};
        if (!r->link.OpenPort(0, r->gauge.path()))
            return {};
        r->download = std::make_unique<BlockDownload>(r->link, r->archive);
        r->download->setTimings(t);
        return r;
    }

    static BlockDownload::Timings fastTimings() { return {}; }

    static int count(Archive &a, const char *sql)
    {
        QSqlQuery q(a.database());
        if (!q.exec(QLatin1String(sql)) || !q.next())
            return -1;
        return q.value(0).toInt();
    }

private Q_SLOTS:
    // Crafted records over two blocks: which are stored and how.
    void recordsStored()
    {
        auto r = rig();
        QVERIFY(r);
        QByteArray data;
        data += record(24, 5, 1, 14, 30, 0, 0, 0, 1234, 253);                // decimals 0
        data += record(0, 5, 1, 14, 30, 1, 1, 1, 99, 250);                   // year 0: empty
        data += record(24, 13, 1, 0, 0, 0, 1, 1, 99, 250);                   // month 13
        data += record(24, 2, 31, 0, 0, 0, 1, 1, 99, 250);                   // 31 February
        data += record(24, 2, 29, 23, 59, 59, 1, 1, -200, 250);              // -20 MPa
        data += record(24, 6, 2, 8, 0, 0, 12, 2, 12345, 0xFFFF);             // code 12 is kPa
        for (int i = 0; i < 12; ++i)                                          // across the block boundary
            data += record(25, 1, 1 + i, 12, 0, 0, 11, 3, 1000 * (i + 1), 200 + i);
        // 18 records = 252 bytes: two blocks, the end address tells 252.
        QCOMPARE(data.size(), 252);
        r->gauge.frames = framesOf(data);
        QCOMPARE(r->gauge.frames.size(), 2);

        QSignalSpy began(r->download.get(), &BlockDownload::transferBegan);
        QSignalSpy ended(r->download.get(), &BlockDownload::transferEnded);
        QSignalSpy stored(r->download.get(), &BlockDownload::stored);
        QVERIFY(r->download->start());
        QVERIFY(r->blockMode());
        QVERIFY(r->download->block_mode());
        QVERIFY(stored.wait(10000));
        QCOMPARE(began.size(), 1);
        QCOMPARE(began.first().at(0).toInt(), 0);
        QCOMPARE(began.first().at(1).toInt(), 252);
        QCOMPARE(ended.size(), 1);
        QVERIFY(!r->blockMode());
        QCOMPARE(r->download->dataEnd(), 252);
        QCOMPARE(r->download->assembler().block_start(), 188);
        QCOMPARE(r->download->assembler().block_end(), 252);
        QCOMPARE(r->gauge.received, kDownload + kBlockAck + kBlockAck);

        const BlockDownloadResult res = r->download->result();
        QCOMPARE(res.examined, 26); // 376 bytes in the buffer
        QCOMPARE(res.beyondEnd, 8);
        QCOMPARE(res.empty, 1);
        QCOMPARE(res.invalidTime, 2);
        QCOMPARE(res.stored, 15);

        const QList<DownloadRow> list = r->archive.listDownloads();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().id, res.id);
        QCOMPARE(list.first().sl, 15);
        QVERIFY(qAbs(list.first().xzsj.secsTo(QDateTime::currentDateTime())) < 60);
        const QList<Reading> rows = r->archive.readings(res.id);
        QCOMPARE(rows.size(), 15);
        QCOMPARE(Archive::toDbText(rows[0].rq), QStringLiteral("2024-05-01 14:30:00"));
        QCOMPARE(rows[0].yl, 1234.0);
        QCOMPARE(rows[0].dw, QStringLiteral("kPa"));
        QCOMPARE(rows[0].wd, QStringLiteral("25.3"));
        QVERIFY(rows[0].dxh.isNull());
        QVERIFY(rows[0].dw1.isNull());
        QCOMPARE(Archive::toDbText(rows[1].rq), QStringLiteral("2024-02-29 23:59:59"));
        QCOMPARE(rows[1].yl, -20.0);
        QCOMPARE(rows[1].dw, QStringLiteral("MPa"));
        QCOMPARE(rows[2].yl, 123.45);
        QCOMPARE(rows[2].dw, QStringLiteral("kPa"));
        QCOMPARE(rows[2].wd, QStringLiteral("6553.5"));
        for (int i = 0; i < 12; ++i) {
            const Reading &x = rows[3 + i];
            QCOMPARE(x.fid, res.id);
            QCOMPARE(Archive::toDbText(x.rq), QStringLiteral("2025-01-%1 12:00:00").arg(1 + i, 2, 10, QChar(u'0')));
            QCOMPARE(x.yl, double(i + 1));
            QCOMPARE(x.dw, QStringLiteral("inhg"));
            QCOMPARE(x.wd, QString::number((200 + i) / 10.0));
        }
    }

    // How much is stored depends on the first accepted block's addresses, the
    // length of the data, damaged frames and blocks that overrun the buffer.
    void streams_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("frames");      // -1: as many as the data needs
        QTest::addColumn<int>("endAddress");  // -1: the data's size
        QTest::addColumn<QList<int>>("corrupt");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<int>("leftOut");
        // 188 * 3 = 564 bytes are not whole records; 40 records = 560 bytes.
        QTest::newRow("one block") << 13 << -1 << -1 << QList<int>{} << 13 << 0 << 0;
        QTest::newRow("several blocks") << 40 << -1 << -1 << QList<int>{} << 40 << 0 << 0;
        // 94 records = 1316 bytes = 7 blocks exactly: the gauge sends an 8th, empty one.
        QTest::newRow("exact multiple of 188") << 94 << -1 << -1 << QList<int>{} << 94 << 0 << 0;
        QTest::newRow("damaged frames resent") << 40 << -1 << -1 << QList<int>{0, 1, 2} << 40 << 3 << 0;
        // The first block says only 28 bytes hold records: two records.
        QTest::newRow("data end from the first block") << 13 << 1 << 28 << QList<int>{} << 2 << 0 << 0;
        // 1597 blocks do not fit 300001 bytes: 1595 are kept.
        QTest::newRow("buffer overflow") << 21440 << -1 << -1 << QList<int>{} << 21418 << 0 << 22;
    }
    void streams()
    {
        QFETCH(int, records);
        QFETCH(int, frames);
        QFETCH(int, endAddress);
        QFETCH(QList<int>, corrupt);
        QFETCH(int, stored);
        QFETCH(int, refusals);
        QFETCH(int, leftOut);
        auto r = rig();
        QVERIFY(r);
        const QByteArray data = generated(records);
        r->gauge.frames = framesOf(data, frames, endAddress);
        for (int i : corrupt)
            r->gauge.corruptFirst.insert(i);
        QSignalSpy done(r->download.get(), &BlockDownload::stored);
        QSignalSpy failed(r->download.get(), &BlockDownload::failed);
        QVERIFY(r->download->start());
        QVERIFY(done.wait(60000));
        QCOMPARE(failed.size(), 0);
        QCOMPARE(r->gauge.refusals, refusals);
        // The link's counters tell the same story as the gauge.
        const LinkCounters &c = r->link.counters();
        QCOMPARE(c.framesRefused, qint64(refusals));
        QCOMPARE(c.framesStored, qint64(r->gauge.acks));
        QCOMPARE(c.framesDuplicate, 0);
        QCOMPARE(c.noiseBytes, 0);
        QCOMPARE(c.bytesIn, qint64(r->gauge.sent) * kFrameSize);
        QCOMPARE(c.bytesOut, qint64(kDownload.size() + r->gauge.acks * kBlockAck.size() +
                                    refusals * kBlockRefusal.size()));
        QCOMPARE(r->download->result().stored, stored);
        QCOMPARE(r->download->result().leftOut, leftOut);
        QVERIFY(!r->blockMode());
        const QList<Reading> rows = r->archive.readings(r->download->result().id);
        QCOMPARE(rows.size(), stored);
        // Readings in record order, each exactly as the gauge stored it.
        for (int i = 0; i < rows.size(); i += std::max(1, int(rows.size()) / 50)) {
            const std::optional<Reading> want = decodeBlockRecord(data, qsizetype(i) * kBlockRecordSize);
            QVERIFY(want);
            QCOMPARE(rows[i].rq, want->rq);
            QCOMPARE(rows[i].yl, want->yl);
            QCOMPARE(rows[i].dw, want->dw);
            QCOMPARE(rows[i].wd, want->wd);
        }
        QCOMPARE(count(r->archive, "select count(*) from sub where fid not in (select id from main)"), 0);
    }

    // A gauge that never sends, one that stops, one that hangs up: no
    // download row, no reading, block mode cleared.
    void brokenTransfers_data()
    {
        QTest::addColumn<int>("sendFrames");
        QTest::addColumn<bool>("hangUp");
        QTest::addColumn<int>("failure");
        QTest::newRow("silent") << 0 << false << int(BlockDownload::Failure::NoData);
        QTest::newRow("stalls after two blocks") << 2 << false << int(BlockDownload::Failure::Stalled);
        QTest::newRow("hangs up after two blocks") << 2 << true << int(BlockDownload::Failure::PortLost);
    }
    void brokenTransfers()
    {
        QFETCH(int, sendFrames);
        QFETCH(bool, hangUp);
        QFETCH(int, failure);
        BlockDownload::Timings t = fastTimings();
        t.firstBlockMs = 400;
        t.stallMs = hangUp ? 60000 : 400;
        auto r = rig(t);
        QVERIFY(r);
        r->gauge.frames = framesOf(generated(60));
        r->gauge.stopAfter = sendFrames;
        QSignalSpy failed(r->download.get(), &BlockDownload::failed);
        QSignalSpy stored(r->download.get(), &BlockDownload::stored);
        QVERIFY(r->download->start());
        if (hangUp) {
            QTRY_COMPARE_WITH_TIMEOUT(r->gauge.acks, 2, 10000);
            r->gauge.hangUp();
        }
        QVERIFY(failed.wait(20000));
        QCOMPARE(failed.first().at(0).value<BlockDownload::Failure>(), BlockDownload::Failure(failure));
        QCOMPARE(r->download->acceptedBlocks(), sendFrames);
        QVERIFY(!r->blockMode());
        QCOMPARE(stored.size(), 0);
        QCOMPARE(count(r->archive, "select count(*) from main"), 0);
        QCOMPARE(count(r->archive, "select count(*) from sub"), 0);
    }

    // Abandoned after the start: block mode is cleared, nothing stored, and
    // ordinary replies are read as text again.
    void abandonThenLiveReads()
    {
        auto r = rig();
        QVERIFY(r);
        r->gauge.frames = framesOf(generated(60));
        r->gauge.stopAfter = 1;
        QVERIFY(r->download->start());
        QTRY_COMPARE_WITH_TIMEOUT(r->download->acceptedBlocks(), 1, 10000);
        r->download->abandon();
        QVERIFY(!r->blockMode());
        QCOMPARE(r->download->state(), BlockDownload::State::Abandoned);
        r->gauge.write("1:F:MRMD:101.325:kPa:");
        QTRY_COMPARE_WITH_TIMEOUT(r->link.state().cur_value, QStringLiteral("101.325"), 5000);
        QCOMPARE(r->gauge.refusals, 0);
        QVERIFY(!r->gauge.received.contains(kBlockRefusal));
        QTest::qWait(300);
        QCOMPARE(count(r->archive, "select count(*) from main"), 0);
    }

    // The request cannot go out on a closed port: nothing is set.
    void closedPort()
    {
        auto r = rig();
        QVERIFY(r);
        r->link.closePort();
        QVERIFY(!r->download->start());
        QVERIFY(!r->blockMode());
        QVERIFY(!r->download->isActive());
    }
};

QTEST_GUILESS_MAIN(TstBlockDownload)
#include "tst_blockdownload.moc"
