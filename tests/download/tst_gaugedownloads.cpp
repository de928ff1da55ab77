// The downloads of three simulated gauges: all at once (each on its own
// line, the transfers overlapping) and one after the other, each stored as
// its own download exactly as its gauge holds it (reading for reading,
// against the records the test gave each simulator); one gauge that stops
// sending named with its port while the others complete; the repeated
// readings told per gauge when they are downloaded again.
#include "../testseed.h"
#include "archive/Archive.h"
#include "device/GaugeBench.h"
#include "device/LoopbackPorts.h"
#include "download/GaugeDownloads.h"
#include "sim/SimGauges.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <random>

using namespace yltx;

Q_DECLARE_METATYPE(yltx::GaugeDownloads::Order)

namespace {

// A record as the test gives it to a simulator, and what it must be stored as.
struct Given
{
    QDateTime time;
    qint64 value = 0; // with `decimals` decimals
    int decimals = 3;
    int tempTenths = 0;
    qint64 signal = 0; // mA with 3 decimals
};

// n records drawn from the seed: times 30 s apart from a day of gauge k's own.
QList<Given> drawRecords(int k, int n)
{
    std::mt19937_64 rng(test::testSeed() + quint64(k));
    QList<Given> out;
    const QDateTime first(QDate(2024, 6, k), QTime(8, 0));
    for (int i = 0; i < n; ++i) {
        Given g;
        g.time = first.addSecs(30 * i);
        g.decimals = int(rng() % 4);
        g.value = qint64(rng() % 2000000);
        g.tempTenths = int(rng() % 600);
        g.signal = 4000 + qint64(rng() % 16000);
        out.append(g);
    }
    return out;
}

// The records as yltx-sim --records reads them (the text gauge's unit 1 is
// kPa as the block gauge's 0 is).
bool writeRecords(const QString &path, const QList<Given> &records, bool signal)
{
    QJsonArray a;
    for (const Given &g : records) {
        QJsonObject o;
        o.insert(QStringLiteral("time"), g.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        o.insert(QStringLiteral("value"), g.value);
        o.insert(QStringLiteral("decimals"), g.decimals);
        o.insert(QStringLiteral("unit"), signal ? 1 : 0);
        o.insert(QStringLiteral("temp_tenths"), g.tempTenths);
        o.insert(QStringLiteral("signal"), g.signal);
        a.append(o);
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(a).toJson()) > 0;
}

// Whether the download holds exactly the records given, in order.
bool holdsExactly(const QList<Reading> &rows, const QList<Given> &given, bool signal, QString *why)
{
    if (rows.size() != given.size()) {
        *why = QStringLiteral("%1 readings stored, %2 given").arg(rows.size()).arg(given.size());
        return false;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Reading &r = rows[i];
        const Given &g = given[i];
        const double pressure = double(g.value) / std::pow(10.0, g.decimals);
        const bool same = r.time == g.time && std::abs(r.pressure - pressure) < 1e-9 && r.unit == u"kPa" &&
                          (signal ? std::abs(r.signal.toDouble() - g.signal / 1000.0) < 1e-9 && r.signalUnit == u"mA"
                                  : std::abs(r.temperature.toDouble() - g.tempTenths / 10.0) < 1e-9);
        if (!same) {
            *why = QStringLiteral("reading %1: %2 %3 %4 %5 %6, given %7 %8 (%9 decimals)")
                       .arg(i + 1)
                       .arg(r.time.toString(Qt::ISODate))
                       .arg(r.pressure, 0, 'g', 12)
                       .arg(r.unit, r.signal, r.temperature, g.time.toString(Qt::ISODate))
                       .arg(g.value)
                       .arg(g.decimals);
            return false;
        }
    }
    return true;
}

} // namespace

class TstGaugeDownloads : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_n = 0;

    // Three gauges on ports g1..g3: a block gauge of 30 records, a signal
    // gauge of 12 text records, a block gauge of 200 records, each its own
    // model, at 9600 baud so that transfers overlap; extra simulator
    // arguments of a gauge in `extra` (by its number from 1).
    struct Bench
    {
        LoopbackPorts ports;
        std::unique_ptr<sim::SimGauges> sims;
        GaugeBench bench;
        Archive archive;
        QList<QList<Given>> given;
        const QList<bool> signal{false, true, false};
    };
    bool setUp(Bench &b, const QHash<int, QStringList> &extra = {})
    {
        const QString dir = m_dir.filePath(QString::number(++m_n));
        QDir().mkpath(dir);
        QStringList args{"--gauges", "3", "--quiet", "--baud", "9600", "--seed", QString::number(test::testSeed())};
        const int counts[] = {30, 12, 200};
        for (int k = 1; k <= 3; ++k) {
            b.given << drawRecords(k, counts[k - 1]);
            const QString file = QStringLiteral("%1/records%2.json").arg(dir).arg(k);
            if (!writeRecords(file, b.given.last(), b.signal[k - 1]))
                return false;
            args << "--gauge" << QString::number(k) << "--records" << file << "--model"
                 << (b.signal[k - 1] ? QStringLiteral("KV5100") : QStringLiteral("KV36%1").arg(k));
            if (b.signal[k - 1])
                args << "--signal";
            args << extra.value(k);
        }
        qInfo("yltx-sim %s", qPrintable(args.join(u' ')));
        QString error;
        const auto options = sim::SimGauges::parse(args, &error);
        if (!options) {
            qWarning().noquote() << error;
            return false;
        }
        b.sims = std::make_unique<sim::SimGauges>(*options);
        const QString db = dir + QStringLiteral("/bb.db");
        if (!b.sims->plugInto(b.ports, {"g1", "g2", "g3"}, &error) || !Archive::initialize(db, &error) ||
            !b.archive.open(db, &error)) {
            qWarning().noquote() << error;
            return false;
        }
        b.bench.setTransportFactory([&b](QObject *p) { return b.ports.create(p); });
        b.bench.setPortLister([] { return QList<PortEntry>{}; });
        b.bench.setGauges({{"g1", {}}, {"g2", {}}, {"g3", {}}});
        QSignalSpy settled(&b.bench, &GaugeBench::settled);
        b.bench.connectAll();
        return (settled.wait(20000) || settled.size() == 1) && b.bench.connected().size() == 3;
    }

private Q_SLOTS:
    void storedExactly_data()
    {
        QTest::addColumn<GaugeDownloads::Order>("order");
        QTest::newRow("all at once") << GaugeDownloads::Order::AtOnce;
        QTest::newRow("one after the other") << GaugeDownloads::Order::OneAfterAnother;
    }
    void storedExactly()
    {
        QFETCH(GaugeDownloads::Order, order);
        Bench b;
        QVERIFY(setUp(b));
        GaugeDownloads downloads(b.bench, b.archive);
        downloads.setOrder(order);
        DownloadNotes notes;
        notes.site = QStringLiteral("现场 3");
        downloads.setNotes(notes);
        QStringList events;
        QHash<qsizetype, int> progress;
        connect(&downloads, &GaugeDownloads::gaugeStarted, this,
                [&](qsizetype g) { events << QStringLiteral("started %1").arg(g + 1); });
        connect(&downloads, &GaugeDownloads::gaugeStored, this,
                [&](qsizetype g) { events << QStringLiteral("stored %1").arg(g + 1); });
        connect(&downloads, &GaugeDownloads::gaugeProgress, this,
                [&](qsizetype g, int position) { progress[g] = std::max(progress.value(g), position); });
        QSignalSpy finished(&downloads, &GaugeDownloads::finished);
        QString error;
        QVERIFY2(downloads.start(&error), qPrintable(error));
        QVERIFY(finished.wait(120000) || finished.size() == 1);
        QCOMPARE(downloads.failedCount(), 0);
        if (order == GaugeDownloads::Order::AtOnce) {
            // Every transfer began before the first one ended: they ran together.
            QCOMPARE(events.mid(0, 3), (QStringList{"started 1", "started 2", "started 3"}));
        } else {
            QCOMPARE(events, (QStringList{"started 1", "stored 1", "started 2", "stored 2", "started 3", "stored 3"}));
        }
        for (qsizetype g = 0; g < 3; ++g) {
            const GaugeDownloadOutcome &o = downloads.outcomes()[g];
            QCOMPARE(o.gauge, g);
            QCOMPARE(o.result, GaugeDownloadOutcome::Result::Stored);
            QCOMPARE(o.port, QStringLiteral("g%1").arg(g + 1));
            QCOMPARE(o.stored, int(b.given[g].size()));
            QVERIFY(o.leftOut.isEmpty());
            QVERIFY(o.duplicatesError.isEmpty());
            QCOMPARE(o.duplicates.repeated, 0);
            QString why;
            QVERIFY2(holdsExactly(b.archive.readings(o.downloadId), b.given[g], b.signal[g], &why),
                     qPrintable(QStringLiteral("gauge %1: %2").arg(g + 1).arg(why)));
            DownloadDetails d;
            QVERIFY(b.archive.details(o.downloadId, &d));
            QCOMPARE(d.source.port, o.port);
            QCOMPARE(d.source.kind, b.signal[g] ? DownloadKind::TextRecord : DownloadKind::Block);
            QCOMPARE(d.source.model, b.signal[g] ? QStringLiteral("KV5100") : QStringLiteral("KV36%1").arg(g + 1));
            QCOMPARE(d.notes.site, QStringLiteral("现场 3"));
            QVERIFY(progress.value(g) > 0);
        }
        QCOMPARE(b.archive.listDownloads().size(), 3);
    }

    // The first gauge goes silent once connected: told as soon as its wait
    // for data is over, with its port, nothing of it stored; the others go
    // on after that and complete.
    void oneFailsTheOthersComplete()
    {
        Bench b;
        QVERIFY(setUp(b, {{1, {"--silent-after", "3"}}}));
        GaugeDownloads downloads(b.bench, b.archive);
        BlockDownload::Timings t;
        t.firstBlockMs = 1500;
        downloads.setBlockTimings(t);
        QStringList events;
        connect(&downloads, &GaugeDownloads::gaugeFailed, this, [&](qsizetype g, const QString &port) {
            events << QStringLiteral("failed %1 %2").arg(g + 1).arg(port);
        });
        connect(&downloads, &GaugeDownloads::gaugeStored, this,
                [&](qsizetype g) { events << QStringLiteral("stored %1").arg(g + 1); });
        QSignalSpy finished(&downloads, &GaugeDownloads::finished);
        QVERIFY(downloads.start());
        QVERIFY(finished.wait(120000) || finished.size() == 1);
        QCOMPARE(downloads.failedCount(), 1);
        QCOMPARE(events.count(QStringLiteral("failed 1 g1")), 1);
        // The long transfer of the third gauge went on after the failure.
        QVERIFY2(events.indexOf(QStringLiteral("failed 1 g1")) < events.indexOf(QStringLiteral("stored 3")),
                 qPrintable(events.join(QStringLiteral(", "))));
        const GaugeDownloadOutcome &bad = downloads.outcomes()[0];
        QCOMPARE(bad.result, GaugeDownloadOutcome::Result::Failed);
        QCOMPARE(bad.downloadId, qint64(0));
        QVERIFY2(bad.error.contains(QStringLiteral("g1")) && bad.error.contains(QStringLiteral("没有发送数据")),
                 qPrintable(bad.error));
        for (const qsizetype g : {1, 2}) {
            const GaugeDownloadOutcome &o = downloads.outcomes()[g];
            QCOMPARE(o.result, GaugeDownloadOutcome::Result::Stored);
            QString why;
            QVERIFY2(holdsExactly(b.archive.readings(o.downloadId), b.given[g], b.signal[g], &why), qPrintable(why));
        }
        QCOMPARE(b.archive.listDownloads().size(), 2);
    }

    // Downloaded again, each gauge's download is told as repeating its own
    // earlier one (not another gauge's).
    void repeatedReadingsPerGauge()
    {
        Bench b;
        QVERIFY(setUp(b));
        QList<qint64> first;
        for (int run = 0; run < 2; ++run) {
            GaugeDownloads downloads(b.bench, b.archive);
            QSignalSpy finished(&downloads, &GaugeDownloads::finished);
            QVERIFY(downloads.start());
            QVERIFY(finished.wait(120000) || finished.size() == 1);
            QCOMPARE(downloads.failedCount(), 0);
            for (qsizetype g = 0; g < 3; ++g) {
                const GaugeDownloadOutcome &o = downloads.outcomes()[g];
                if (run == 0) {
                    QCOMPARE(o.duplicates.repeated, 0);
                    first << o.downloadId;
                    continue;
                }
                QVERIFY(o.duplicates.whole());
                QCOMPARE(o.duplicates.repeated, int(b.given[g].size()));
                QCOMPARE(o.duplicates.holders.size(), 1);
                QCOMPARE(o.duplicates.holders.first().id, first[g]);
            }
        }
    }

    // Nothing to download from, or nowhere to store it: refused before a
    // gauge is asked for anything.
    void refusedBeforeAnythingIsSent()
    {
        Bench b;
        QVERIFY(setUp(b));
        b.bench.disconnectAll();
        GaugeDownloads none(b.bench, b.archive);
        QString error;
        QVERIFY(!none.start(&error));
        QVERIFY2(error.contains(QStringLiteral("没有已连接的仪表")), qPrintable(error));
        b.bench.connectAll();
        QTRY_COMPARE_WITH_TIMEOUT(b.bench.connected().size(), qsizetype(3), 20000);
        const QByteArray heard = b.sims->gauge(0).received();
        Archive readOnly(QStringLiteral("read-only"));
        QVERIFY(readOnly.open(b.archive.path(), nullptr, Archive::OpenMode::Inspect));
        GaugeDownloads nowhere(b.bench, readOnly);
        QVERIFY(!nowhere.start(&error));
        QVERIFY(!error.isEmpty());
        QTest::qWait(0);
        QCOMPARE(b.sims->gauge(0).received(), heard);
    }
};

QTEST_GUILESS_MAIN(TstGaugeDownloads)
#include "tst_gaugedownloads.moc"
