// Live readings on a schedule, recorded into the archive as they come,
// through a cable that drops: simulated gauges on named in-process ports,
// real archive files.
#include "../englishmessages.h"
#include "../loopbackgauge.h"
#include "../testutil.h"
#include "archive/LiveRecording.h"
#include "device/DeviceLink.h"
#include "device/LoopbackPorts.h"
#include "device/Protocol.h"
#include "device/Reconnector.h"
#include "download/SourceFromLink.h"
#include "live/LiveLogger.h"
#include "live/ReadingCsv.h"
#include "sim/GaugeSim.h"

#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <limits>

using namespace yltx;
using live::LiveLogger;

namespace {

const QString kPort = QStringLiteral("/dev/ttyUSB0");
const char *const kChildMark = "YLTX_TEST_RECORDING_CHILD";

using test::loopbackGauge;

// The link on kPort, the gauge identified and its range known.
bool connectLink(DeviceLink &link)
{
    if (!link.openPort(kPort) || !link.sendCommand(protocol::kIdentify))
        return false;
    if (!QTest::qWaitFor([&] { return !link.state().modelCode.isEmpty(); }, 3000))
        return false;
    link.setSignalModel(protocol::isSignalModel(link.state().modelCode));
    return link.sendCommand(protocol::kReadRange) &&
           QTest::qWaitFor([&] { return link.state().rangeScale != 0; }, 3000);
}

bool newArchive(const QString &path, Archive &archive)
{
    return Archive::createEmpty(path) && archive.open(path);
}

QList<Reading> storedReadings(const QString &path)
{
    Archive a(QStringLiteral("readback"));
    if (!a.open(path, nullptr, Archive::OpenMode::Browse))
        return {};
    const QList<DownloadRow> downloads = a.listDownloads();
    return downloads.isEmpty() ? QList<Reading>{} : a.readings(downloads.first().id);
}

// The child of the crash test: records from an in-process gauge every 100 ms
// into the archive named by the environment and prints the number stored
// after each commit, until it is killed.
int recordUntilKilled(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    LoopbackPorts ports;
    ports.plug(kPort, loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("101.325")));
    DeviceLink link(nullptr, ports.create());
    if (!connectLink(link))
        return 3;
    Archive archive;
    if (!archive.open(qEnvironmentVariable(kChildMark)))
        return 4;
    LiveRecording recording(archive);
    RecordingDetails details;
    details.source = sourceFromLink(link, DownloadKind::Live);
    if (!recording.begin(details, QDateTime::currentDateTime()))
        return 5;
    LiveLogger logger(link);
    logger.setIntervalMs(100);
    logger.setRecording(&recording);
    QObject::connect(&logger, &LiveLogger::readingTaken, [&] {
        std::printf("stored %lld\n", static_cast<long long>(recording.stored()));
        std::fflush(stdout);
    });
    logger.start();
    return app.exec();
}

} // namespace

class TstLiveLogger : public QObject
{
    Q_OBJECT
    // The core's messages are compared with the English yltx-cli prints.
    yltx::test::EnglishMessages m_english;

private Q_SLOTS:
    // N readings at a short interval: each is in the archive, in order, as
    // it was taken, and the schedule kept its rate (with margins a loaded
    // machine keeps: the interval is three times a read's usual length).
    void recordsEveryReadingExactly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.db"));
        LoopbackPorts ports;
        ports.plug(kPort, loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("101.325")));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(connectLink(link));
        Archive archive;
        QVERIFY(newArchive(path, archive));
        LiveRecording recording(archive);
        RecordingDetails details;
        details.source = sourceFromLink(link, DownloadKind::Block); // the recording makes it Live
        details.notes = {QStringLiteral("3 号井"), QStringLiteral("王工"), QStringLiteral("保压 1 小时")};
        const QDateTime start = QDateTime::currentDateTime();
        QVERIFY(recording.begin(details, start));

        constexpr int kInterval = 300;
        LiveLogger logger(link);
        logger.setIntervalMs(kInterval);
        logger.setRecording(&recording);
        QList<live::StampedReading> taken;
        connect(&logger, &LiveLogger::readingTaken, this, [&](const live::StampedReading &r) { taken.append(r); });
        logger.start();
        constexpr int kN = 12;
        QTRY_VERIFY_WITH_TIMEOUT(taken.size() >= kN, 10000);
        logger.stop();
        const qint64 elapsed = logger.elapsedMs();
        QVERIFY(recording.end());
        QVERIFY(!recording.removed());

        // The recording is a download of its own kind that says what it is.
        DownloadDetails d;
        QVERIFY(archive.details(recording.downloadId(), &d));
        QCOMPARE(d.source.kind, DownloadKind::Live);
        QCOMPARE(d.source.model, QStringLiteral("KV3640"));
        QCOMPARE(d.rangeText(), QStringLiteral("0～100 kPa"));
        QCOMPARE(d.source.port, kPort);
        QCOMPARE(d.notes, details.notes);
        QCOMPARE(d.source.started.toSecsSinceEpoch(), start.toSecsSinceEpoch());
        QVERIFY(d.source.ended.isValid() && d.source.ended >= taken.last().time.addSecs(-1));
        QCOMPARE(d.readings, qint64(taken.size()));
        QCOMPARE(d.firstReading, taken.first().time);
        QCOMPARE(d.lastReading, taken.last().time);

        QCOMPARE(logger.stored(), qint64(taken.size()));
        QCOMPARE(logger.taken(), qint64(taken.size()));
        const QList<Reading> rows = storedReadings(path);
        QCOMPARE(rows.size(), taken.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].pressure, 101.325);
            QCOMPARE(rows[i].unit, QStringLiteral("kPa"));
            QVERIFY(rows[i].signal.isEmpty());
            // Stored with its milliseconds, as it was taken.
            QCOMPARE(rows[i].time, taken[i].time);
            if (i > 0)
                QVERIFY(rows[i].time > rows[i - 1].time);
        }
        // A read ends with the gauge's answer, not after a fixed wait longer
        // than the interval: such a wait would skip a tick after every
        // reading; here a reading outlasts its interval only now and then.
        QVERIFY2(logger.skippedBusy() <= qint64(taken.size()) / 2, qPrintable(QString::number(logger.skippedBusy())));
        QVERIFY(logger.ticks() - logger.skippedBusy() - qint64(taken.size()) <= 1); // the read stop() dropped
        // The ticks keep the schedule's own time: never sooner than the
        // interval, and not later by a read's length each, as a schedule that
        // waited for each read before its next interval would be (a third of
        // the interval a tick). The margin: an eighth of the interval a tick,
        // and one interval.
        const qint64 gaps = logger.ticks() - 1;
        const QString rate = QStringLiteral("%1 ticks in %2 ms").arg(logger.ticks()).arg(elapsed);
        QVERIFY2(elapsed >= kInterval * gaps - 20, qPrintable(rate));
        QVERIFY2(elapsed < kInterval * gaps + gaps * kInterval / 8 + kInterval, qPrintable(rate));
    }

    // A recording killed with SIGKILL keeps every reading it committed and
    // leaves an archive that passes SQLite's integrity check.
    void killedRecordingKeepsCommittedReadings()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("killed.db"));
        QVERIFY(Archive::createEmpty(path));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildMark), path);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted(5000));
        qint64 reported = 0;
        QByteArray out;
        const auto readReported = [&] {
            out += child.readAllStandardOutput();
            const QList<QByteArray> lines = out.split('\n');
            for (const QByteArray &l : lines) {
                if (l.startsWith("stored "))
                    reported = l.mid(7).toLongLong();
            }
        };
        QElapsedTimer waited;
        waited.start();
        while (reported < 15 && waited.elapsed() < 20000) {
            child.waitForReadyRead(500);
            readReported();
        }
        QVERIFY2(reported >= 15, child.readAllStandardError().constData());
        child.kill(); // SIGKILL, in the middle of the schedule
        QVERIFY(child.waitForFinished(5000));
        readReported();
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        const QList<Reading> rows = storedReadings(path);
        // Every reading it said was committed is there; at most the one in
        // flight (committed, not yet reported) more.
        QVERIFY2(rows.size() >= reported && rows.size() <= reported + 1,
                 qPrintable(QStringLiteral("%1 stored, %2 reported").arg(rows.size()).arg(reported)));
        for (const Reading &r : rows) {
            QCOMPARE(r.pressure, 101.325);
            QVERIFY(r.time.isValid());
        }
        // Its details match what is stored: count and span were committed
        // with each reading; the end never came.
        Archive a(QStringLiteral("killed-details"));
        QVERIFY(a.open(path, nullptr, Archive::OpenMode::Browse));
        const QList<DownloadDetails> list = a.listDetails();
        QCOMPARE(list.size(), 1);
        const DownloadDetails &d = list.first();
        QCOMPARE(d.source.kind, DownloadKind::Live);
        QCOMPARE(d.source.model, QStringLiteral("KV3640"));
        QCOMPARE(d.readings, qint64(rows.size()));
        QCOMPARE(d.firstReading, rows.first().time);
        QCOMPARE(d.lastReading, rows.last().time);
        QVERIFY(!d.source.ended.isValid());
    }

    // The connection goes away mid-recording and comes back: the recording
    // goes on after the gap, and nothing is stored for the time in between.
    void gapWithoutInventedReadings_data()
    {
        QTest::addColumn<bool>("unplug"); // the device goes away; otherwise the gauge falls silent
        QTest::newRow("port lost") << true;
        QTest::newRow("gauge silent") << false;
    }
    void gapWithoutInventedReadings()
    {
        QFETCH(bool, unplug);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gap.db"));
        LoopbackPorts ports;
        QPointer<sim::GaugeSim> sim;
        ports.plug(kPort, loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("101.325"), &sim));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(connectLink(link));
        Archive archive;
        QVERIFY(newArchive(path, archive));
        LiveRecording recording(archive);
        QVERIFY(recording.begin(RecordingDetails{}, QDateTime::currentDateTime()));

        LiveLogger logger(link);
        logger.setIntervalMs(100);
        logger.setReplyWaitMs(150);
        logger.reconnector().setRetryMs(200);
        logger.setRecording(&recording);
        QSignalSpy lost(&logger, &LiveLogger::connectionLost);
        QSignalSpy back(&logger, &LiveLogger::reconnected);
        QList<live::StampedReading> taken;
        connect(&logger, &LiveLogger::readingTaken, this, [&](const live::StampedReading &r) { taken.append(r); });
        logger.start();
        QTRY_VERIFY_WITH_TIMEOUT(taken.size() >= 5, 5000);

        QDateTime gapStart;
        if (unplug) {
            gapStart = QDateTime::currentDateTime();
            ports.unplug(kPort);
        } else {
            QVERIFY(sim);
            gapStart = QDateTime::currentDateTime();
            sim->setSilent(true);
        }
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 5000);
        QVERIFY(logger.isReconnecting());
        const qsizetype before = taken.size();
        // Ticks fall due in the gap, and no reading is taken for them.
        QTRY_VERIFY_WITH_TIMEOUT(logger.skippedInGap() >= 3, 5000);
        QCOMPARE(taken.size(), before);
        // The same gauge comes back, now at another pressure.
        const QDateTime gapEnd = QDateTime::currentDateTime();
        ports.plug(kPort, loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("99.5")));
        QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(taken.size() >= before + 5, 5000);
        logger.stop();
        recording.end();

        QVERIFY(logger.skippedInGap() > 0);
        const QList<Reading> rows = storedReadings(path);
        QCOMPARE(rows.size(), taken.size());
        QCOMPARE(qint64(rows.size()), logger.stored());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // No reading stands in the gap: each one is either before it,
            // with the first gauge's pressure, or after it, with the second's.
            const bool after = rows[i].time >= gapEnd;
            // (A reply already on its way when the gauge fell silent is
            // still handled once the line is quiet.)
            QVERIFY2(after || rows[i].time <= gapStart.addMSecs(150),
                     qPrintable(rows[i].time.toString(QStringLiteral("HH:mm:ss.zzz"))));
            QCOMPARE(rows[i].pressure, after ? 99.5 : 101.325);
        }
        QVERIFY(rows.last().pressure == 99.5);
    }

    // Another gauge on the port after the gap ends the recording, be it
    // another model or the same model with another range; what was stored
    // stays, and the end says why.
    void otherGaugeEndsTheRecording_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("why");
        QTest::newRow("another model") << "KV3500"
                                       << "100"
                                       << "another gauge (KV3500) answers on the port";
        QTest::newRow("the same model, another range")
            << "KV3640"
            << "1600"
            << "another gauge answers on the port: the same model KV3640, but range 0～1600 instead of 0～100";
    }
    void otherGaugeEndsTheRecording()
    {
        QFETCH(QString, model);
        QFETCH(QString, high);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("other.db"));
        LoopbackPorts ports;
        ports.plug(kPort, loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("101.325")));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(connectLink(link));
        Archive archive;
        QVERIFY(newArchive(path, archive));
        LiveRecording recording(archive);
        QVERIFY(recording.begin(RecordingDetails{}, QDateTime::currentDateTime()));
        LiveLogger logger(link);
        logger.setIntervalMs(100);
        logger.reconnector().setRetryMs(100);
        logger.setRecording(&recording);
        QSignalSpy ended(&logger, &LiveLogger::ended);
        logger.start();
        QTRY_VERIFY_WITH_TIMEOUT(logger.stored() >= 3, 5000);
        ports.unplug(kPort);
        ports.plug(kPort, [=](LoopbackTransport &line) -> QObject * {
            sim::SimOptions o;
            o.model = model;
            o.pressure = QStringLiteral("50.0");
            o.rangeHigh = high;
            o.quietLog = true;
            auto *g = new sim::GaugeSim(o);
            g->start(line, nullptr);
            return g;
        });
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 5000);
        QCOMPARE(ended.first().first().value<LiveLogger::End>(), LiveLogger::End::OtherGauge);
        QTEST(ended.first().at(1).toString(), "why");
        // Nothing more is read: the schedule and its reconnect have stopped.
        QVERIFY(!logger.isRunning());
        QVERIFY(!logger.isReconnecting());
        QVERIFY(!logger.reconnector().isWatching());
        const qint64 stored = logger.stored();
        recording.end();
        const QList<Reading> rows = storedReadings(path);
        QCOMPARE(qint64(rows.size()), stored);
        for (const Reading &r : rows)
            QCOMPARE(r.pressure, 101.325);
    }

    // A recording that stored nothing leaves no empty download; one the
    // archive refuses to begin stores nothing.
    void emptyAndRefusedRecordings()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("e.db"));
        Archive archive;
        QVERIFY(newArchive(path, archive));
        LiveRecording recording(archive);
        QVERIFY(recording.begin(RecordingDetails{}, QDateTime::currentDateTime()));
        QCOMPARE(archive.listDownloads().size(), 1);
        recording.end();
        QVERIFY(recording.removed());
        QCOMPARE(archive.listDownloads().size(), 0);

        // Another program holds the archive's write lock.
        Archive locker(QStringLiteral("locker"));
        QVERIFY(locker.open(path));
        QSqlQuery lock(locker.database());
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        archive.setBusyTimeoutMs(50);
        LiveRecording refused(archive);
        QString error;
        QVERIFY(!refused.begin(RecordingDetails{}, QDateTime::currentDateTime(), &error));
        QVERIFY(error.contains(QStringLiteral("locked")));
        QVERIFY(!refused.isOpen());
        QVERIFY(!refused.add(Reading{}, &error));
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(archive.listDownloads().size(), 0);
    }

    // The duration is checked on the run's monotonic clock at most a minute
    // apart, so that no timer has to span it: 30 days and the longest, 366,
    // come out right where one timer of int milliseconds (24.8 days) cannot.
    void durationRule_data()
    {
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<int>("nextMs"); // -1: over
        const qint64 day = 86400000;
        QTest::newRow("30 days, at the start") << 30 * day << qint64(0) << 60000;
        QTest::newRow("30 days, past 24.8 days") << 30 * day << qint64(std::numeric_limits<int>::max()) + 1000 << 60000;
        QTest::newRow("30 days, 5 s before the end") << 30 * day << 30 * day - 5000 << 5000;
        QTest::newRow("30 days, at the end") << 30 * day << 30 * day << -1;
        QTest::newRow("30 days, a check late") << 30 * day << 30 * day + 70 << -1;
        QTest::newRow("366 days, a minute before the end")
            << LiveLogger::kMaxDurationMs << LiveLogger::kMaxDurationMs - 60000 << 60000;
        QTest::newRow("1 ms") << qint64(1) << qint64(0) << 1;
    }
    void durationRule()
    {
        QFETCH(qint64, durationMs);
        QFETCH(qint64, elapsedMs);
        QFETCH(int, nextMs);
        const std::optional<int> next = LiveLogger::nextDurationCheckMs(durationMs, elapsedMs);
        QCOMPARE(next.value_or(-1), nextMs);
    }

    // A run with a duration ends by itself, not before it.
    void durationEndsTheRun()
    {
        LoopbackPorts ports;
        ports.plug(kPort, loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("101.325")));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(connectLink(link));
        LiveLogger logger(link);
        logger.setIntervalMs(100);
        logger.setDurationMs(700);
        QSignalSpy ended(&logger, &LiveLogger::ended);
        logger.start();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 5000);
        QCOMPARE(ended.first().first().value<LiveLogger::End>(), LiveLogger::End::DurationOver);
        QVERIFY2(logger.elapsedMs() >= 700, qPrintable(QString::number(logger.elapsedMs())));
        // Readings were taken meanwhile (how many depends on the machine's load).
        QVERIFY(logger.taken() >= 1);
        QVERIFY(!logger.gaugeAwayAtEnd());
    }

    // A recording stores what the gauge sent, in the gauge's unit, at its
    // full precision, whatever the window shows (the kPa/MPa rule of the
    // range, the display precision); its CSV file has the same.
    void storesWhatTheGaugeSent_data()
    {
        QTest::addColumn<QString>("pressure"); // as the simulator sends it
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("rangeHigh");
        QTest::addColumn<QString>("format"); // the display precision chosen; empty: the range's
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("shownUnit");
        QTest::newRow("kPa, shown in MPa for the range") << "101.325"
                                                         << "kPa"
                                                         << "1600"
                                                         << ""
                                                         << "0.1013"
                                                         << "MPa";
        QTest::newRow("kPa, one decimal chosen") << "101.325"
                                                 << "kPa"
                                                 << "100"
                                                 << "0.0"
                                                 << "101.3"
                                                 << "kPa";
        QTest::newRow("psi, as the gauge sent it") << "14.6959"
                                                   << "psi"
                                                   << "1600"
                                                   << "0.00"
                                                   << "14.70"
                                                   << "psi";
        QTest::newRow("MPa, six decimals") << "0.101325"
                                           << "MPa"
                                           << "100"
                                           << ""
                                           << "0.10"
                                           << "MPa";
        QTest::newRow("negative, seven figures") << "-12.34567"
                                                 << "kPa"
                                                 << "100"
                                                 << ""
                                                 << "-12.35"
                                                 << "kPa";
    }
    void storesWhatTheGaugeSent()
    {
        QFETCH(QString, pressure);
        QFETCH(QString, unit);
        QFETCH(QString, rangeHigh);
        QFETCH(QString, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sent.db"));
        const QString csvPath = dir.filePath(QStringLiteral("sent.csv"));
        LoopbackPorts ports;
        ports.plug(kPort,
                   loopbackGauge(QStringLiteral("KV3640"), pressure, nullptr, test::Answers::Yes, rangeHigh, unit));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(connectLink(link));
        Archive archive;
        QVERIFY(newArchive(path, archive));
        LiveRecording recording(archive);
        QVERIFY(recording.begin(RecordingDetails{}, QDateTime::currentDateTime()));
        live::ReadingCsv csv;
        QVERIFY(csv.open(csvPath));
        LiveLogger logger(link);
        logger.setIntervalMs(100);
        if (!format.isEmpty())
            logger.setValueFormat(format);
        logger.setRecording(&recording);
        logger.setCsv(&csv);
        QList<live::StampedReading> taken;
        connect(&logger, &LiveLogger::readingTaken, this, [&](const live::StampedReading &r) { taken << r; });
        logger.start();
        QTRY_VERIFY_WITH_TIMEOUT(logger.stored() >= 3, 10000);
        logger.stop();
        QVERIFY(recording.end());
        csv.close();

        // The window's texts follow the display rule ...
        QTEST(taken.first().shown.pressureText, "shown");
        QTEST(taken.first().shown.unit, "shownUnit");
        // ... the archive has the gauge's value, read apart from the program's parser.
        const QList<Reading> rows = storedReadings(path);
        QCOMPARE(qint64(rows.size()), logger.stored());
        for (const Reading &row : rows) {
            QCOMPARE(row.pressure, pressure.toDouble());
            QCOMPARE(row.unit, unit);
        }
        // ... and so has the CSV file, as the gauge wrote it.
        QFile f(csvPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(qint64(lines.size()), 1 + logger.stored());
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split(u',');
            QCOMPARE(fields.size(), 5);
            QCOMPARE(fields[1], pressure);
            QCOMPARE(fields[2], unit);
        }
    }

    // The CSV file gets a reading only once the archive has committed it: a
    // reading the archive fails to store (another program holds its write
    // lock) ends the run and never reaches the file.
    void csvOnlyAfterCommit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("csv.db"));
        const QString csvPath = dir.filePath(QStringLiteral("r.csv"));
        LoopbackPorts ports;
        ports.plug(kPort, loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("101.325")));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(connectLink(link));
        Archive archive;
        QVERIFY(newArchive(path, archive));
        archive.setBusyTimeoutMs(50);
        LiveRecording recording(archive);
        QVERIFY(recording.begin(RecordingDetails{}, QDateTime::currentDateTime()));
        live::ReadingCsv csv;
        QVERIFY(csv.open(csvPath));
        LiveLogger logger(link);
        logger.setIntervalMs(100);
        logger.setRecording(&recording);
        logger.setCsv(&csv);
        QList<live::StampedReading> taken;
        connect(&logger, &LiveLogger::readingTaken, this, [&](const live::StampedReading &r) { taken << r; });
        QSignalSpy ended(&logger, &LiveLogger::ended);
        Archive locker(QStringLiteral("locker"));
        QVERIFY(locker.open(path));
        QSqlQuery lock(locker.database());
        logger.start();
        QTRY_VERIFY_WITH_TIMEOUT(logger.stored() >= 3, 5000);
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 5000);
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(ended.first().first().value<LiveLogger::End>(), LiveLogger::End::StoreFailed);
        csv.close();
        QVERIFY(!taken.last().stored);
        QFile f(csvPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + logger.stored());
        QStringList expected{live::ReadingCsv::header()};
        for (const live::StampedReading &r : std::as_const(taken)) {
            if (r.stored)
                expected << live::ReadingCsv::line(r);
        }
        QCOMPARE(lines, expected);
        recording.end();
        QCOMPARE(qint64(storedReadings(path).size()), logger.stored());
    }

    // The adapter's serial number is looked up among the present ports when
    // the caller gives none (the CLI's logger, as the window), so that the
    // adapter back under another device name is found.
    void adapterFoundByItsSerialNumber()
    {
        LoopbackPorts ports;
        ports.plug(kPort, loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("101.325")));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(connectLink(link));
        LiveLogger logger(link);
        logger.setIntervalMs(100);
        logger.reconnector().setRetryMs(100);
        logger.reconnector().setPortLister([&ports] {
            QList<PortEntry> list;
            for (const QString &name : ports.names()) {
                PortEntry e;
                e.name = name;
                e.usb = true;
                e.serialNumber = QStringLiteral("A9X7");
                list << e;
            }
            return list;
        });
        QSignalSpy back(&logger, &LiveLogger::reconnected);
        logger.start();
        QCOMPARE(logger.serialNumber(), QStringLiteral("A9X7"));
        QTRY_VERIFY_WITH_TIMEOUT(logger.taken() >= 2, 5000);
        ports.unplug(kPort);
        QTRY_VERIFY_WITH_TIMEOUT(logger.isReconnecting(), 5000);
        ports.plug(QStringLiteral("/dev/ttyUSB3"), loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("99.5")));
        QTRY_COMPARE_WITH_TIMEOUT(back.size(), 1, 5000);
        QCOMPARE(logger.reconnector().portName(), QStringLiteral("/dev/ttyUSB3"));
        const qint64 before = logger.taken();
        QTRY_VERIFY_WITH_TIMEOUT(logger.taken() > before, 5000);
        logger.stop();
    }

    // Whether the gauge was away when the run ended, and the readings due
    // since the last one taken.
    void awayAtTheEnd()
    {
        LoopbackPorts ports;
        QPointer<sim::GaugeSim> sim;
        ports.plug(kPort, loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("101.325"), &sim));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(connectLink(link));
        LiveLogger logger(link);
        logger.setIntervalMs(100);
        logger.setReplyWaitMs(150);
        logger.start();
        QTRY_VERIFY_WITH_TIMEOUT(logger.taken() >= 2, 5000);
        logger.stop();
        QVERIFY(!logger.gaugeAwayAtEnd());
        QCOMPARE(logger.missedAtEnd(), 0);

        logger.start();
        QTRY_VERIFY_WITH_TIMEOUT(logger.taken() >= 2, 5000);
        sim->setSilent(true);
        QTRY_VERIFY_WITH_TIMEOUT(logger.isReconnecting(), 5000);
        const qint64 ticks = logger.ticks();
        QTRY_VERIFY_WITH_TIMEOUT(logger.ticks() >= ticks + 3, 5000);
        logger.stop();
        QVERIFY(logger.gaugeAwayAtEnd());
        QVERIFY2(logger.missedAtEnd() >= 3 + LiveLogger::kSilentReadsForLoss,
                 qPrintable(QString::number(logger.missedAtEnd())));
        QVERIFY(logger.missedAtEnd() <= logger.ticks() - logger.taken());
    }

    // A run told not to reconnect ends when the gauge is lost, and says how;
    // one with a read limit ends once that many reads have ended. Every read
    // without a reading is told, before what it leads to.
    void lossWithoutReconnect_data()
    {
        QTest::addColumn<QString>("fault"); // after the second reading
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("lossAnswer");
        QTest::addColumn<QList<int>>("unanswered");
        QTest::addColumn<int>("taken");
        const int noReply = int(DeviceLink::Answer::NoReply);
        QTest::newRow("none: the reads are done")
            << "none" << int(LiveLogger::End::ReadsDone) << noReply << QList<int>{} << 5;
        QTest::newRow("the gauge falls silent")
            << "silent" << int(LiveLogger::End::GaugeLost) << noReply << QList<int>{noReply, noReply, noReply} << 2;
        QTest::newRow("the port closed between reads")
            << "close" << int(LiveLogger::End::GaugeLost) << int(DeviceLink::Answer::WriteFailed)
            << QList<int>{int(DeviceLink::Answer::WriteFailed)} << 2;
        QTest::newRow("the port goes while a read waits")
            << "unplug on request" << int(LiveLogger::End::GaugeLost) << int(DeviceLink::Answer::PortLost)
            << QList<int>{int(DeviceLink::Answer::PortLost)} << 2;
    }
    void lossWithoutReconnect()
    {
        QFETCH(QString, fault);
        QFETCH(int, end);
        QFETCH(int, taken);
        LoopbackPorts ports;
        QPointer<sim::GaugeSim> sim;
        QPointer<LoopbackTransport> line;
        const LoopbackPorts::Attach gauge = loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("101.325"), &sim);
        ports.plug(kPort, [&](LoopbackTransport &l) {
            line = &l;
            return gauge(l);
        });
        DeviceLink link(nullptr, ports.create());
        QVERIFY(connectLink(link));
        LiveLogger logger(link);
        logger.setIntervalMs(100);
        logger.setReplyWaitMs(150);
        logger.setReconnects(false);
        logger.setReadLimit(5);
        QStringList events;
        QList<int> unanswered;
        connect(&logger, &LiveLogger::readingTaken, this, [&] {
            events << QStringLiteral("reading");
            if (logger.taken() != 2)
                return;
            if (fault == QLatin1String("silent"))
                sim->setSilent(true);
            else if (fault == QLatin1String("close"))
                link.closePort(); // no read waits now
            else if (fault == QLatin1String("unplug on request"))
                connect(line, &LoopbackTransport::hostWrote, this, [&] { ports.unplug(kPort); });
        });
        connect(&logger, &LiveLogger::readUnanswered, this, [&](DeviceLink::Answer a) {
            events << QStringLiteral("unanswered");
            unanswered << int(a);
        });
        connect(&logger, &LiveLogger::connectionLost, this, [&] { events << QStringLiteral("reconnect"); });
        QSignalSpy ended(&logger, &LiveLogger::ended);
        logger.start();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
        QCOMPARE(int(ended.first().first().value<LiveLogger::End>()), end);
        QTEST(unanswered, "unanswered");
        QCOMPARE(logger.taken(), qint64(taken));
        QCOMPARE(logger.readsEnded(), qint64(taken + unanswered.size()));
        QVERIFY(!events.contains(QStringLiteral("reconnect")));
        QVERIFY(!logger.isRunning() && !logger.isReconnecting());
        if (end == int(LiveLogger::End::GaugeLost)) {
            QTEST(int(logger.lossAnswer()), "lossAnswer");
            QVERIFY(logger.gaugeAwayAtEnd());
            QCOMPARE(events.last(), QStringLiteral("unanswered")); // told before the end
        } else {
            QVERIFY(!logger.gaugeAwayAtEnd());
        }
    }

    // With a reconnect (the default), the unanswered reads are told before
    // the reconnect they lead to.
    void unansweredBeforeTheReconnect()
    {
        LoopbackPorts ports;
        QPointer<sim::GaugeSim> sim;
        ports.plug(kPort, loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("101.325"), &sim));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(connectLink(link));
        LiveLogger logger(link);
        logger.setIntervalMs(100);
        logger.setReplyWaitMs(150);
        QStringList events;
        connect(&logger, &LiveLogger::readingTaken, this, [&] {
            if (events.isEmpty())
                sim->setSilent(true);
            events << QStringLiteral("reading");
        });
        connect(&logger, &LiveLogger::readUnanswered, this, [&] { events << QStringLiteral("unanswered"); });
        connect(&logger, &LiveLogger::connectionLost, this, [&] { events << QStringLiteral("lost"); });
        logger.start();
        QTRY_VERIFY_WITH_TIMEOUT(logger.isReconnecting(), 10000);
        QCOMPARE(events, (QStringList{"reading", "unanswered", "unanswered", "unanswered", "lost"}));
        QVERIFY(logger.isRunning());
        logger.stop();
    }

    // A held schedule sends nothing: its ticks are skipped until it is let go.
    void heldScheduleSendsNothing()
    {
        LoopbackPorts ports;
        QPointer<sim::GaugeSim> sim;
        ports.plug(kPort, loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("101.325"), &sim));
        DeviceLink link(nullptr, ports.create());
        QVERIFY(connectLink(link));
        LiveLogger logger(link);
        logger.setIntervalMs(100);
        connect(&logger, &LiveLogger::readingTaken, this, [&] {
            if (logger.taken() == 1)
                logger.setHeld(true);
        });
        logger.start();
        QTRY_VERIFY_WITH_TIMEOUT(logger.isHeld(), 5000);
        const qint64 ticks = logger.ticks();
        const qint64 skipped = logger.skippedBusy();
        QTRY_VERIFY_WITH_TIMEOUT(logger.ticks() >= ticks + 3, 10000);
        QCOMPARE(logger.taken(), 1);
        QCOMPARE(logger.skippedBusy(), skipped + (logger.ticks() - ticks));
        QTRY_COMPARE_WITH_TIMEOUT(link.counters().bytesOut, sim->received().size(), 5000);
        QCOMPARE(sim->received().count("1:R:MRMD:0:0"), 1);
        logger.setHeld(false);
        QTRY_VERIFY_WITH_TIMEOUT(logger.taken() >= 3, 10000);
        logger.stop();
    }

    // A CSV line per reading: the time with milliseconds, the reading as the
    // recording stores it (the gauge's value and unit, not the display's
    // rounding or unit), the signal as the gauge sent it, quoted where a
    // text holds a separator.
    void csvLines_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("shownUnit");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("storedUnit");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<QString>("signalText");
        QTest::addColumn<QString>("line");
        QTest::newRow("shown in MPa, stored in kPa") << "0.1013"
                                                     << "MPa" << 101.325 << "kPa" << false << ""
                                                     << "2026-03-04 05:06:07.089,101.325,kPa,,";
        QTest::newRow("shown rounded, stored whole") << "101.33"
                                                     << "kPa" << 101.325 << "kPa" << false << ""
                                                     << "2026-03-04 05:06:07.089,101.325,kPa,,";
        QTest::newRow("signal gauge") << "1.500"
                                      << "kPa" << 1.5 << "kPa" << true << "4.012"
                                      << "2026-03-04 05:06:07.089,1.5,kPa,4.012,mA";
        QTest::newRow("another unit") << "14.6959"
                                      << "psi" << 14.6959 << "psi" << false << ""
                                      << "2026-03-04 05:06:07.089,14.6959,psi,,";
        QTest::newRow("decimal comma quoted") << "1,500"
                                              << "kPa" << 1.5 << "kPa" << true << "4,012"
                                              << "2026-03-04 05:06:07.089,1.5,kPa,\"4,012\",mA";
    }
    void csvLines()
    {
        QFETCH(QString, shown);
        QFETCH(QString, shownUnit);
        QFETCH(double, stored);
        QFETCH(QString, storedUnit);
        QFETCH(bool, signal);
        QFETCH(QString, signalText);
        QFETCH(QString, line);
        live::StampedReading r;
        r.time = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
        r.shown.ok = true;
        r.shown.pressureText = shown;
        r.shown.unit = shownUnit;
        r.gaugeValue = stored;
        r.gaugeUnit = storedUnit;
        r.shown.signalText = signalText;
        r.shown.signalUnit = QStringLiteral("mA");
        r.signal = signal;
        QCOMPARE(live::ReadingCsv::line(r), line);

        // Appended to an existing file below its header, never over it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.csv"));
        for (int run = 0; run < 2; ++run) {
            live::ReadingCsv csv;
            QVERIFY(csv.open(path));
            QVERIFY(csv.append(r));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString all = QString::fromUtf8(f.readAll());
        QCOMPARE(all, live::ReadingCsv::header() + QStringLiteral("\r\n") + line + QStringLiteral("\r\n") + line +
                          QStringLiteral("\r\n"));
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildMark))
        return recordUntilKilled(argc, argv);
    QCoreApplication app(argc, argv);
    TstLiveLogger t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_livelogger.moc"
