// The block download core against the simulated gauge on the in-process
// line: the receive path answering its frames, the payloads placed by
// address, the readings stored in a real SQLite file; line faults of a real
// cable, broken transfers, an archive that cannot take the download.
#include "../testseed.h"
#include "archive/Archive.h"
#include "device/DeviceLink.h"
#include "device/LoopbackTransport.h"
#include "device/Protocol.h"
#include "download/BlockDownload.h"
#include "download/RecordDecoders.h"
#include "sim/GaugeSim.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace yltx;
using namespace yltx::protocol;

namespace {

QByteArray record(int year, int month, int day, int hour, int minute, int second, int unit, int decimals, qint32 raw,
                  quint16 tenths)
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
        LoopbackTransport *line = new LoopbackTransport; // owned by the link
        DeviceLink link{nullptr, line};
        Archive archive{QStringLiteral("tst-block")};
        std::unique_ptr<sim::GaugeSim> gauge;
        std::unique_ptr<BlockDownload> download;
        bool blockMode() const { return link.receiver().blockModeActive(); }
        int fromHost(const QByteArray &line) const { return int(gauge->received().count(line)); }
    };

    // A gauge holding `data` (block layout), with the faults of `o`.
    std::unique_ptr<Rig> rig(sim::SimOptions o, BlockDownload::Timings t = {})
    {
        auto r = std::make_unique<Rig>();
        const QString db = m_dir.filePath(QStringLiteral("a%1.db").arg(++m_n));
        o.quietLog = true;
        r->gauge = std::make_unique<sim::GaugeSim>(o);
        if (!Archive::createEmpty(db) || !r->archive.open(db) || !r->gauge->start(*r->line, nullptr))
            return {};
        if (!r->link.openPort(QStringLiteral("/dev/ttyUSB0")))
            return {};
        r->download = std::make_unique<BlockDownload>(r->link, r->archive);
        r->download->setTimings(t);
        return r;
    }
    static sim::SimOptions holding(const QByteArray &data)
    {
        sim::SimOptions o;
        o.blockData = data;
        return o;
    }

    static int count(Archive &a, const char *sql)
    {
        QSqlQuery q(a.database());
        if (!q.exec(QLatin1String(sql)) || !q.next())
            return -1;
        return q.value(0).toInt();
    }

private Q_SLOTS:
    // The time left at the pace so far.
    void estimate_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<qint64>("remainingMs");
        QTest::newRow("nothing yet") << qint64(0) << qint64(5600) << qint64(2000) << qint64(-1);
        QTest::newRow("too soon to tell") << qint64(188) << qint64(5600) << BlockDownload::kMinPaceMs - 1 << qint64(-1);
        QTest::newRow("a quarter in a second") << qint64(1400) << qint64(5600) << qint64(1000) << qint64(3000);
        QTest::newRow("half") << qint64(2800) << qint64(5600) << qint64(3000) << qint64(3000);
        QTest::newRow("rounded") << qint64(3) << qint64(10) << qint64(1000) << qint64(2333);
        QTest::newRow("all in") << qint64(5600) << qint64(5600) << qint64(3000) << qint64(0);
        QTest::newRow("no data") << qint64(188) << qint64(0) << qint64(3000) << qint64(-1);
        // The largest download at a crawl: no overflow.
        QTest::newRow("large and slow") << qint64(1) << qint64(300000) << qint64(86400000) << qint64(299999) * 86400000;
    }
    void estimate()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(qint64, elapsedMs);
        QFETCH(qint64, remainingMs);
        QCOMPARE(BlockDownload::estimateRemainingMs(done, total, elapsedMs), remainingMs);
    }

    // Crafted records over two blocks: which are stored and how.
    void recordsStored()
    {
        QByteArray data;
        data += record(24, 5, 1, 14, 30, 0, 0, 0, 1234, 253);    // decimals 0
        data += record(0, 5, 1, 14, 30, 1, 1, 1, 99, 250);       // year 0: empty
        data += record(24, 13, 1, 0, 0, 0, 1, 1, 99, 250);       // month 13
        data += record(24, 2, 31, 0, 0, 0, 1, 1, 99, 250);       // 31 February
        data += record(24, 2, 29, 23, 59, 59, 1, 1, -200, 250);  // -20 MPa
        data += record(24, 6, 2, 8, 0, 0, 12, 2, 12345, 0xFFFF); // code 12 is kPa
        for (int i = 0; i < 12; ++i)                             // across the block boundary
            data += record(25, 1, 1 + i, 12, 0, 0, 11, 3, 1000 * (i + 1), 200 + i);
        // 18 records = 252 bytes: two blocks, the end address tells 252.
        QCOMPARE(data.size(), 252);
        auto r = rig(holding(data));
        QVERIFY(r);

        QSignalSpy began(r->download.get(), &BlockDownload::transferBegan);
        QSignalSpy ended(r->download.get(), &BlockDownload::transferEnded);
        QSignalSpy stored(r->download.get(), &BlockDownload::stored);
        QVERIFY(r->download->start());
        QVERIFY(r->blockMode());
        QVERIFY(r->download->blockMode());
        QVERIFY(stored.wait(10000));
        QCOMPARE(began.size(), 1);
        QCOMPARE(began.first().at(0).toInt(), 0);
        QCOMPARE(began.first().at(1).toInt(), 252);
        QCOMPARE(ended.size(), 1);
        QVERIFY(!r->blockMode());
        QCOMPARE(r->download->dataEnd(), 252);
        // Counted to the data's end, not into the last frame's padding.
        QCOMPARE(r->download->recordsReceived(), 18);
        QCOMPARE(r->download->assembler().blockStart(), 188);
        QCOMPARE(r->download->assembler().blockEnd(), 252);
        QCOMPARE(r->gauge->received(), kDownload + kBlockAck + kBlockAck);
        QCOMPARE(r->gauge->framesSent(), 2);

        const BlockDownloadResult res = r->download->result();
        QCOMPARE(res.examined, 26); // 376 bytes in the buffer
        QCOMPARE(res.beyondEnd, 8);
        QCOMPARE(res.empty, 1);
        QCOMPARE(res.invalidTime, 2);
        QCOMPARE(res.stored, 15);
        // The records left out, each by its number and what it held.
        QCOMPARE(
            res.leftOutRecords,
            (QList<LeftOutRecord>{{3, 3, LeftOutRecord::Why::ImpossibleTime, QStringLiteral("2024-13-01 00:00:00")},
                                  {4, 4, LeftOutRecord::Why::ImpossibleTime, QStringLiteral("2024-02-31 00:00:00")}}));

        const QList<DownloadRow> list = r->archive.listDownloads();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().id, res.id);
        QCOMPARE(list.first().readingCount, 15);
        QVERIFY(qAbs(list.first().downloadedAt.secsTo(QDateTime::currentDateTime())) < 60);
        const QList<Reading> rows = r->archive.readings(res.id);
        QCOMPARE(rows.size(), 15);
        QCOMPARE(Archive::toDbText(rows[0].time), QStringLiteral("2024-05-01 14:30:00"));
        QCOMPARE(rows[0].pressure, 1234.0);
        QCOMPARE(rows[0].unit, QStringLiteral("kPa"));
        QCOMPARE(rows[0].temperature, QStringLiteral("25.3"));
        QVERIFY(rows[0].signal.isNull());
        QVERIFY(rows[0].signalUnit.isNull());
        QCOMPARE(Archive::toDbText(rows[1].time), QStringLiteral("2024-02-29 23:59:59"));
        QCOMPARE(rows[1].pressure, -20.0);
        QCOMPARE(rows[1].unit, QStringLiteral("MPa"));
        QCOMPARE(rows[2].pressure, 123.45);
        QCOMPARE(rows[2].unit, QStringLiteral("kPa"));
        QCOMPARE(rows[2].temperature, QStringLiteral("6553.5"));
        for (int i = 0; i < 12; ++i) {
            const Reading &x = rows[3 + i];
            QCOMPARE(x.downloadId, res.id);
            QCOMPARE(Archive::toDbText(x.time), QStringLiteral("2025-01-%1 12:00:00").arg(1 + i, 2, 10, QChar(u'0')));
            QCOMPARE(x.pressure, double(i + 1));
            QCOMPARE(x.unit, QStringLiteral("inhg"));
            QCOMPARE(x.temperature, QString::number((200 + i) / 10.0));
        }
    }

    // Readings the archive refuses alone are left out of a download that
    // stores the rest; each is named by its record and the archive's reason,
    // in record order among the records with an impossible time.
    void refusedRecordsNamed()
    {
        QByteArray data;
        for (int i = 0; i < 10; ++i)
            data += i == 6 ? record(24, 2, 30, 8, 0, 0, 0, 0, 7, 250) : record(24, 5, 1, 8, i, 0, 0, 0, i, 250);
        auto r = rig(holding(data));
        QVERIFY(r);
        QSqlQuery q(r->archive.database());
        QVERIFY(q.exec(QStringLiteral("create trigger picky before insert on sub when new.yl in (2, 8) "
                                      "begin select raise(abort, 'not this one'); end")));
        QSignalSpy stored(r->download.get(), &BlockDownload::stored);
        QVERIFY(r->download->start());
        QVERIFY(stored.wait(10000));
        const BlockDownloadResult &res = r->download->result();
        QCOMPARE(res.stored, 7);
        QCOMPARE(res.refused, 2);
        using Why = LeftOutRecord::Why;
        QCOMPARE(res.leftOutRecords,
                 (QList<LeftOutRecord>{{3, 3, Why::Refused, QStringLiteral("not this one")},
                                       {7, 7, Why::ImpossibleTime, QStringLiteral("2024-02-30 08:00:00")},
                                       {9, 9, Why::Refused, QStringLiteral("not this one")}}));
        QCOMPARE(count(r->archive, "select count(*) from sub"), 7);
        QCOMPARE(leftOutText(res.leftOutRecords[1]),
                 QStringLiteral("第 7 条记录：日期时间无效（2024-02-30 08:00:00），未保存"));
    }

    // Streams of the gauge and the faults of its line: every row ends with
    // exactly the gauge's readings in the archive, each frame stored once.
    void streams_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QStringList>("faults"); // yltx-sim options
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("leftOut");
        // 188 * 3 = 564 bytes are not whole records; 40 records = 560 bytes.
        QTest::newRow("one block") << 13 << QStringList{} << 13 << 0;
        QTest::newRow("several blocks") << 40 << QStringList{} << 40 << 0;
        // 94 records = 1316 bytes = 7 blocks exactly: the gauge sends an 8th, empty one.
        QTest::newRow("exact multiple of 188") << 94 << QStringList{} << 94 << 0;
        QTest::newRow("damaged frames resent") << 60 << QStringList{"--corrupt-every", "2"} << 60 << 0;
        QTest::newRow("the first block says only 28 bytes hold records")
            << 13 << QStringList{"--block-end", "28"} << 2 << 0;
        // 1597 blocks do not fit 300001 bytes: 1595 are kept.
        QTest::newRow("buffer overflow") << 21440 << QStringList{} << 21418 << 22;
        QTest::newRow("lost acknowledgement")
            << 50 << QStringList{"--lose-ack", "2", "--ack-timeout", "150"} << 50 << 0;
        QTest::newRow("noise between frames")
            << 50 << QStringList{"--frame-noise", "12", "--frame-noise-gap", "150"} << 50 << 0;
        QTest::newRow("noise before a frame in the same burst") << 50 << QStringList{"--frame-noise", "12"} << 50 << 0;
        QTest::newRow("a frame sent twice") << 50 << QStringList{"--send-twice", "2"} << 50 << 0;
        QTest::newRow("a frame sent twice, then damaged frames")
            << 60 << QStringList{"--send-twice", "2", "--corrupt-every", "3"} << 60 << 0;
        QTest::newRow("a byte dropped inside a frame") << 50 << QStringList{"--drop-byte", "2"} << 50 << 0;
        QTest::newRow("every third frame damaged at 9600 baud in 8-byte pieces")
            << 60 << QStringList{"--corrupt-every", "3", "--baud", "9600", "--piece", "8"} << 60 << 0;
        QTest::newRow("a header with start -2^31 and end 2^31-1") << 50 << QStringList{"--bad-header", "2"} << 50 << 0;
        // Bytes 0, 5 and 10 as a gauge may send them, with noise that holds
        // every byte value and pieces of frames (the next one's beginning too).
        QTest::newRow("02 ':' ':' marks, noise in the same burst")
            << 94 << QStringList{"--frame-marks", "023A3A", "--frame-noise", "150"} << 94 << 0;
        QTest::newRow("marks drawn per frame, noise, damaged frames, a resend") << 94 << QStringList{"--random-marks",
                                                                                                     "--frame-noise",
                                                                                                     "190",
                                                                                                     "--corrupt-every",
                                                                                                     "4",
                                                                                                     "--lose-ack",
                                                                                                     "3",
                                                                                                     "--ack-timeout",
                                                                                                     "150"}
                                                                                << 94 << 0;
        QTest::newRow("marks drawn per frame, noise in 8-byte pieces at 9600 baud")
            << 60 << QStringList{"--random-marks", "--frame-noise", "120", "--baud", "9600", "--piece", "8"} << 60 << 0;
    }
    void streams()
    {
        QFETCH(int, records);
        QFETCH(QStringList, faults);
        QFETCH(int, stored);
        QFETCH(int, leftOut);
        QString why;
        auto o = sim::SimOptions::parse(test::seeded(faults), &why);
        QVERIFY2(o, qPrintable(why));
        const QByteArray data = generated(records);
        o->blockData = data;
        auto r = rig(*o);
        QVERIFY(r);
        QSignalSpy done(r->download.get(), &BlockDownload::stored);
        QSignalSpy failed(r->download.get(), &BlockDownload::failed);
        QVERIFY(r->download->start());
        QVERIFY(done.wait(60000));
        QCOMPARE(failed.size(), 0);
        QCOMPARE(r->download->result().stored, stored);
        QCOMPARE(r->download->result().leftOut, leftOut);
        // The records past the buffer are named as one run after the last one stored.
        QList<LeftOutRecord> pastBuffer;
        if (leftOut > 0)
            pastBuffer.append({stored + 1, stored + leftOut, LeftOutRecord::Why::PastBuffer, QString()});
        QCOMPARE(r->download->result().leftOutRecords, pastBuffer);
        QVERIFY(!r->blockMode());
        // The link's counters tell the same story as the gauge's line.
        const LinkCounters &c = r->link.counters();
        QCOMPARE(c.framesRefused, qint64(r->fromHost(kBlockRefusal)));
        // Every stored frame was acknowledged, and a repeat at most once.
        QVERIFY(r->fromHost(kBlockAck) >= c.framesStored);
        QVERIFY(r->fromHost(kBlockAck) <= c.framesStored + c.framesDuplicate);
        QCOMPARE(c.bytesOut, qint64(r->gauge->received().size()));
        QCOMPARE(r->download->acceptedBlocks(), int(c.framesStored));

        const QList<Reading> rows = r->archive.readings(r->download->result().id);
        QCOMPARE(rows.size(), stored);
        // Readings in record order, each exactly as the gauge stored it.
        for (int i = 0; i < rows.size(); i += std::max(1, int(rows.size()) / 50)) {
            const std::optional<Reading> want = decodeBlockRecord(data, qsizetype(i) * kBlockRecordSize);
            QVERIFY(want);
            QCOMPARE(rows[i].time, want->time);
            QCOMPARE(rows[i].pressure, want->pressure);
            QCOMPARE(rows[i].unit, want->unit);
            QCOMPARE(rows[i].temperature, want->temperature);
        }
        QCOMPARE(count(r->archive, "select count(*) from sub where fid not in (select id from main)"), 0);
    }

    // A gauge that never sends, one that stops, one that hangs up: no
    // download row, no reading, block mode cleared.
    void brokenTransfers_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<int>("accepted");
        QTest::addColumn<int>("failure");
        QTest::newRow("silent") << QStringList{"--silent"} << 0 << int(BlockDownload::Failure::NoData);
        QTest::newRow("stalls after two blocks")
            << QStringList{"--stall-after", "2"} << 2 << int(BlockDownload::Failure::Stalled);
        QTest::newRow("hangs up after two blocks")
            << QStringList{"--hangup-after", "2"} << 2 << int(BlockDownload::Failure::PortLost);
    }
    void brokenTransfers()
    {
        QFETCH(QStringList, faults);
        QFETCH(int, accepted);
        QFETCH(int, failure);
        BlockDownload::Timings t;
        t.firstBlockMs = 400;
        t.stallMs = 400;
        auto o = sim::SimOptions::parse(faults, nullptr);
        QVERIFY(o);
        o->blockData = generated(60);
        auto r = rig(*o, t);
        QVERIFY(r);
        QSignalSpy failed(r->download.get(), &BlockDownload::failed);
        QSignalSpy stored(r->download.get(), &BlockDownload::stored);
        QVERIFY(r->download->start());
        QVERIFY(failed.wait(20000));
        QCOMPARE(failed.first().at(0).value<BlockDownload::Failure>(), BlockDownload::Failure(failure));
        QCOMPARE(r->download->acceptedBlocks(), accepted);
        QVERIFY(!r->blockMode());
        QCOMPARE(stored.size(), 0);
        QCOMPARE(count(r->archive, "select count(*) from main"), 0);
        QCOMPARE(count(r->archive, "select count(*) from sub"), 0);
    }

    // Abandoned after the start: block mode is cleared, nothing stored, and
    // ordinary replies are read as text again.
    void abandonThenLiveReads()
    {
        sim::SimOptions o = holding(generated(60));
        o.stallAfter = 1;
        auto r = rig(o);
        QVERIFY(r);
        QVERIFY(r->download->start());
        QTRY_COMPARE_WITH_TIMEOUT(r->download->acceptedBlocks(), 1, 10000);
        r->download->abandon();
        QVERIFY(!r->blockMode());
        QCOMPARE(r->download->state(), BlockDownload::State::Abandoned);
        QVERIFY(r->link.sendCommand(kReadPressure));
        QTRY_COMPARE_WITH_TIMEOUT(r->link.state().pressureText, QStringLiteral("101.325"), 5000);
        QCOMPARE(r->fromHost(kBlockRefusal), 0);
        // The reply came through the event loop after the abandon: whatever
        // the abandon left queued has run, and stored nothing.
        QCOMPARE(count(r->archive, "select count(*) from main"), 0);
    }

    // The request cannot go out on a closed port: nothing is set.
    void closedPort()
    {
        auto r = rig(holding(generated(13)));
        QVERIFY(r);
        r->link.closePort();
        QVERIFY(!r->download->start());
        QCOMPARE(r->download->failure(), BlockDownload::Failure::PortLost);
        QVERIFY(!r->blockMode());
        QVERIFY(!r->download->isActive());
    }

    // Another program holds the archive's write lock: the download says so
    // before the gauge is asked for anything.
    void archiveCannotTakeTheDownload()
    {
        auto r = rig(holding(generated(13)));
        QVERIFY(r);
        r->archive.setBusyTimeoutMs(100);
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            other.setDatabaseName(r->archive.path());
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(!r->download->start());
            QCOMPARE(r->download->failure(), BlockDownload::Failure::NotWritable);
            QVERIFY2(r->download->errorText().contains(QStringLiteral("locked")), qPrintable(r->download->errorText()));
            QVERIFY(!r->blockMode());
            // Nothing was sent: a line sent now reaches the gauge after
            // anything the start wrote (the line keeps the order), and alone.
            QVERIFY(r->link.sendCommand(kReadPressure));
            QTRY_COMPARE_WITH_TIMEOUT(r->link.state().pressureText, QStringLiteral("101.325"), 5000);
            QCOMPARE(r->gauge->received(), kReadPressure);
            q.exec(QStringLiteral("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        // Once the lock is gone the same download goes through.
        QSignalSpy done(r->download.get(), &BlockDownload::stored);
        QVERIFY(r->download->start());
        QVERIFY(done.wait(10000));
        QCOMPARE(r->download->result().stored, 13);
    }
};

QTEST_GUILESS_MAIN(TstBlockDownload)
#include "tst_blockdownload.moc"
