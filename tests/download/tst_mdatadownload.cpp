// The text-record download core: MDATA replies delivered over the in-process
// line in runs of different lengths, each reading committed to a real SQLite
// file as it arrives.
#include "../englishmessages.h"
#include "archive/Archive.h"
#include "device/DeviceLink.h"
#include "device/LoopbackTransport.h"
#include "device/Protocol.h"
#include "download/MdataDownload.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace yltx;
using namespace yltx::protocol;

namespace {

QByteArray mdata(qint32 timeOffset, qint32 signal, qint32 pressure, int unit, int pdec, int stype, int sdec)
{
    QByteArray b(kMdataRecordSize, '\0');
    const auto put = [&](int at, qint32 v) {
        for (int k = 0; k < 4; ++k)
            b[at + k] = char((quint32(v) >> (8 * k)) & 0xFF);
    };
    put(0, timeOffset);
    put(4, signal);
    put(8, pressure);
    b[12] = char(unit);
    b[13] = char(pdec);
    b[14] = char(stype);
    b[15] = char(sdec);
    b[16] = char(0xFF);
    return b;
}

struct Expected
{
    QString time;
    double pressure;
    QString unit, signal, signalUnit;
};

} // namespace

class TstMdataDownload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;

    struct Rig
    {
        LoopbackTransport *line = new LoopbackTransport; // owned by the link
        DeviceLink link{nullptr, line};
        Archive archive{QStringLiteral("tst-mdata")};
        std::unique_ptr<MdataDownload> download;
        QByteArray fromHost;
        void write(const QByteArray &b) { line->deliver(b); }
    };

    std::unique_ptr<Rig> rig()
    {
        auto r = std::make_unique<Rig>();
        const QString db = m_dir.filePath(QStringLiteral("m%1.db").arg(++m_n));
        if (!Archive::createEmpty(db) || !r->archive.open(db))
            return {};
        if (!r->link.openPort(QStringLiteral("/dev/ttyUSB0")))
            return {};
        connect(r->line, &LoopbackTransport::hostWrote, r->line,
                [p = r.get()](const QByteArray &b) { p->fromHost += b; });
        // The gauge kind decided at connection.
        r->link.setSignalModel(true);
        r->download = std::make_unique<MdataDownload>(r->link, r->archive);
        return r;
    }

    static int count(Archive &a, const char *sql)
    {
        QSqlQuery q(a.database());
        if (!q.exec(QLatin1String(sql)) || !q.next())
            return -1;
        return q.value(0).toInt();
    }

    // The records of the worked examples and what each stores.
    static QList<QPair<QByteArray, Expected>> samples()
    {
        return {
            {mdata(0, 12345, 12345, 0, 2, 2, 3), {"2020-01-01 00:00:00", 123.45, pressureUnit(0), "12.3450", "V"}},
            {mdata(86400, -1, -5, 10, 1, 3, 5), {"2020-01-02 00:00:00", -0.5, pressureUnit(10), "0.0000", "mA"}},
            {mdata(-1, 1, 1234, 1, 0, 0, 3), {"2019-12-31 23:59:59", 1234, pressureUnit(1), "1", "0通1断"}},
            {mdata(qint32(0x80000000), -7, 1234, 2, 8, 7, 0),
             {"1951-12-13 20:45:52", 0.00001234, pressureUnit(2), "-7", "0通1断"}},
            {mdata(3600, 4000, 101325, 1, 3, 3, 3), {"2020-01-01 01:00:00", 101.325, pressureUnit(1), "4.0000", "mA"}},
        };
    }
    static QString pressureUnit(int i);

    // The core's messages are compared with the English yltx-cli prints.
    yltx::test::EnglishMessages m_english;

private Q_SLOTS:
    // Records in different runs per write: every one stored in arrival order,
    // a bad one (unit index 11) dropped alone, the end marker ends it.
    void runs_data()
    {
        QTest::addColumn<int>("perWrite");
        QTest::newRow("one reply per write") << 1;
        QTest::newRow("pairs") << 2;
        QTest::newRow("longer runs") << 5;
        QTest::newRow("everything at once") << 100;
    }
    void runs()
    {
        QFETCH(int, perWrite);
        auto r = rig();
        QVERIFY(r);
        // An older download that must receive nothing.
        const qint64 older = r->archive.addDownload(QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
        QVERIFY(older);
        QList<QByteArray> stream;
        QList<Expected> expected;
        for (int round = 0; round < 3; ++round) {
            for (const auto &[rec, want] : samples()) {
                stream << makeMdataReply(rec);
                expected << want;
            }
            stream << makeMdataReply(mdata(5, 0, 1, 11, 0, 2, 0)); // no unit 11: dropped
        }
        stream << makeMdataReply(mdataEndMarker());

        QSignalSpy storedSpy(r->download.get(), &MdataDownload::readingStored);
        QSignalSpy droppedSpy(r->download.get(), &MdataDownload::recordDropped);
        QSignalSpy finished(r->download.get(), &MdataDownload::finished);
        QVERIFY(r->download->start());
        const qint64 id = r->download->downloadId();
        QVERIFY(id > older);
        QTRY_COMPARE_WITH_TIMEOUT(r->fromHost, kDownload, 5000);
        for (int i = 0; i < stream.size(); i += perWrite) {
            QByteArray chunk;
            for (int k = i; k < std::min<int>(i + perWrite, stream.size()); ++k)
                chunk += stream[k];
            r->write(chunk);
            // Each run reaches the link before the next is written.
            QTRY_COMPARE_WITH_TIMEOUT(r->line->pending(), 0, 5000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished.first().at(0).value<MdataDownload::Outcome>(), MdataDownload::Outcome::EndMarker);
        QCOMPARE(r->download->stored(), expected.size());
        QCOMPARE(r->download->dropped(), 3);
        QCOMPARE(droppedSpy.size(), 3);
        QCOMPARE(storedSpy.size(), expected.size());
        QVERIFY(!r->download->isRunning());

        const QList<Reading> rows = r->archive.readings(id);
        QCOMPARE(rows.size(), expected.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].downloadId, id);
            QCOMPARE(Archive::toDbText(rows[i].time), expected[i].time);
            QCOMPARE(rows[i].pressure, expected[i].pressure);
            QCOMPARE(rows[i].unit, expected[i].unit);
            QCOMPARE(rows[i].signal, expected[i].signal);
            QCOMPARE(rows[i].signalUnit, expected[i].signalUnit);
            QVERIFY(rows[i].temperature.isNull());
            // What the signal said is what was stored.
            QCOMPARE(storedSpy[i].at(0).value<Reading>().id, rows[i].id);
        }
        QCOMPARE(r->archive.readings(older).size(), 0);

        // Records after the end marker belong to no download: once the link
        // has handed the record on (to the download first, which was
        // connected first), nothing more is stored.
        QSignalSpy handedOn(&r->link, &DeviceLink::mdataReceived);
        r->write(makeMdataReply(samples().first().first));
        QVERIFY(handedOn.wait(5000));
        QCOMPARE(count(r->archive, "select count(*) from sub"), expected.size());
    }

    // No end marker: after the quiet time the readings that came are kept;
    // when none came, no empty download is left.
    void noEndMarker_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("some readings") << 3;
        QTest::newRow("nothing at all") << 0;
    }
    void noEndMarker()
    {
        QFETCH(int, records);
        auto r = rig();
        QVERIFY(r);
        r->download->setIdleTimeoutMs(400);
        QSignalSpy finished(r->download.get(), &MdataDownload::finished);
        QVERIFY(r->download->start());
        for (int i = 0; i < records; ++i)
            r->write(makeMdataReply(mdata(i, 0, 100 + i, 1, 0, 2, 0)));
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(0).value<MdataDownload::Outcome>(), MdataDownload::Outcome::Timeout);
        QCOMPARE(r->download->stored(), records);
        QCOMPARE(r->download->rowRemoved(), records == 0);
        QCOMPARE(count(r->archive, "select count(*) from main"), records == 0 ? 0 : 1);
        QCOMPARE(count(r->archive, "select count(*) from sub"), records);
        QCOMPARE(count(r->archive, "select count(*) from sub where fid not in (select id from main)"), 0);
    }

    // The gauge hangs up mid-transfer: the download ends at once, what came stays.
    void hangUp()
    {
        auto r = rig();
        QVERIFY(r);
        QSignalSpy finished(r->download.get(), &MdataDownload::finished);
        QSignalSpy storedSpy(r->download.get(), &MdataDownload::readingStored);
        QVERIFY(r->download->start());
        r->write(makeMdataReply(mdata(1, 0, 1, 1, 0, 2, 0)) + makeMdataReply(mdata(2, 0, 2, 1, 0, 2, 0)));
        QTRY_COMPARE_WITH_TIMEOUT(storedSpy.size(), 2, 5000);
        r->line->hangUp();
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().at(0).value<MdataDownload::Outcome>(), MdataDownload::Outcome::PortLost);
        QCOMPARE(r->archive.readings(r->download->downloadId()).size(), 2);
    }

    // The archive stops taking readings after `room` of them. A refusal of
    // one reading (ABORT) drops that reading alone and the download goes on;
    // a failure of the store (ROLLBACK, like a full disk) ends the download at
    // once, keeping what was committed and saying why.
    void storeFails_data()
    {
        QTest::addColumn<QString>("raise");
        QTest::addColumn<int>("room");
        QTest::newRow("refused readings are skipped") << "abort" << 3;
        QTest::newRow("store fails after 3 readings") << "rollback" << 3;
        QTest::newRow("store fails at the first reading") << "rollback" << 0;
    }
    void storeFails()
    {
        QFETCH(QString, raise);
        QFETCH(int, room);
        const bool refusal = raise == QLatin1String("abort");
        auto r = rig();
        QVERIFY(r);
        QSqlQuery q(r->archive.database());
        QVERIFY(q.exec(QStringLiteral("create trigger fault before insert on sub when (select count(*) from sub) >= %1 "
                                      "begin select raise(%2,'no room for more readings'); end")
                           .arg(room)
                           .arg(raise)));
        QSignalSpy droppedSpy(r->download.get(), &MdataDownload::recordDropped);
        QSignalSpy finished(r->download.get(), &MdataDownload::finished);
        QSignalSpy handedOn(&r->link, &DeviceLink::mdataReceived);
        QVERIFY(r->download->start());
        QByteArray stream;
        for (int i = 0; i < 8; ++i)
            stream += makeMdataReply(mdata(i, 0, 100 + i, 1, 0, 2, 0));
        r->write(stream + makeMdataReply(mdataEndMarker()));
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(0).value<MdataDownload::Outcome>(),
                 refusal ? MdataDownload::Outcome::EndMarker : MdataDownload::Outcome::StoreFailed);
        QVERIFY(!r->download->isRunning());
        QCOMPARE(r->download->stored(), room);
        QCOMPARE(r->download->dropped(), refusal ? 8 - room : 0);
        QCOMPARE(droppedSpy.size(), refusal ? 8 - room : 0);
        QCOMPARE(r->download->errorText(), refusal ? QString() : QStringLiteral("no room for more readings"));
        // Records that still come after the failure are not taken: all eight
        // and the end marker are handed on, and the archive holds no more.
        QTRY_COMPARE_WITH_TIMEOUT(handedOn.size(), 9, 5000);
        QCOMPARE(count(r->archive, "select count(*) from sub"), room);
        const QList<Reading> rows = r->archive.readings(r->download->downloadId());
        QCOMPARE(rows.size(), room);
        for (int i = 0; i < room; ++i)
            QCOMPARE(rows[i].pressure, 100.0 + i);
        // A download that kept nothing leaves no empty row behind.
        QCOMPARE(r->download->rowRemoved(), room == 0 && !refusal);
        QCOMPARE(count(r->archive, "select count(*) from main"), room == 0 && !refusal ? 0 : 1);
    }

    // The download deleted (in this or another program) while its records
    // come: between two readings, or after the last and before the end
    // marker. It ends as a store failure that says so, keeps nothing, and
    // leaves no reading under no download.
    void deletedWhileDownloading_data()
    {
        QTest::addColumn<int>("before"); // records stored before the deletion
        QTest::addColumn<int>("after");  // records that come after it
        QTest::newRow("between readings") << 2 << 3;
        QTest::newRow("before the end marker") << 4 << 0;
    }
    void deletedWhileDownloading()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        auto r = rig();
        QVERIFY(r);
        QSignalSpy storedSpy(r->download.get(), &MdataDownload::readingStored);
        QSignalSpy finished(r->download.get(), &MdataDownload::finished);
        QVERIFY(r->download->start());
        QByteArray first;
        for (int i = 0; i < before; ++i)
            first += makeMdataReply(mdata(i, 0, 100 + i, 1, 0, 2, 0));
        r->write(first);
        QTRY_COMPARE_WITH_TIMEOUT(storedSpy.size(), before, 5000);
        {
            Archive other(QStringLiteral("other-program"));
            QVERIFY(other.open(r->archive.path()));
            QVERIFY(other.deleteDownload(r->download->downloadId()));
        }
        QByteArray rest;
        for (int i = 0; i < after; ++i)
            rest += makeMdataReply(mdata(before + i, 0, 200 + i, 1, 0, 2, 0));
        r->write(rest + makeMdataReply(mdataEndMarker()));
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(0).value<MdataDownload::Outcome>(), MdataDownload::Outcome::StoreFailed);
        QVERIFY(r->download->downloadGone());
        QVERIFY2(r->download->errorText().contains(QStringLiteral("deleted in this or another program")),
                 qPrintable(r->download->errorText()));
        QCOMPARE(storedSpy.size(), before);
        QCOMPARE(count(r->archive, "select count(*) from sub"), 0);
        QCOMPARE(count(r->archive, "select count(*) from main"), 0);
    }

    // Records nobody asked for are not stored anywhere.
    void unsolicited()
    {
        auto r = rig();
        QVERIFY(r);
        QVERIFY(r->archive.addDownload(QDateTime::currentDateTime()));
        QSignalSpy storedSpy(r->download.get(), &MdataDownload::readingStored);
        QSignalSpy handedOn(&r->link, &DeviceLink::mdataReceived);
        r->write(makeMdataReply(mdata(1, 0, 1, 1, 0, 2, 0)) + makeMdataReply(mdataEndMarker()));
        QTRY_COMPARE_WITH_TIMEOUT(handedOn.size(), 2, 5000);
        QCOMPARE(storedSpy.size(), 0);
        QCOMPARE(count(r->archive, "select count(*) from sub"), 0);
    }

    void closedPort()
    {
        auto r = rig();
        QVERIFY(r);
        r->link.closePort();
        QString error;
        QVERIFY(!r->download->start(&error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(count(r->archive, "select count(*) from main"), 0);
    }
};

#include "download/RecordDecoders.h"

QString TstMdataDownload::pressureUnit(int i)
{
    return *pressureUnitByIndex(i);
}

QTEST_GUILESS_MAIN(TstMdataDownload)
#include "tst_mdatadownload.moc"
