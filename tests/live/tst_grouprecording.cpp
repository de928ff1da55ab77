// Recording three simulated gauges at once as one group: each gauge's
// readings stored under the group as its own download (counts and spans as
// its schedule took them, values from its own gauge), a silent gauge left
// out at the start; one gauge's cable pulled mid-recording while the
// others keep their schedule and the pulled one comes back; and a hold
// test over the group where one gauge leaks, the group failing and naming
// it, each outcome in the notes.
#include "../testseed.h"
#include "analysis/HoldTest.h"
#include "archive/Archive.h"
#include "archive/ReadingSeries.h"
#include "convert/PressureFactors.h"
#include "device/GaugeBench.h"
#include "device/LoopbackPorts.h"
#include "live/GroupHoldTest.h"
#include "live/GroupRecording.h"
#include "sim/SimGauges.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace yltx;
using live::GroupHoldTest;
using live::GroupRecording;

Q_DECLARE_METATYPE(QList<yltx::HoldCriterion>)

namespace {

// Three (or n) simulated gauges on in-process ports g1.., a bench that
// connects them and an archive file to record into.
struct Rig
{
    QTemporaryDir dir;
    LoopbackPorts ports;
    std::unique_ptr<sim::SimGauges> sims;
    GaugeBench bench;
    Archive archive;

    bool start(const QStringList &simArgs, int n = 3)
    {
        QString error;
        const auto options = sim::SimGauges::parse(
            QStringList{"--gauges", QString::number(n), "--quiet", "--seed", QString::number(test::testSeed())} +
                simArgs,
            &error);
        if (!options) {
            qWarning().noquote() << error;
            return false;
        }
        sims = std::make_unique<sim::SimGauges>(*options);
        QStringList names;
        QList<GaugeBench::Gauge> gauges;
        for (int i = 1; i <= n; ++i) {
            names << QStringLiteral("g%1").arg(i);
            gauges.append({names.last(), {}});
        }
        const QString db = dir.filePath(QStringLiteral("bb.db"));
        if (!sims->plugInto(ports, names, &error) || !Archive::initialize(db, &error) || !archive.open(db, &error)) {
            qWarning().noquote() << error;
            return false;
        }
        bench.setTransportFactory([this](QObject *p) { return ports.create(p); });
        bench.setPortLister([] { return QList<PortEntry>{}; });
        bench.setDeadlineMs(1000);
        bench.setGauges(gauges);
        QSignalSpy settled(&bench, &GaugeBench::settled);
        bench.connectAll();
        return settled.wait(20000) || settled.size() == 1;
    }
};

HoldCriterion kpa(double value)
{
    HoldCriterion c;
    c.value = value;
    c.unit = pressureUnitBySymbol(QStringLiteral("kPa"));
    return c;
}

} // namespace

class TstGroupRecording : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three gauges, the second silent: the group holds the two that answer,
    // at their places; each stored exactly what its schedule took, from its
    // own gauge, within the group's span; every end is stored.
    void groupOfTheConnectedGauges()
    {
        Rig rig;
        QVERIFY(rig.start({"--gauge", "1", "--programme", "set 111", "--model", "KV1111", "--gauge", "2", "--silent",
                           "--gauge", "3", "--programme", "set 333", "--range", "0:2500"}));
        QCOMPARE(rig.bench.connected(), (QList<qsizetype>{0, 2}));
        GroupRecording rec(rig.archive, rig.bench);
        live::GroupRecordingRequest request;
        request.name = QStringLiteral("管线试压");
        request.notes.site = QStringLiteral("K12");
        request.intervalMs = 100;
        QString error;
        QVERIFY2(rec.start(request, &error), qPrintable(error));
        QCOMPARE(rec.memberCount(), 2);
        QCOMPARE(rec.gaugeOf(1), qsizetype(2));
        QTRY_VERIFY_WITH_TIMEOUT(rec.logger(0).stored() >= 8 && rec.logger(1).stored() >= 8, 30000);
        QSignalSpy ended(&rec, &GroupRecording::ended);
        rec.stop();
        QVERIFY(ended.size() == 1 || ended.wait(10000));
        QVERIFY(!rec.isRunning());
        QVERIFY2(rec.endError().isEmpty(), qPrintable(rec.endError()));

        DownloadGroup g;
        QVERIFY(rig.archive.group(rec.groupId(), &g));
        QCOMPARE(g.name, QStringLiteral("管线试压"));
        QCOMPARE(g.notes.site, QStringLiteral("K12"));
        QVERIFY(g.ended.isValid() && g.started <= g.ended);
        QCOMPARE(g.members.size(), 2);
        const QList<live::GroupMemberOutcome> outcomes = rec.outcomes();
        // Stored as each gauge answers them (kPa), whatever unit its
        // display shows for its range.
        const double expected[] = {111, 333};
        for (qsizetype m = 0; m < 2; ++m) {
            QCOMPARE(g.members[m].seq, int(rec.gaugeOf(m)));
            const qint64 id = g.members[m].downloadId;
            QCOMPARE(id, rec.recording(m).downloadId());
            DownloadDetails d;
            QVERIFY(rig.archive.details(id, &d));
            QCOMPARE(d.source.kind, DownloadKind::Live);
            QCOMPARE(d.source.port, QStringLiteral("g%1").arg(rec.gaugeOf(m) + 1));
            QCOMPARE(d.source.model, m == 0 ? QStringLiteral("KV1111") : QStringLiteral("KV3640"));
            QCOMPARE(d.source.rangeHigh, m == 0 ? QStringLiteral("1600") : QStringLiteral("2500"));
            QCOMPARE(d.notes.site, QStringLiteral("K12"));
            QVERIFY(d.source.ended.isValid());
            // Exactly what the schedule stored, each its own gauge's value.
            const QList<Reading> rows = rig.archive.readings(id);
            QCOMPARE(qint64(rows.size()), rec.logger(m).stored());
            QCOMPARE(d.readings, qint64(rows.size()));
            QCOMPARE(outcomes[m].stored, qint64(rows.size()));
            QCOMPARE(outcomes[m].how, live::LiveLogger::End::Stopped);
            for (const Reading &r : rows) {
                QCOMPARE(r.pressure, expected[m]);
                QCOMPARE(r.unit, QStringLiteral("kPa"));
            }
            // The span: its first and last reading, inside the group's.
            QCOMPARE(d.firstReading, rows.first().time);
            QCOMPARE(d.lastReading, rows.last().time);
            QVERIFY(d.firstReading >= g.started.addSecs(-1) && d.lastReading <= g.ended.addSecs(1));
        }
    }

    // A group recording dropped while it runs (its window closed) still
    // stores every member's end and the group's.
    void droppedWhileRunningStoresEveryEnd()
    {
        Rig rig;
        QVERIFY(rig.start({"--programme", "set 500"}, 2));
        qint64 group = 0;
        QList<qint64> members;
        {
            GroupRecording rec(rig.archive, rig.bench);
            live::GroupRecordingRequest request;
            request.intervalMs = 100;
            QVERIFY(rec.start(request));
            QTRY_VERIFY_WITH_TIMEOUT(rec.logger(0).stored() >= 2 && rec.logger(1).stored() >= 2, 30000);
            group = rec.groupId();
            members = {rec.recording(0).downloadId(), rec.recording(1).downloadId()};
        }
        DownloadGroup g;
        QVERIFY(rig.archive.group(group, &g));
        QVERIFY(g.ended.isValid());
        for (const qint64 id : members) {
            DownloadDetails d;
            QVERIFY(rig.archive.details(id, &d));
            QVERIFY(d.source.ended.isValid());
            QCOMPARE(d.readings, qint64(rig.archive.readings(id).size()));
        }
    }

    // One gauge's cable pulled mid-recording: the other two keep their
    // schedule (their ticks and readings go on while it is away, with no
    // tick lost to it), the pulled one stores nothing in its gap and,
    // plugged back, is got back and records again.
    void pulledCableDelaysNobody()
    {
        Rig rig;
        QVERIFY(rig.start({"--programme", "set 500"}));
        QCOMPARE(rig.bench.connected().size(), 3);
        GroupRecording rec(rig.archive, rig.bench);
        rec.setRetryMs(100);
        live::GroupRecordingRequest request;
        request.intervalMs = 100;
        QVERIFY(rec.start(request));
        QSignalSpy lost(&rec, &GroupRecording::memberLost);
        QSignalSpy back(&rec, &GroupRecording::memberReconnected);
        QTRY_VERIFY_WITH_TIMEOUT(rec.logger(1).stored() >= 5, 30000);

        rig.sims->pull(1);
        QVERIFY(lost.wait(10000) || lost.size() == 1);
        QCOMPARE(lost.first().first().value<qsizetype>(), qsizetype(1));
        QTRY_COMPARE_WITH_TIMEOUT(rig.bench.state(1), GaugeBench::State::Reconnecting, 10000);
        const qint64 storedAtLoss = rec.logger(1).stored();
        const qint64 ticks0 = rec.logger(0).ticks();
        const qint64 ticks2 = rec.logger(2).ticks();
        const qint64 stored0 = rec.logger(0).stored();
        // While it is away the others go on, tick after tick.
        QTRY_VERIFY_WITH_TIMEOUT(rec.logger(0).ticks() >= ticks0 + 15 && rec.logger(2).ticks() >= ticks2 + 15, 60000);
        QVERIFY(rec.logger(0).stored() > stored0);
        QVERIFY(rec.logger(1).isReconnecting());
        QVERIFY(rec.logger(1).skippedInGap() > 0);
        QCOMPARE(rec.logger(1).stored(), storedAtLoss);
        for (const qsizetype m : {0, 2}) {
            QCOMPARE(rec.logger(m).skippedInGap(), qint64(0));
            QCOMPARE(rec.logger(m).unanswered(), qint64(0));
        }
        const QDateTime gapEnd = QDateTime::currentDateTime();

        rig.sims->plugBack(1);
        QVERIFY(back.wait(20000) || back.size() == 1);
        QCOMPARE(rig.bench.state(1), GaugeBench::State::Connected);
        QTRY_VERIFY_WITH_TIMEOUT(rec.logger(1).stored() >= storedAtLoss + 5, 30000);
        QSignalSpy ended(&rec, &GroupRecording::ended);
        rec.stop();
        QVERIFY(ended.size() == 1 || ended.wait(10000));
        // In the archive: the pulled gauge's readings break off for its gap.
        const QList<Reading> rows = rig.archive.readings(rec.recording(1).downloadId());
        QCOMPARE(qint64(rows.size()), rec.logger(1).stored());
        qint64 widest = 0;
        for (qsizetype i = 1; i < rows.size(); ++i)
            widest = std::max(widest, rows[i - 1].time.msecsTo(rows[i].time));
        QVERIFY2(widest >= 1500, qPrintable(QString::number(widest)));
        QVERIFY(rows.last().time > gapEnd);
        for (const live::GroupMemberOutcome &o : rec.outcomes())
            QCOMPARE(o.how, live::LiveLogger::End::Stopped);
    }

    // A hold test over the group: each gauge judged on its own readings;
    // the second gauge leaks (its programme drifts down), so the group
    // fails and names it, unless it has a criterion of its own that its
    // leak keeps. Every outcome goes into the notes.
    void holdTestAcrossGauges_data()
    {
        QTest::addColumn<QList<HoldCriterion>>("criteria");
        QTest::addColumn<QList<qsizetype>>("failing");
        QTest::newRow("one criterion for all") << QList<HoldCriterion>{kpa(0.5)} << QList<qsizetype>{1};
        QTest::newRow("each its own") << QList<HoldCriterion>{kpa(0.5), kpa(50), kpa(0.5)} << QList<qsizetype>{};
    }
    void holdTestAcrossGauges()
    {
        QFETCH(QList<HoldCriterion>, criteria);
        QFETCH(QList<qsizetype>, failing);
        Rig rig;
        // Shown in kPa; 60 kPa a minute: about 3 kPa over the test's 3 seconds.
        QVERIFY(rig.start(
            {"--range", "0:100", "--programme", "set 50", "--gauge", "2", "--programme", "set 50; drift -60"}));
        GroupRecording rec(rig.archive, rig.bench);
        live::GroupRecordingRequest request;
        request.intervalMs = 100;
        QVERIFY(rec.start(request));
        QTRY_VERIFY_WITH_TIMEOUT(
            rec.logger(0).stored() >= 2 && rec.logger(1).stored() >= 2 && rec.logger(2).stored() >= 2, 30000);
        GroupHoldTest test(rec);
        QString error;
        QVERIFY(!test.start({kpa(1), kpa(1)}, 3000, 0, &error)); // neither one nor three criteria
        QVERIFY(!error.isEmpty());
        QVERIFY2(test.start(criteria, 3000, 0, &error), qPrintable(error));
        QSignalSpy finished(&test, &GroupHoldTest::finished);
        QVERIFY(finished.wait(30000) || finished.size() == 1);
        QCOMPARE(test.failing(), failing);
        QCOMPARE(test.verdict(), failing.isEmpty() ? GroupHoldTest::Verdict::Passed : GroupHoldTest::Verdict::Failed);
        for (qsizetype m = 0; m < 3; ++m) {
            QCOMPARE(test.member(m).state(), live::LiveHoldTest::State::Finished);
            QVERIFY(test.member(m).result().ok);
            QVERIFY(test.member(m).result().count >= 5);
            QCOMPARE(test.member(m).result().unit, QStringLiteral("kPa"));
        }
        QVERIFY(test.member(1).result().drop > 1.5);
        QVERIFY(std::abs(test.member(0).result().drop) < 0.001);
        const QString summary = test.summary();
        if (failing.isEmpty())
            QVERIFY2(summary.contains(QStringLiteral("全部合格")), qPrintable(summary));
        else
            QVERIFY2(summary.contains(QStringLiteral("不合格")) && summary.contains(QStringLiteral("仪表 2（g2）")) &&
                         !summary.contains(QStringLiteral("仪表 1")) && !summary.contains(QStringLiteral("仪表 3")),
                     qPrintable(summary));
        // The failing gauge's figures as its own outcome writes them.
        if (!failing.isEmpty()) {
            const HoldFigureTexts f = holdFigureTexts(test.member(1).result());
            const QString figures = QStringLiteral("压降 %1 kPa，允许 %2 kPa").arg(f.drop, f.allowedDrop);
            QVERIFY2(summary.contains(figures), qPrintable(summary + u'\n' + figures));
        }
        QVERIFY2(test.noteErrors().isEmpty(), qPrintable(test.noteErrors().join(u'\n')));

        // The notes: each member's outcome in its download's, the group's in the group's.
        DownloadGroup g;
        QVERIFY(rig.archive.group(rec.groupId(), &g));
        QCOMPARE(g.notes.note, summary);
        for (qsizetype m = 0; m < 3; ++m) {
            DownloadDetails d;
            QVERIFY(rig.archive.details(rec.recording(m).downloadId(), &d));
            QCOMPARE(d.notes.note, test.member(m).summary());
            QVERIFY(d.notes.note.contains(m == 1 && !failing.isEmpty() ? QStringLiteral("不合格")
                                                                       : QStringLiteral("合格")));
        }
        rec.stop();
    }

    // The group recording ending under a running hold test cuts each
    // gauge's test short; the group fails and every gauge is named.
    void recordingEndedUnderAHoldTest()
    {
        Rig rig;
        QVERIFY(rig.start({"--programme", "set 500"}, 2));
        GroupRecording rec(rig.archive, rig.bench);
        live::GroupRecordingRequest request;
        request.intervalMs = 100;
        QVERIFY(rec.start(request));
        GroupHoldTest test(rec);
        QVERIFY(test.start({kpa(1)}, 600000, 0));
        QSignalSpy finished(&test, &GroupHoldTest::finished);
        rec.stop();
        QVERIFY(finished.size() == 1 || finished.wait(10000));
        QCOMPARE(test.verdict(), GroupHoldTest::Verdict::Failed);
        QCOMPARE(test.failing(), (QList<qsizetype>{0, 1}));
        QCOMPARE(test.member(0).state(), live::LiveHoldTest::State::Aborted);
        QVERIFY2(test.summary().contains(QStringLiteral("仪表 1（g1）")) &&
                     test.summary().contains(QStringLiteral("仪表 2（g2）")),
                 qPrintable(test.summary()));
    }
};

QTEST_GUILESS_MAIN(TstGroupRecording)
#include "tst_grouprecording.moc"
