// Calibrations in the archive, on both engines (an SQLite file and a
// database on a throwaway PostgreSQL server, tests/pgserver.h): a whole
// calibration stored and read back equal field for field, a failed one
// stored as the record it is, one without a verdict refused; certificate
// numbers in sequence per period and unique when two programs store at once;
// a store that fails half-way leaves nothing; the instrument register with
// its due filters on fixed dates, its count of gauges overdue and its
// spreadsheet; the standards' accuracy kept per gauge; an older archive
// (versions 0, 1, 2) upgraded and then keeping calibrations; and copies
// between archives carrying calibrations whole, refusing and naming one that
// cannot be read whole or whose number is taken.
#include "../englishmessages.h"
#include "../pgserver.h"
#include "../testutil.h"
#include "calibrationsamples.h"
#include "lockwait.h"
#include "rawstatements.h"

#include "archive/Archive.h"
#include "archive/ArchiveCopy.h"
#include "archive/ArchiveLocation.h"
#include "archive/InstrumentRegisterModel.h"
#include "base/HeaderRoles.h"
#include "export/Spreadsheet.h"

#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <atomic>
#include <thread>

using namespace yltx;
using namespace yltx::test;

namespace {

const QString kSqlite = QStringLiteral("sqlite");
const QString kServer = QStringLiteral("postgresql");
const QString kPattern = QStringLiteral("YL-{yyyy}-{seq:4}");

enum class Sample
{
    Pointer,
    Digital,
    Transmitter
};

Calibration sample(Sample s)
{
    switch (s) {
    case Sample::Pointer:
        return pointerCalibration();
    case Sample::Digital:
        return digitalCalibration();
    case Sample::Transmitter:
        return transmitterCalibration();
    }
    return {};
}

// What the archive must say of the calibration it stored, judged here by the
// calibration core itself.
void expectJudged(const StoredCalibration &s, const Calibration &c)
{
    const RunResult r = c.judge(c.asLeft ? RunKind::AsLeft : RunKind::AsFound);
    QCOMPARE(s.verdict, r.verdict);
    QCOMPARE(s.failure.has_value(), r.verdict == Verdict::Fail);
    if (s.failure) {
        QCOMPARE(s.failure->criterion, r.decisive->criterion);
        QCOMPARE(s.failure->step, r.decisive->step);
        QCOMPARE(s.failure->pressure, r.decisive->pressure);
        QCOMPARE(s.failure->value, r.decisive->value);
        QCOMPARE(s.failure->limit, r.decisive->limit);
        QCOMPARE(s.failure->ratio, r.decisive->ratio);
    }
    QCOMPARE(s.dueDate, dueDate(c.calibratedOn, c.dueMonths));
}

} // namespace

Q_DECLARE_METATYPE(Sample)

class TstCalibrationArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;

    static PgServer &pg() { return PgServer::instance(); }

    QString newArchive(const QString &engine)
    {
        QString error;
        QString where;
        if (engine == kSqlite) {
            where = m_dir.filePath(QStringLiteral("c%1.db").arg(++m_n));
            if (!Archive::initialize(where, &error))
                where.clear();
        } else {
            where = pg().newArchive(&error);
        }
        if (where.isEmpty())
            qWarning().noquote() << error;
        return where;
    }

    // Runs statements on the archive through a connection of its own.
    static bool raw(const QString &where, const QStringList &statements)
    {
        return test::runRawStatements(where, statements);
    }

    static qint64 count(const Archive &a, const QString &table)
    {
        QSqlQuery q(a.database());
        return q.exec(QStringLiteral("select count(*) from %1").arg(table)) && q.next() ? q.value(0).toLongLong() : -1;
    }

    static void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << kSqlite;
        QTest::newRow("postgresql") << kServer;
    }

    // A trigger that fails one insert into `table` (when `condition` holds
    // of the new row) with `message`, in the engine's own way.
    static QStringList failingInsert(const QString &engine, const QString &table, const QString &condition,
                                     const QString &message)
    {
        if (engine == kSqlite)
            return {QStringLiteral("create trigger fault before insert on %1 when %2 begin select raise(abort,'%3'); "
                                   "end")
                        .arg(table, condition, message)};
        return {QStringLiteral("create function fault() returns trigger language plpgsql as $$ begin if %1 then "
                               "raise exception '%2'; end if; return new; end $$")
                    .arg(condition, message),
                QStringLiteral("create trigger fault before insert on %1 for each row execute function fault()")
                    .arg(table)};
    }
    static QStringList noFault(const QString &engine, const QString &table)
    {
        if (engine == kSqlite)
            return {QStringLiteral("drop trigger fault")};
        return {QStringLiteral("drop trigger fault on %1").arg(table), QStringLiteral("drop function fault")};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(pg().problem().isEmpty(), qPrintable(pg().problem()));
    }
    void cleanupTestCase() { pg().release(); }

    // A calibration stored whole comes back equal field for field, with the
    // number, uuid, verdict, failure and due date the archive gave it; its
    // summary in the list says the same.
    void storedAndReadBackWhole_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Sample>("which");
        for (const QString &engine : {kSqlite, kServer}) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow((e + ", pointer: two runs, a repeat").constData()) << engine << Sample::Pointer;
            QTest::newRow((e + ", digital: zoned grade, absolute standard").constData()) << engine << Sample::Digital;
            QTest::newRow((e + ", transmitter: % of reading").constData()) << engine << Sample::Transmitter;
        }
    }
    void storedAndReadBackWhole()
    {
        QFETCH(QString, engine);
        QFETCH(Sample, which);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));
        QVERIFY(a.hasCalibrations());

        const Calibration c = sample(which);
        QVERIFY2(c.validate().isEmpty(), qPrintable(c.validate()));
        const StoredCalibration stored = a.addCalibration(c, kPattern, &error);
        QVERIFY2(stored.id > 0, qPrintable(error));
        QCOMPARE(stored.calibration.certificateNumber, QStringLiteral("YL-%1-0001").arg(c.calibratedOn.year()));
        QCOMPARE(stored.uuid.size(), 36);
        expectJudged(stored, c);

        StoredCalibration back;
        QVERIFY2(a.calibration(stored.id, &back, &error), qPrintable(error));
        Calibration expected = c;
        expected.certificateNumber = stored.calibration.certificateNumber;
        const QString differences = calibrationDifferences(back.calibration, expected);
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
        QCOMPARE(back.id, stored.id);
        QCOMPARE(back.uuid, stored.uuid);
        expectJudged(back, c);

        const QList<CalibrationSummary> list = a.listCalibrations({}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(list.size(), 1);
        const CalibrationSummary &s = list.first();
        QCOMPARE(s.id, stored.id);
        QCOMPARE(s.uuid, stored.uuid);
        QCOMPARE(s.certificateNumber, stored.calibration.certificateNumber);
        QCOMPARE(s.calibratedOn, c.calibratedOn);
        QCOMPARE(s.dueDate, c.due());
        QCOMPARE(s.dueMonths, c.dueMonths);
        QCOMPARE(s.startedAt, c.startedAt);
        QCOMPARE(s.finishedAt, c.finishedAt);
        QCOMPARE(s.operatorName, c.operatorName);
        QCOMPARE(s.verdict, stored.verdict);
        QCOMPARE(s.failure.has_value(), stored.failure.has_value());
        QCOMPARE(s.adjusted, c.asLeft.has_value());
        QCOMPARE(s.kind, c.gauge.kind);
        QCOMPARE(s.maker, c.gauge.maker);
        QCOMPARE(s.model, c.gauge.model);
        QCOMPARE(s.serial, c.gauge.serial);
        QCOMPARE(s.range, c.gauge.range);

        // Each run's row counts its records and spans its times.
        QSqlQuery q(a.database());
        QVERIFY(q.exec(QStringLiteral("select kind, records, replaced, %1, %2 from calibration_run order by kind")
                           .arg(engine == kServer ? QStringLiteral("cast(started as text)") : QStringLiteral("started"),
                                engine == kServer ? QStringLiteral("cast(ended as text)") : QStringLiteral("ended"))));
        for (const CalibrationRun *run : {&c.asFound, c.asLeft ? &*c.asLeft : nullptr}) {
            if (!run)
                continue;
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(),
                     run->kind == RunKind::AsFound ? QStringLiteral("as_found") : QStringLiteral("as_left"));
            QCOMPARE(q.value(1).toInt(), run->records.size());
            QCOMPARE(q.value(2).toInt(), run->replaced.size());
            QDateTime first;
            QDateTime last;
            for (const PointRecord &r : run->records + run->replaced) {
                if (r.recordedAt.isValid() && (!first.isValid() || r.recordedAt < first))
                    first = r.recordedAt;
                if (r.recordedAt.isValid() && (!last.isValid() || r.recordedAt > last))
                    last = r.recordedAt;
            }
            QCOMPARE(Archive::fromDbValue(q.value(3)), first);
            QCOMPARE(Archive::fromDbValue(q.value(4)), last);
        }
        QVERIFY(!q.next());
        q.finish();

        // No calibration of another id.
        error.clear();
        QVERIFY(!a.calibration(stored.id + 1000, &back, &error));
        QVERIFY(error.isEmpty());
    }

    // A calibration that failed is a record: stored with its verdict and the
    // failure it names, also when its run stopped at the failure. One without
    // a verdict, or with inputs that cannot be judged or a pattern that makes
    // no number, is refused with what to do and leaves nothing.
    void failedStoredIncompleteRefused_data() { engines(); }
    void failedStoredIncompleteRefused()
    {
        QFETCH(QString, engine);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));

        Calibration failed = pointerCalibration();
        failed.asLeft.reset();
        StoredCalibration s = a.addCalibration(failed, kPattern, &error);
        QVERIFY2(s.id > 0, qPrintable(error));
        QCOMPARE(s.verdict, Verdict::Fail);
        QVERIFY(s.failure);
        QCOMPARE(s.failure->criterion, Criterion::Error);
        QCOMPARE(s.failure->pressure, 0.8);
        QCOMPARE(s.failure->step, (RunStep{1, 2, Direction::Up}));
        expectJudged(s, failed);
        StoredCalibration back;
        QVERIFY2(a.calibration(s.id, &back, &error), qPrintable(error));
        QCOMPARE(back.verdict, Verdict::Fail);
        QVERIFY(back.failure);
        expectJudged(back, failed);

        // Stopped at the failure: the steps after it never recorded.
        Calibration stopped = failed;
        stopped.asFound.records = stopped.asFound.records.mid(0, 3);
        stopped.asFound.replaced.clear();
        s = a.addCalibration(stopped, kPattern, &error);
        QVERIFY2(s.id > 0, qPrintable(error));
        QCOMPARE(s.verdict, Verdict::Fail);
        QVERIFY2(a.calibration(s.id, &back, &error), qPrintable(error));
        QCOMPARE(back.calibration.asFound.records.size(), 3);
        QCOMPARE(a.listCalibrations().size(), 2);

        struct Refused
        {
            const char *what;
            std::function<void(Calibration &)> change;
            QString pattern;
            QString message;
        };
        const QList<Refused> refused{
            {"a run neither finished nor failed", [](Calibration &c) { c.asLeft->records.removeLast(); }, kPattern,
             QStringLiteral("这次检定还没有结论：最后一轮既没有做完，也没有发现不合格。请记录完所有检定点后再保存。")},
            {"no date", [](Calibration &c) { c.calibratedOn = {}; }, kPattern,
             QStringLiteral("检定日期无效：请给出检定的日期。")},
            {"an interval of 0 months", [](Calibration &c) { c.dueMonths = 0; }, kPattern,
             QStringLiteral("检定周期须为 1 到 120 个月，请重新输入检定周期。")},
            {"a serial number too long", [](Calibration &c) { c.gauge.serial = QString(101, u'9'); }, kPattern,
             QStringLiteral("被检表的编号最多 100 个字，请改短。")},
            {"a pattern without a sequence", [](Calibration &) {}, QStringLiteral("YL-{yyyy}"),
             CertificateNumber::validatePattern(QStringLiteral("YL-{yyyy}"))},
            {"a record the procedure has no step for", [](Calibration &c) { c.asFound.records[0].step.cycle = 2; },
             kPattern, QString()},
        };
        for (const Refused &r : refused) {
            Calibration c = pointerCalibration();
            r.change(c);
            error.clear();
            const StoredCalibration none = a.addCalibration(c, r.pattern, &error);
            QVERIFY2(none.id == 0, r.what);
            QVERIFY2(!error.isEmpty(), r.what);
            if (!r.message.isEmpty())
                QCOMPARE(error, r.message);
        }
        QCOMPARE(count(a, QStringLiteral("calibration")), 2);
        QCOMPARE(count(a, QStringLiteral("calibration_run")), 2);
    }

    // Numbers follow one another within the pattern's period and start again
    // in the next; numbers of another pattern or period are not counted; a
    // pattern changed keeps counting the numbers it would make itself.
    void certificateNumbersInSequence_data() { engines(); }
    void certificateNumbersInSequence()
    {
        QFETCH(QString, engine);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));
        struct Step
        {
            QString pattern;
            QDate day;
            QString number;
        };
        const QList<Step> steps{
            {kPattern, QDate(2025, 3, 1), QStringLiteral("YL-2025-0001")},
            {kPattern, QDate(2025, 3, 2), QStringLiteral("YL-2025-0002")},
            {QStringLiteral("CAL/{seq}"), QDate(2025, 3, 2), QStringLiteral("CAL/1")},
            {kPattern, QDate(2024, 12, 31), QStringLiteral("YL-2024-0001")},
            {kPattern, QDate(2025, 12, 31), QStringLiteral("YL-2025-0003")},
            {kPattern, QDate(2026, 1, 1), QStringLiteral("YL-2026-0001")},
            // The same numbers without the padding: 0003 is the third.
            {QStringLiteral("YL-{yyyy}-{seq}"), QDate(2025, 6, 1), QStringLiteral("YL-2025-4")},
            {kPattern, QDate(2025, 6, 2), QStringLiteral("YL-2025-0005")},
            // A month's pattern counts per month.
            {QStringLiteral("M{yy}{mm}_{seq:2}"), QDate(2025, 6, 2), QStringLiteral("M2506_01")},
            {QStringLiteral("M{yy}{mm}_{seq:2}"), QDate(2025, 6, 30), QStringLiteral("M2506_02")},
            {QStringLiteral("M{yy}{mm}_{seq:2}"), QDate(2025, 7, 1), QStringLiteral("M2507_01")},
            {QStringLiteral("CAL/{seq}"), QDate(2030, 1, 1), QStringLiteral("CAL/2")},
            // Another text before the sequence is another pattern, also where
            // the two differ only in case.
            {QStringLiteral("yl-{yyyy}-{seq}"), QDate(2025, 6, 3), QStringLiteral("yl-2025-1")},
            // The period after the sequence.
            {QStringLiteral("{seq}-{yy}"), QDate(2024, 2, 1), QStringLiteral("1-24")},
            {QStringLiteral("{seq}-{yy}"), QDate(2024, 2, 2), QStringLiteral("2-24")},
            {QStringLiteral("{seq}-{yy}"), QDate(2025, 2, 1), QStringLiteral("1-25")},
        };
        for (const Step &s : steps) {
            const StoredCalibration c = a.addCalibration(
                registerCalibration(QStringLiteral("Y-100"), QStringLiteral("P-1"), s.day, 6), s.pattern, &error);
            QVERIFY2(c.id > 0, qPrintable(error));
            QCOMPARE(c.calibration.certificateNumber, s.number);
        }
    }

    // Two programs store at once: the second meets the number the first is
    // about to commit (on a server it waits for the first one's row, on a
    // file for the write lock) and, once that is committed, takes the next.
    // Then both store freely side by side: every number once.
    void twoWritersNeverShareANumber_data() { engines(); }
    void twoWritersNeverShareANumber()
    {
        QFETCH(QString, engine);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        std::atomic<bool> firstHolds{false};
        std::atomic<bool> go{false};
        std::atomic<bool> secondDone{false};
        std::atomic<long> secondThread{0};
        StoredCalibration got[2];
        QString errors[2];
        std::thread first([&] {
            Archive a(QStringLiteral("writer-1"));
            if (!a.open(where, &errors[0])) {
                firstHolds = true;
                return;
            }
            got[0] = a.addCalibration(pointerCalibration(), kPattern, &errors[0], [&] {
                firstHolds = true;
                waitUntil([&] { return go.load(); }, 60000);
            });
            firstHolds = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(firstHolds.load(), 30000);
        std::thread second([&] {
            secondThread = threadId();
            Archive a(QStringLiteral("writer-2"));
            a.setBusyTimeoutMs(60000);
            if (a.open(where, &errors[1]))
                got[1] = a.addCalibration(pointerCalibration(), kPattern, &errors[1]);
            secondDone = true;
        });
        // The second waits for the first: in SQLite's busy handler, or on
        // the server for the first one's uncommitted number.
        const QString watcher = QStringLiteral("watcher");
        const auto waiting = [&] {
            if (secondDone)
                return true;
            if (engine == kSqlite)
                return sleepsNow(secondThread);
            QSqlQuery w(QSqlDatabase::database(watcher, false));
            return w.exec(QStringLiteral("select count(*) from pg_stat_activity where datname=current_database() "
                                         "and wait_event_type='Lock' and wait_event='transactionid'")) &&
                   w.next() && w.value(0).toInt() == 1;
        };
        bool waited = false;
        {
            if (engine == kServer) {
                const std::optional<ArchiveLocation> loc = ArchiveLocation::parse(where);
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), watcher);
                db.setHostName(loc->host);
                db.setPort(loc->port);
                db.setUserName(loc->user);
                db.setDatabaseName(loc->database);
                db.open();
            }
            waited = waitUntil(waiting, 30000) && !secondDone;
            go = true;
            first.join();
            second.join();
            if (engine == kServer)
                QSqlDatabase::database(watcher, false).close();
        }
        QSqlDatabase::removeDatabase(watcher);
        QVERIFY(waited);
        QVERIFY2(got[0].id > 0, qPrintable(errors[0]));
        QVERIFY2(got[1].id > 0, qPrintable(errors[1]));
        QCOMPARE(got[0].calibration.certificateNumber, QStringLiteral("YL-2025-0001"));
        QCOMPARE(got[1].calibration.certificateNumber, QStringLiteral("YL-2025-0002"));

        // Side by side, as fast as they go.
        constexpr int kEach = 6;
        QStringList numbers[2];
        QString failures[2];
        const auto store = [&](int i) {
            Archive a(QStringLiteral("side-%1").arg(i));
            a.setBusyTimeoutMs(60000);
            if (!a.open(where, &failures[i]))
                return;
            for (int n = 0; n < kEach; ++n) {
                const StoredCalibration s = a.addCalibration(pointerCalibration(), kPattern, &failures[i]);
                if (s.id == 0)
                    return;
                numbers[i] << s.calibration.certificateNumber;
            }
        };
        std::thread one(store, 0);
        std::thread two(store, 1);
        one.join();
        two.join();
        QVERIFY2(numbers[0].size() == kEach, qPrintable(failures[0]));
        QVERIFY2(numbers[1].size() == kEach, qPrintable(failures[1]));
        QStringList all = numbers[0] + numbers[1];
        all.sort();
        QStringList expected;
        for (int n = 3; n <= 2 + 2 * kEach; ++n)
            expected << QStringLiteral("YL-2025-%1").arg(n, 4, 10, QLatin1Char('0'));
        QCOMPARE(all, expected);
    }

    // A store that fails half-way (a record of the as-found run, the as-left
    // run's row) leaves nothing of the calibration and uses up no number.
    void failedStoreLeavesNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        for (const QString &engine : {kSqlite, kServer}) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow((e + ", the seventh record").constData()) << engine << "calibration_record"
                                                                    << "new.seq = 7";
            QTest::newRow((e + ", the as-left run").constData()) << engine << "calibration_run"
                                                                 << "new.kind = 'as_left'";
        }
    }
    void failedStoreLeavesNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        QFETCH(QString, condition);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));
        QVERIFY(raw(where, failingInsert(engine, table, condition, QStringLiteral("broken half-way"))));
        const StoredCalibration none = a.addCalibration(pointerCalibration(), kPattern, &error);
        QCOMPARE(none.id, 0);
        QVERIFY2(error.contains(QStringLiteral("broken half-way")), qPrintable(error));
        for (const char *t : {"calibration", "calibration_run", "calibration_record"})
            QCOMPARE(count(a, QLatin1String(t)), 0);
        QVERIFY(a.listCalibrations().isEmpty());

        QVERIFY(raw(where, noFault(engine, table)));
        const StoredCalibration next = a.addCalibration(pointerCalibration(), kPattern, &error);
        QVERIFY2(next.id > 0, qPrintable(error));
        QCOMPARE(next.calibration.certificateNumber, QStringLiteral("YL-2025-0001"));
        QCOMPARE(count(a, QStringLiteral("calibration_record")), pointerCalibration().asFound.records.size() +
                                                                     pointerCalibration().asFound.replaced.size() +
                                                                     pointerCalibration().asLeft->records.size());
    }

    // The register on 1 March 2025: each gauge (model and serial) once with
    // its last calibration, soonest due first; overdue is due before the day
    // (due that day is not), due within N days runs from the day to N days
    // on; an earlier calibration of a gauge calibrated since says nothing of
    // when it is due. The list of calibrations takes the same filters.
    void registerWithDueFilters_data() { engines(); }
    void registerWithDueFilters()
    {
        QFETCH(QString, engine);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));
        const QString y100 = QStringLiteral("Y-100");
        const QString y150 = QStringLiteral("Y-150");
        const QString yb60 = QStringLiteral("YB-60");
        struct Stored
        {
            const char *name;
            QString model;
            QString serial;
            QDate day;
            int months;
            bool passes;
            QTime started;
        };
        // Stored in this order; due dates in the comments.
        const QList<Stored> stored{
            {"A1", y100, QStringLiteral("A-1"), QDate(2024, 6, 1), 6, true, QTime(9, 0)},    // 2024-12-01
            {"E", yb60, QStringLiteral("A-1"), QDate(2024, 1, 15), 12, true, QTime(9, 0)},   // 2025-01-15
            {"B", y100, QStringLiteral("B-2"), QDate(2024, 9, 20), 6, true, QTime(9, 0)},    // 2025-03-20
            {"C", y150, QStringLiteral("C-3"), QDate(2024, 8, 1), 6, true, QTime(9, 0)},     // 2025-02-01
            {"A2", y100, QStringLiteral("A-1"), QDate(2025, 1, 10), 6, true, QTime(9, 0)},   // 2025-07-10
            {"D", y150, QStringLiteral("D-4"), QDate(2024, 9, 1), 6, false, QTime(9, 0)},    // 2025-03-01
            {"F2", y150, QStringLiteral("F-6"), QDate(2025, 2, 10), 1, true, QTime(14, 0)},  // 2025-03-10
            {"F1", y150, QStringLiteral("F-6"), QDate(2025, 2, 10), 1, false, QTime(8, 30)}, // 2025-03-10
        };
        QHash<qint64, QString> names;
        for (const Stored &s : stored) {
            const StoredCalibration c = a.addCalibration(
                registerCalibration(s.model, s.serial, s.day, s.months, s.passes, s.started), kPattern, &error);
            QVERIFY2(c.id > 0, qPrintable(error));
            names.insert(c.id, QLatin1String(s.name));
        }
        const QDate today(2025, 3, 1);
        const auto filter = [&](std::optional<int> within, bool overdue, const QString &serial = {}) {
            CalibrationFilter f;
            f.today = today;
            f.dueWithinDays = within;
            f.overdue = overdue;
            f.serial = serial;
            return f;
        };
        const auto registerOf = [&](const CalibrationFilter &f) {
            QStringList out;
            QString why;
            for (const RegisterEntry &e : a.instrumentRegister(f, &why))
                out << QStringLiteral("%1x%2").arg(names.value(e.last.id)).arg(e.calibrationCount);
            if (!why.isEmpty())
                out << why;
            return out.join(u' ');
        };
        const auto listOf = [&](const CalibrationFilter &f) {
            QStringList out;
            QString why;
            for (const CalibrationSummary &s : a.listCalibrations(f, &why))
                out << names.value(s.id);
            if (!why.isEmpty())
                out << why;
            return out.join(u' ');
        };
        QCOMPARE(registerOf(filter({}, false)), QStringLiteral("Ex1 Cx1 Dx1 F2x2 Bx1 A2x2"));
        QCOMPARE(registerOf(filter({}, true)), QStringLiteral("Ex1 Cx1"));
        QCOMPARE(registerOf(filter(30, false)), QStringLiteral("Dx1 F2x2 Bx1"));
        QCOMPARE(registerOf(filter(9, false)), QStringLiteral("Dx1 F2x2"));
        QCOMPARE(registerOf(filter(0, false)), QStringLiteral("Dx1"));
        QCOMPARE(registerOf(filter(19, true)), QStringLiteral("Ex1 Cx1 Dx1 F2x2 Bx1"));
        QCOMPARE(registerOf(filter({}, false, QStringLiteral("A-1"))), QStringLiteral("Ex1 A2x2"));
        QCOMPARE(registerOf(filter({}, true, QStringLiteral("A-1"))), QStringLiteral("Ex1"));
        QCOMPARE(a.overdueCount(today, &error), 2);
        QCOMPARE(a.overdueCount(QDate(2025, 3, 2), &error), 3);
        QCOMPARE(a.overdueCount(QDate(2025, 1, 15), &error), 0);

        QCOMPARE(listOf(filter({}, false)), QStringLiteral("F2 F1 A2 B D C A1 E"));
        QCOMPARE(listOf(filter({}, true)), QStringLiteral("C E"));
        QCOMPARE(listOf(filter(30, false)), QStringLiteral("F2 B D"));
        QCOMPARE(listOf(filter({}, false, QStringLiteral("A-1"))), QStringLiteral("A2 A1 E"));
        QCOMPARE(listOf(filter({}, false, QStringLiteral("Z-0"))), QString());

        // The last calibration's verdict and due date are the entry's.
        const QList<RegisterEntry> all = a.instrumentRegister(filter({}, false), &error);
        QCOMPARE(all[2].last.verdict, Verdict::Fail);
        QVERIFY(all[2].last.failure);
        QCOMPARE(all[2].last.dueDate, QDate(2025, 3, 1));
        QCOMPARE(all[3].last.verdict, Verdict::Pass);
        QCOMPARE(all[3].last.startedAt, QDateTime(QDate(2025, 2, 10), QTime(14, 0)));
        QCOMPARE(all[0].last.daysUntilDue(today), -45);
        QVERIFY(all[0].last.isOverdue(today));
        QVERIFY(!all[2].last.isOverdue(today));

        CalibrationFilter negative = filter(-1, false);
        error.clear();
        QVERIFY(a.instrumentRegister(negative, &error).isEmpty());
        QCOMPARE(error, QStringLiteral("到期天数须为 0 或更大，请重新输入。"));
    }

    // The register's model: the grid's text and the typed values, the
    // titles files keep, and the spreadsheet it gives written as .xlsx and
    // read back by another reader.
    void registerAsSpreadsheet()
    {
        const QString where = newArchive(kSqlite);
        QVERIFY(!where.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));
        Calibration overdue = registerCalibration(QStringLiteral("Y-150"), QStringLiteral("C-3"), QDate(2024, 8, 1), 6);
        overdue.gauge.maker = QStringLiteral("红旗仪表厂");
        QVERIFY(a.addCalibration(overdue, kPattern, &error).id > 0);
        QVERIFY(a.addCalibration(
                     registerCalibration(QStringLiteral("Y-100"), QStringLiteral("B-2"), QDate(2024, 9, 20), 6, false),
                     kPattern, &error)
                    .id > 0);
        InstrumentRegisterModel model;
        CalibrationFilter f;
        f.today = QDate(2025, 3, 1);
        QVERIFY2(model.reload(a, f, &error), qPrintable(error));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), int(InstrumentRegisterModel::ColumnCount));
        QVERIFY(model.isOverdue(0));
        QVERIFY(!model.isOverdue(1));
        const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
            return model.data(model.index(row, column), role);
        };
        QCOMPARE(cell(0, InstrumentRegisterModel::ColModel).toString(), QStringLiteral("Y-150"));
        QCOMPARE(cell(0, InstrumentRegisterModel::ColSerial).toString(), QStringLiteral("C-3"));
        QCOMPARE(cell(0, InstrumentRegisterModel::ColMaker).toString(), QStringLiteral("红旗仪表厂"));
        QCOMPARE(cell(0, InstrumentRegisterModel::ColRange).toString(), PressureRange({0, 1.6, kMPa}).describe());
        QCOMPARE(cell(0, InstrumentRegisterModel::ColDue).toString(), QStringLiteral("2025-02-01"));
        QCOMPARE(cell(0, InstrumentRegisterModel::ColDue, Qt::EditRole), QVariant(QDate(2025, 2, 1)));
        QCOMPARE(cell(0, InstrumentRegisterModel::ColDaysLeft, Qt::EditRole).toLongLong(), -28);
        QCOMPARE(cell(1, InstrumentRegisterModel::ColVerdict).toString(), verdictName(Verdict::Fail));
        QCOMPARE(cell(1, InstrumentRegisterModel::ColCertificate).toString(), QStringLiteral("YL-2024-0002"));
        QCOMPARE(model.headerData(InstrumentRegisterModel::ColDue, Qt::Horizontal, kFileHeaderRole).toString(),
                 QStringLiteral("有效期至"));

        const QString path = m_dir.filePath(QStringLiteral("register.xlsx"));
        QVERIFY2(writeSpreadsheet(model.spreadsheet(), path, SpreadsheetFormat::Xlsx, &error), qPrintable(error));
        const QJsonObject book = readSpreadsheet(path);
        QCOMPARE(book.value(QStringLiteral("log")).toString(), QString());
        const QJsonObject sheet = book.value(QStringLiteral("sheets")).toArray().at(0).toObject();
        QCOMPARE(sheet.value(QStringLiteral("nrows")).toInt(), 3);
        QCOMPARE(sheet.value(QStringLiteral("ncols")).toInt(), int(InstrumentRegisterModel::ColumnCount));
        const QJsonObject rows = sheet.value(QStringLiteral("rows")).toObject();
        const auto fileCell = [&](int row, int column) {
            return rows.value(QString::number(row)).toArray().at(column).toArray();
        };
        const auto number = [](double v) { return QJsonArray{QStringLiteral("number"), v}; };
        const QStringList titles{QStringLiteral("型号"),     QStringLiteral("编号"),    QStringLiteral("制造厂"),
                                 QStringLiteral("类型"),     QStringLiteral("量程"),    QStringLiteral("检定次数"),
                                 QStringLiteral("检定日期"), QStringLiteral("结论"),    QStringLiteral("证书编号"),
                                 QStringLiteral("有效期至"), QStringLiteral("剩余天数")};
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(fileCell(0, c).at(1).toString(), titles[c]);
        QCOMPARE(fileCell(1, InstrumentRegisterModel::ColSerial),
                 (QJsonArray{QStringLiteral("text"), QStringLiteral("C-3")}));
        QCOMPARE(fileCell(1, InstrumentRegisterModel::ColDue),
                 (QJsonArray{QStringLiteral("date"), QStringLiteral("2025-02-01 00:00:00")}));
        QCOMPARE(fileCell(1, InstrumentRegisterModel::ColCalibrated),
                 (QJsonArray{QStringLiteral("date"), QStringLiteral("2024-08-01 00:00:00")}));
        QCOMPARE(fileCell(1, InstrumentRegisterModel::ColDaysLeft), number(-28));
        QCOMPARE(fileCell(2, InstrumentRegisterModel::ColCount), number(1));
        QCOMPARE(fileCell(2, InstrumentRegisterModel::ColVerdict),
                 (QJsonArray{QStringLiteral("text"), QStringLiteral("不合格")}));
    }

    // The accuracy entered for a connected gauge as the standard is kept by
    // its model and serial, the last one entered in place of the earlier.
    void standardAccuracyKept_data() { engines(); }
    void standardAccuracyKept()
    {
        QFETCH(QString, engine);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));
        const QString model = QStringLiteral("KV3650");
        const QString serial = QStringLiteral("S-17");
        QVERIFY(!a.standardAccuracy(model, serial, &error));
        QVERIFY(error.isEmpty());
        const QDateTime when(QDate(2025, 3, 1), QTime(8, 0));
        const StandardAccuracy span{StandardAccuracy::Kind::PercentOfSpan, 0.05, 0};
        const StandardAccuracy absolute{StandardAccuracy::Kind::Absolute, 0.2, kKpa};
        QVERIFY2(a.setStandardAccuracy(model, serial, span, when, &error), qPrintable(error));
        QCOMPARE(a.standardAccuracy(model, serial, &error), std::optional(span));
        QVERIFY2(a.setStandardAccuracy(model, serial, absolute, when.addDays(1), &error), qPrintable(error));
        QCOMPARE(a.standardAccuracy(model, serial, &error), std::optional(absolute));
        QVERIFY(!a.standardAccuracy(model, QStringLiteral("S-18"), &error));
        QVERIFY(!a.standardAccuracy(QStringLiteral("KV3660"), serial, &error));
        QVERIFY(error.isEmpty());
        // A gauge that told no serial number is kept by its model alone.
        QVERIFY2(a.setStandardAccuracy(QStringLiteral("KV3500"), QString(), span, when, &error), qPrintable(error));
        QCOMPARE(a.standardAccuracy(QStringLiteral("KV3500"), QString(), &error), std::optional(span));
        QCOMPARE(count(a, QStringLiteral("standard_accuracy")), 2);

        QVERIFY(!a.setStandardAccuracy(QString(), QString(), span, when, &error));
        QCOMPARE(error, QStringLiteral("标准器没有型号和编号：无法为它保存准确度。请先联机识别标准器。"));
        QVERIFY(!a.setStandardAccuracy(model, serial, {StandardAccuracy::Kind::PercentOfSpan, 0, 0}, when, &error));
        QCOMPARE(a.standardAccuracy(model, serial, &error), std::optional(absolute));
    }

    // An older archive (the original layout, version 1 as the program
    // stored it, version 2) is read as it is for a look, without
    // calibrations; opened to store, it is upgraded, keeps its downloads and
    // then keeps calibrations.
    void olderArchiveUpgraded_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("version");
        QTest::newRow("sqlite, version 0") << kSqlite << 0;
        QTest::newRow("sqlite, version 1") << kSqlite << 1;
        QTest::newRow("sqlite, version 2") << kSqlite << 2;
        QTest::newRow("postgresql, version 0") << kServer << 0;
        QTest::newRow("postgresql, version 2") << kServer << 2;
    }
    void olderArchiveUpgraded()
    {
        QFETCH(QString, engine);
        QFETCH(int, version);
        QString where;
        int downloads = 0;
        if (version == 1) {
            where = m_dir.filePath(QStringLiteral("v1-%1.db").arg(++m_n));
            QVERIFY(QFile::copy(QStringLiteral(YLTX_SOURCE_DIR "/tests/data/archive-v1.db"), where));
            QVERIFY(QFile::setPermissions(where, QFile::ReadOwner | QFile::WriteOwner));
            downloads = 3;
        } else if (version == 0 && engine == kSqlite) {
            where = m_dir.filePath(QStringLiteral("v0-%1.db").arg(++m_n));
            QVERIFY(makeOriginalArchive(where));
            downloads = 2;
        } else if (version == 0) {
            const QString name = pg().newDatabase();
            QVERIFY(!name.isEmpty());
            where = pg().url(name);
            QVERIFY(raw(where,
                        {QStringLiteral("create table main(id serial primary key, xzsj timestamp)"),
                         QStringLiteral("create table sub(id serial primary key, fid integer, rq timestamp, yl "
                                        "double precision, dw varchar(10), dxh varchar(15), dw1 varchar(10), "
                                        "wd varchar(20))"),
                         QStringLiteral("insert into main(xzsj) values('2024-05-01 14:30:00')"),
                         QStringLiteral("insert into sub(fid,rq,yl,dw) values(1,'2024-05-01 14:28:00',100,'kPa')")}));
            downloads = 1;
        } else {
            // Version 2: the current layout without the calibration tables
            // and those of the versions after them, holding a download.
            where = newArchive(engine);
            QVERIFY(!where.isEmpty());
            {
                Archive a(QStringLiteral("setup"));
                QVERIFY(a.open(where));
                QVERIFY(a.addDownloadWithReadings(QDateTime(QDate(2024, 5, 1), QTime(14, 30)),
                                                  sampleReadings(QDateTime(QDate(2024, 5, 1), QTime(14, 0)))) > 0);
            }
            QStringList older{
                QStringLiteral("drop table calibration_record"), QStringLiteral("drop table calibration_run"),
                QStringLiteral("drop table calibration"),        QStringLiteral("drop table standard_accuracy"),
                QStringLiteral("drop table group_member"),       QStringLiteral("drop table download_group")};
            older << (engine == kSqlite ? QStringLiteral("PRAGMA user_version=2")
                                        : QStringLiteral("update archive_version set version=2"));
            QVERIFY(raw(where, older));
            downloads = 1;
        }

        {
            Archive look(QStringLiteral("look"));
            QString error;
            QVERIFY2(look.open(where, &error, Archive::OpenMode::Inspect), qPrintable(error));
            QCOMPARE(look.upgrade().from, version);
            QVERIFY(!look.hasCalibrations());
            QVERIFY(look.listCalibrations({}, &error).isEmpty());
            QVERIFY(look.instrumentRegister({}, &error).isEmpty());
            QCOMPARE(look.overdueCount({}, &error), 0);
            StoredCalibration none;
            QVERIFY(!look.calibration(1, &none, &error));
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(look.addCalibration(pointerCalibration(), kPattern, &error).id == 0);
            QVERIFY(!error.isEmpty());
        }

        Archive a;
        QString error;
        QVERIFY2(a.open(where, &error), qPrintable(error));
        QVERIFY(a.upgrade().happened());
        QCOMPARE(a.upgrade().from, version);
        QCOMPARE(a.upgrade().to, Archive::kSchemaVersion);
        QVERIFY(a.hasCalibrations());
        QCOMPARE(a.listDownloads().size(), downloads);
        const Calibration c = pointerCalibration();
        const StoredCalibration s = a.addCalibration(c, kPattern, &error);
        QVERIFY2(s.id > 0, qPrintable(error));
        StoredCalibration back;
        QVERIFY2(a.calibration(s.id, &back, &error), qPrintable(error));
        Calibration expected = c;
        expected.certificateNumber = s.calibration.certificateNumber;
        const QString differences = calibrationDifferences(back.calibration, expected);
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
        QVERIFY2(a.setStandardAccuracy(QStringLiteral("KV3650"), QStringLiteral("S-17"), c.standard.accuracy,
                                       QDateTime(QDate(2025, 3, 1), QTime(8, 0)), &error),
                 qPrintable(error));
        QCOMPARE(a.instrumentRegister({}, &error).size(), 1);
    }

    // Calibrations copied from a file to a server and back are equal field
    // for field, their uuids, numbers and verdicts kept (the server's own
    // calibrations beside them, its next number after the copied ones); a
    // second copy copies nothing.
    void copiedToServerAndBack()
    {
        const QString file = newArchive(kSqlite);
        const QString server = newArchive(kServer);
        const QString back = m_dir.filePath(QStringLiteral("back.db"));
        QVERIFY(!file.isEmpty() && !server.isEmpty());
        QVERIFY(Archive::initialize(back));
        QList<StoredCalibration> originals;
        {
            Archive a(QStringLiteral("source"));
            QString error;
            QVERIFY2(a.open(file, &error), qPrintable(error));
            Calibration failed = digitalCalibration();
            failed.asFound.records[4].reading = 120; // 100 kPa going up, 20 kPa off
            for (const Calibration &c : {pointerCalibration(), failed, transmitterCalibration()}) {
                const StoredCalibration s = a.addCalibration(c, kPattern, &error);
                QVERIFY2(s.id > 0, qPrintable(error));
                originals << s;
            }
            QCOMPARE(originals[1].verdict, Verdict::Fail);
        }
        {
            Archive s(QStringLiteral("server-own"));
            QString error;
            QVERIFY2(s.open(server, &error), qPrintable(error));
            QVERIFY(
                s.addCalibration(registerCalibration(QStringLiteral("Y-1"), QStringLiteral("X"), QDate(2025, 1, 2), 6),
                                 QStringLiteral("SRV-{seq}"), &error)
                    .id > 0);
        }
        const auto copy = [&](const QString &from, const QString &to, CopyCounts *counts) {
            Archive source(QStringLiteral("copy-from"));
            Archive target(QStringLiteral("copy-to"));
            QString error;
            const bool ok = source.open(from, &error, Archive::OpenMode::Browse) && target.open(to, &error) &&
                            copyArchive(source, target, counts, &error);
            if (!ok)
                qWarning().noquote() << error << counts->refused;
            return ok;
        };
        CopyCounts counts;
        QVERIFY(copy(file, server, &counts));
        QCOMPARE(counts.calibrationsCopied, 3);
        QCOMPARE(counts.calibrationsPresent, 0);
        QVERIFY(copy(server, back, &counts));
        QCOMPARE(counts.calibrationsCopied, 4);
        for (const QString &to : {server, back}) {
            QVERIFY(copy(file, to, &counts));
            QCOMPARE(counts.calibrationsCopied, 0);
            QCOMPARE(counts.calibrationsPresent, 3);
        }

        for (const QString &where : {server, back}) {
            Archive a(QStringLiteral("check"));
            QString error;
            QVERIFY2(a.open(where, &error), qPrintable(error));
            const QMap<qint64, QString> uuids = a.calibrationUuids(&error);
            QCOMPARE(uuids.size(), 4);
            for (const StoredCalibration &o : std::as_const(originals)) {
                const qint64 id = uuids.key(o.uuid);
                QVERIFY2(id > 0, qPrintable(o.uuid));
                StoredCalibration c;
                QVERIFY2(a.calibration(id, &c, &error), qPrintable(error));
                const QString differences = calibrationDifferences(c.calibration, o.calibration);
                QVERIFY2(differences.isEmpty(), qPrintable(where + u' ' + differences));
                QCOMPARE(c.uuid, o.uuid);
                QCOMPARE(c.verdict, o.verdict);
                QCOMPARE(c.failure.has_value(), o.failure.has_value());
                if (c.failure) {
                    QCOMPARE(c.failure->criterion, o.failure->criterion);
                    QCOMPARE(c.failure->step, o.failure->step);
                    QCOMPARE(c.failure->value, o.failure->value);
                    QCOMPARE(c.failure->limit, o.failure->limit);
                }
                QCOMPARE(c.dueDate, o.dueDate);
            }
            // The next number here follows the copied ones of its period.
            const StoredCalibration next = a.addCalibration(pointerCalibration(), kPattern, &error);
            QVERIFY2(next.id > 0, qPrintable(error));
            QCOMPARE(next.calibration.certificateNumber, QStringLiteral("YL-2025-0004"));
        }
    }

    // A calibration that cannot be read whole, or whose number another
    // calibration in the target has, is not copied: it is named with why,
    // the others go over, and the copy says it failed; once the cause is
    // gone the next copy takes it.
    void copyRefusesAndNames_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("mend");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a record lost") << "delete from calibration_record where calibration_id=2 and seq=3"
                                       << ""
                                       << "19 records of its as-found run were read, but the archive counts 20";
        QTest::newRow("a gauge kind unknown") << "update calibration set gauge_kind='sideways' where id=2"
                                              << "update calibration set gauge_kind='digital' where id=2"
                                              << "its gauge_kind (“sideways”) cannot be read";
        QTest::newRow("a time that is no time")
            << "update calibration_record set recorded='yesterday' where calibration_id=2 and seq=1"
            << "update calibration_record set recorded=null where calibration_id=2 and seq=1"
            << "its recorded (“yesterday”) cannot be read";
        QTest::newRow("a class family unknown") << "update calibration set class_family='magic' where id=2"
                                                << "update calibration set class_family='zoned' where id=2"
                                                << "its class_family (“magic”) cannot be read";
        QTest::newRow("a step the procedure lacks")
            << "update calibration_record set point=7 where calibration_id=2 and seq=1"
            << "update calibration_record set point=0 where calibration_id=2 and seq=1"
            << "a record names a step (cycle 1, point 7) its procedure does not have";
        QTest::newRow("the number taken in the target") << "number"
                                                        << ""
                                                        << "has the certificate number YL-2025-0002";
    }
    void copyRefusesAndNames()
    {
        const test::EnglishMessages english; // the messages as yltx-cli prints them
        QFETCH(QString, damage);
        QFETCH(QString, mend);
        QFETCH(QString, reason);
        const QString file = newArchive(kSqlite);
        const QString target = newArchive(kSqlite);
        QVERIFY(!file.isEmpty() && !target.isEmpty());
        {
            Archive a(QStringLiteral("source"));
            QString error;
            QVERIFY2(a.open(file, &error), qPrintable(error));
            for (const Calibration &c :
                 {pointerCalibration(), digitalCalibration(QDate(2025, 3, 11)), transmitterCalibration()})
                QVERIFY2(a.addCalibration(c, kPattern, &error).id > 0, qPrintable(error));
        }
        if (damage == QLatin1String("number")) {
            // Another gauge's calibration, numbered YL-2025-0002 elsewhere.
            Archive t(QStringLiteral("target-own"));
            QVERIFY(t.open(target));
            StoredCalibration other;
            other.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            other.calibration = transmitterCalibration();
            other.calibration.certificateNumber = QStringLiteral("YL-2025-0002");
            other.verdict = Verdict::Pass;
            other.dueDate = other.calibration.due();
            QString error;
            StoreFault fault = StoreFault::Failed;
            QVERIFY2(t.addCopiedCalibration(other, &error, &fault) > 0, qPrintable(error));
            QCOMPARE(fault, StoreFault::None);
        } else {
            QVERIFY(raw(file, {damage}));
        }
        const auto copy = [&](CopyCounts *counts, QString *error) {
            Archive source(QStringLiteral("copy-from"));
            Archive to(QStringLiteral("copy-to"));
            return source.open(file, error, Archive::OpenMode::Browse) && to.open(target, error) &&
                   copyArchive(source, to, counts, error);
        };
        CopyCounts counts;
        QString error;
        QVERIFY(!copy(&counts, &error));
        QCOMPARE(error, QStringLiteral("1 calibrations of %1 were not copied").arg(file));
        QCOMPARE(counts.refused.size(), 1);
        QCOMPARE(counts.calibrationsRefused, 1);
        QVERIFY2(counts.refused[0].startsWith(QStringLiteral("calibration 2 ")), qPrintable(counts.refused[0]));
        QVERIFY2(counts.refused[0].contains(reason), qPrintable(counts.refused[0]));
        QCOMPARE(counts.calibrationsCopied, 2);
        if (mend.isEmpty())
            return;
        QVERIFY(raw(file, {mend}));
        QVERIFY2(copy(&counts, &error), qPrintable(error));
        QCOMPARE(counts.calibrationsCopied, 1);
        QCOMPARE(counts.calibrationsPresent, 2);
    }
};

QTEST_GUILESS_MAIN(TstCalibrationArchive)
#include "tst_calibration_archive.moc"
