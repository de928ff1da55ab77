// An archive file with one damaged page in the middle of a download's
// readings (a disk that lost a sector): the file opens and the list reads,
// but every read of that download fails as a whole, wherever it is read —
// the detail, the record grid's model, the duplicate check, yltx-cli show,
// export, stats and report, copy-archive — instead of passing part of it off
// as the whole. The other downloads read and copy as before.
#include "../testutil.h"

#include "archive/Archive.h"
#include "archive/ArchiveModels.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

namespace {

constexpr int kBig = 20000;    // readings of the download that is damaged
constexpr int kHeld = 15000;   // its first readings, held by a later download too
constexpr qint64 kBigId = 1;   // stored first: its readings fill the first pages of sub
constexpr qint64 kSmallId = 2; // three readings, on intact pages
constexpr qint64 kHeldId = 3;

QList<Reading> series(const QDateTime &first, int n, double from)
{
    QList<Reading> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        Reading r;
        r.time = first.addSecs(i);
        r.pressure = from + i * 0.001;
        r.unit = QStringLiteral("MPa");
        r.temperature = QStringLiteral("21.5");
        rows.append(r);
    }
    return rows;
}

// Runs one query on a connection of its own and hands it to use.
template <typename Use> void withQuery(const QString &path, const QString &sql, Use use)
{
    const QString conn = QStringLiteral("damage-raw");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (q.exec(sql))
                use(q);
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
}

} // namespace

class TstDamagedArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_intact;
    int m_n = 0;

    // A copy of the intact archive with the leaf page of sub that holds the
    // big download's middle reading overwritten.
    QString damagedCopy()
    {
        const QString path = m_dir.filePath(QStringLiteral("damaged%1.db").arg(++m_n));
        if (!QFile::copy(m_intact, path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
            return {};
        // All readings are stored in id order, the big download's first.
        return test::damageLeafPage(path, QStringLiteral("sub"), double(kBig / 2) / (kBig + 3 + kHeld)) ? path
                                                                                                        : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_intact = m_dir.filePath(QStringLiteral("intact.db"));
        QString error;
        QVERIFY2(Archive::createEmpty(m_intact, &error), qPrintable(error));
        Archive a(QStringLiteral("make"));
        QVERIFY2(a.open(m_intact, &error), qPrintable(error));
        DownloadSource source;
        source.kind = DownloadKind::Block;
        source.model = QStringLiteral("KV3600");
        const QDateTime start(QDate(2024, 5, 1), QTime(8, 0));
        const QList<Reading> big = series(start, kBig, 1.0);
        QCOMPARE(a.addDownloadWithReadings(start.addDays(1), big, nullptr, &error, source), kBigId);
        QCOMPARE(a.addDownloadWithReadings(start.addDays(2), series(start.addDays(2), 3, 5.0), nullptr, &error, source),
                 kSmallId);
        QCOMPARE(a.addDownloadWithReadings(start.addDays(3), big.mid(0, kHeld), nullptr, &error, source), kHeldId);
        a.close();
        QVERIFY(!QFile::exists(m_intact + QStringLiteral("-wal")));
    }

    // The damage is real and lies where it should: the file opens, the
    // download is found, and a plain read of its readings stops part-way
    // with SQLite's error, after thousands of rows.
    void damageFailsPartWay()
    {
        const QString path = damagedCopy();
        QVERIFY(!path.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(path, &error, Archive::OpenMode::Inspect), qPrintable(error));
        QVERIFY(a.hasDownload(kBigId, &error));
        QCOMPARE(a.listDetails({}, &error).size(), 3);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        a.close();
        int rows = 0;
        QString failure;
        withQuery(path, QStringLiteral("select * from sub where fid=%1").arg(kBigId), [&](QSqlQuery &q) {
            while (q.next())
                ++rows;
            failure = q.lastError().text();
        });
        QVERIFY2(rows > 2000 && rows < kBig - 2000, qPrintable(QString::number(rows)));
        QVERIFY2(failure.contains(QStringLiteral("malformed")), qPrintable(failure));
    }

    // In the archive: the detail, the record grid's model and the duplicate
    // check (which, given part of the readings, took a download whose read
    // part was all held elsewhere for a whole repeat, and --only-new deleted
    // it) fail with the reason; the other downloads read whole.
    void archiveReadsFailWhole()
    {
        const QString path = damagedCopy();
        QVERIFY(!path.isEmpty());
        Archive a;
        QString error;
        QVERIFY2(a.open(path, &error), qPrintable(error));

        QVERIFY(a.readings(kBigId, &error).isEmpty());
        QVERIFY2(error.contains(QStringLiteral("malformed")), qPrintable(error));
        error.clear();
        QCOMPARE(a.readings(kSmallId, &error).size(), 3);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        RecordTableModel grid;
        QVERIFY(!grid.load(a, kBigId, &error));
        QVERIFY(!grid.isOpen());
        QCOMPARE(grid.rowCount(), 0);
        QVERIFY(grid.load(a, kSmallId, &error));
        QCOMPARE(grid.rowCount(), 3);

        DuplicateReport report;
        error.clear();
        QVERIFY(!a.findDuplicates(kBigId, &report, &error));
        QVERIFY2(error.contains(QStringLiteral("malformed")), qPrintable(error));
        QCOMPARE(report.repeated, 0);
        QVERIFY(!report.whole());
        // The later download's check reads the damaged one's readings as a holder.
        error.clear();
        QVERIFY(!a.findDuplicates(kHeldId, &report, &error));
        QVERIFY2(error.contains(QStringLiteral("malformed")), qPrintable(error));
        QVERIFY(a.hasDownload(kBigId));
        QVERIFY(a.hasDownload(kHeldId));
    }

    // yltx-cli: show, export, stats and report of the damaged download fail
    // with exit code 1, print no reading and write no file; the intact
    // download still works.
    void cliFailsWhole_data()
    {
        QTest::addColumn<QStringList>("args"); // %F: a file to write
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("code");
        QTest::newRow("show") << QStringList{"show"} << kBigId << 1;
        QTest::newRow("show --header") << QStringList{"show", "--header"} << kBigId << 1;
        QTest::newRow("export") << QStringList{"export", "%ID", "%F.csv"} << kBigId << 1;
        QTest::newRow("stats") << QStringList{"stats", "--json"} << kBigId << 1;
        QTest::newRow("report") << QStringList{"report", "%ID", "%F.pdf"} << kBigId << 1;
        QTest::newRow("show, intact download") << QStringList{"show"} << kSmallId << 0;
        QTest::newRow("export, intact download") << QStringList{"export", "%ID", "%F.csv"} << kSmallId << 0;
    }
    void cliFailsWhole()
    {
        QFETCH(QStringList, args);
        QFETCH(qint64, id);
        QFETCH(int, code);
        const QString path = damagedCopy();
        QVERIFY(!path.isEmpty());
        const QString file = m_dir.filePath(QStringLiteral("out%1").arg(m_n));
        QString written;
        bool idGiven = false;
        for (QString &a : args) {
            if (a == QLatin1String("%ID")) {
                a = QString::number(id);
                idGiven = true;
            } else if (a.startsWith(QLatin1String("%F"))) {
                a = written = file + a.mid(2);
            }
        }
        if (!idGiven)
            args << QString::number(id);
        const test::CliRun r = test::runCli(QStringList{QStringLiteral("--db"), path} + args);
        QCOMPARE(r.code, code);
        if (code == 0) {
            QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
            QVERIFY(written.isEmpty() || QFileInfo::exists(written));
            return;
        }
        QVERIFY2(r.err.contains(QStringLiteral("malformed")), qPrintable(r.err));
        QVERIFY2(!r.out.contains(QStringLiteral("2024-05-01")), qPrintable(r.out.left(200)));
        QVERIFY2(r.out.count(u'\n') <= 1, qPrintable(r.out.left(200)));
        if (!written.isEmpty())
            QVERIFY(!QFileInfo::exists(written));
    }

    // copy-archive leaves the damaged download out, names it, copies the
    // others and exits 1; the target holds nothing of the damaged download,
    // so a run once the file is mended copies it whole.
    void copyRefusesTheDamagedDownload()
    {
        const QString path = damagedCopy();
        QVERIFY(!path.isEmpty());
        const QString target = m_dir.filePath(QStringLiteral("copy%1.db").arg(m_n));
        for (int run = 0; run < 2; ++run) {
            const test::CliRun r = test::runCli({QStringLiteral("copy-archive"), path, target});
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(QStringLiteral("download %1 (").arg(kBigId)) &&
                         r.err.contains(QStringLiteral("is not copied")) && r.err.contains(QStringLiteral("malformed")),
                     qPrintable(r.err));
            const QString told = run == 0 ? QStringLiteral("copied 2 downloads (15003 readings); 0 were there already")
                                          : QStringLiteral("copied 0 downloads (0 readings); 2 were there already");
            QVERIFY2(r.out.contains(told), qPrintable(r.out));
        }
        Archive t;
        QVERIFY(t.open(target, nullptr, Archive::OpenMode::Inspect));
        const QList<DownloadDetails> copied = t.listDetails();
        QCOMPARE(copied.size(), 2);
        QCOMPARE(copied[0].readings + copied[1].readings, qint64(3 + kHeld));
        t.close();

        // Mended (the intact file in its place): the rest comes over whole.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(m_intact, path));
        const test::CliRun r = test::runCli({QStringLiteral("copy-archive"), path, target});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("copied 1 downloads (20000 readings); 2 were there already")),
                 qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TstDamagedArchive)
#include "tst_damaged_archive.moc"
