// What the archive keeps of each download beside its readings: the source and
// the user's fields stored in the download's own transaction, the count and
// span of its readings kept true by every store and removal, the user's fields
// changed with their history, and the search over them.
#include "../testutil.h"

#include "archive/Archive.h"
#include "archive/ArchiveModels.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

namespace {

// Keeps every time of these tests in March 2025, so a day number and a clock time are enough:
// at(1, 9, 58) is 2025-03-01 09:58:00, in local time.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute));
}

QList<Reading> readingsFrom(const QDateTime &first, int n, double start = 100)
{
    QList<Reading> rows;
    for (int i = 0; i < n; ++i) {
        Reading r;
        r.time = first.addSecs(60 * i);
        r.pressure = start + i;
        r.unit = QStringLiteral("kPa");
        rows.append(r);
    }
    return rows;
}

// Only the model varies. The transfer times stay on day 1 whatever time the download itself is
// given, so a test must not read them as the download's time.
DownloadSource blockSource(const QString &model)
{
    DownloadSource s;
    s.kind = DownloadKind::Block;
    s.model = model;
    s.rangeLow = QStringLiteral("0");
    s.rangeHigh = QStringLiteral("1600");
    s.rangeUnit = QStringLiteral("kPa");
    // Set to false rather than left unset, so that reading it back shows a stored false being kept
    // apart from no value.
    s.signalModel = false;
    s.port = QStringLiteral("/dev/ttyUSB0");
    s.started = at(1, 9, 58);
    s.ended = at(1, 10, 2);
    return s;
}

// Gives -1 when the statement fails or yields no row. A test that expects 0 rows therefore fails
// on a broken query or a missing table instead of passing by accident.
int count(Archive &a, const QString &sql)
{
    QSqlQuery q(a.database());
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// Keeps the order of the rows, so comparing the result with a list of ids checks the sorting as
// well as the selection.
QList<qint64> idsOf(const QList<DownloadDetails> &rows)
{
    QList<qint64> ids;
    for (const DownloadDetails &d : rows)
        ids.append(d.id);
    return ids;
}

} // namespace

class TstDownloadDetails : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the archive files within the shared temporary directory. A fresh file per test makes
    // download ids start at 1 again, which several tests rely on when they write ids as plain
    // numbers.
    int m_n = 0;

    QString newArchive()
    {
        // The counter goes up before it is used, so the first file is a1.db. A failed creation is
        // reported by a null path, because QVERIFY returns without a value and cannot be used in a
        // function that returns a string.
        const QString path = m_dir.filePath(QStringLiteral("a%1.db").arg(++m_n));
        return Archive::createEmpty(path) ? path : QString();
    }

private Q_SLOTS:
    // Everything given with a download comes back through details(), with the
    // count and span of the readings actually stored: a reading the database
    // refuses alone is not counted.
    void storedWithTheDownload()
    {
        const QString path = newArchive();
        Archive a;
        QVERIFY(a.open(path));
        QSqlQuery(a.database())
            .exec(QStringLiteral("create trigger no_negative before insert on sub when new.yl < 0 "
                                 "begin select raise(abort, 'negative'); end"));
        QList<Reading> rows = readingsFrom(at(1, 8), 5);
        rows[4].pressure = -1; // refused alone: the last one, so the span ends one minute earlier
        const DownloadNotes notes{QStringLiteral("泵站 3 号出口"), QStringLiteral("王工"), QStringLiteral("年检")};
        int refused = 0;
        QString error;
        const qint64 id = a.addDownloadWithReadings(at(1, 10, 2), rows, &refused, &error,
                                                    blockSource(QStringLiteral("KV3600")), notes);
        QVERIFY2(id > 0, qPrintable(error));
        QCOMPARE(refused, 1);

        DownloadDetails d;
        QVERIFY(a.details(id, &d, &error));
        QCOMPARE(d.id, id);
        QCOMPARE(d.downloadedAt, at(1, 10, 2));
        QCOMPARE(d.uuid.size(), 36);
        QCOMPARE(d.source.kind, DownloadKind::Block);
        QCOMPARE(d.source.model, QStringLiteral("KV3600"));
        QCOMPARE(d.rangeText(), QStringLiteral("0～1600 kPa"));
        QCOMPARE(d.source.signalModel, std::optional<bool>(false));
        QCOMPARE(d.source.port, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(d.source.started, at(1, 9, 58));
        QCOMPARE(d.source.ended, at(1, 10, 2));
        QCOMPARE(d.readings, 4);
        QCOMPARE(d.firstReading, at(1, 8, 0));
        QCOMPARE(d.lastReading, at(1, 8, 3));
        QVERIFY(d.notes == notes);
        QVERIFY(!a.details(id + 1, &d, &error));
        QVERIFY(error.isEmpty());
    }

    // A store that fails leaves neither the download nor its details.
    void failedStoreLeavesNoDetails()
    {
        Archive a;
        QVERIFY(a.open(newArchive()));
        // The values are 100, 101 and 102, so two readings go in before the third fires the
        // trigger. raise(rollback) ends the whole transaction, which has to take the download row
        // and its details with the readings already inserted.
        QSqlQuery(a.database())
            .exec(QStringLiteral("create trigger broken before insert on sub when new.yl > 101 "
                                 "begin select raise(rollback, 'disk gone'); end"));
        QString error;
        // A failed store returns 0, which is no valid id. The count of refused readings is
        // optional, hence the nullptr.
        QCOMPARE(a.addDownloadWithReadings(at(1, 10), readingsFrom(at(1, 8), 3), nullptr, &error,
                                           blockSource(QStringLiteral("KV3600"))),
                 0);
        QCOMPARE(error, QStringLiteral("disk gone"));
        QCOMPARE(count(a, QStringLiteral("select count(*) from main")), 0);
        QCOMPARE(count(a, QStringLiteral("select count(*) from download_info")), 0);
    }

    // Readings stored one at a time (a text-record download) keep the count
    // and span true whatever their order; removing some of them, or the whole
    // download, keeps them true too.
    void countsFollowEveryStoreAndRemoval()
    {
        Archive a;
        QVERIFY(a.open(newArchive()));
        DownloadSource source;
        source.kind = DownloadKind::TextRecord;
        const qint64 id = a.addDownload(at(2, 12), nullptr, source);
        QVERIFY(id > 0);
        DownloadDetails d;
        QVERIFY(a.details(id, &d));
        QCOMPARE(d.readings, 0);
        QVERIFY(!d.firstReading.isValid());
        QVERIFY(d.spanText().isEmpty());

        QList<qint64> readingIds;
        for (int minute : {30, 10, 50, 20}) {
            Reading r;
            r.time = at(2, 11, minute);
            r.pressure = minute;
            readingIds << a.addReading(id, r);
            QVERIFY(readingIds.last() > 0);
        }
        QVERIFY(a.details(id, &d));
        QCOMPARE(d.readings, 4);
        QCOMPARE(d.firstReading, at(2, 11, 10));
        QCOMPARE(d.lastReading, at(2, 11, 50));
        QVERIFY(a.setEnded(id, at(2, 12, 5)));

        // The earliest and the latest go.
        QVERIFY(a.deleteReadings(id, {readingIds[1], readingIds[2]}));
        QVERIFY(a.details(id, &d));
        QCOMPARE(d.readings, 2);
        QCOMPARE(d.firstReading, at(2, 11, 20));
        QCOMPARE(d.lastReading, at(2, 11, 30));
        QCOMPARE(d.source.ended, at(2, 12, 5));
        QCOMPARE(a.readings(id).size(), 2);

        QVERIFY(a.setNotes(id, {QStringLiteral("A"), {}, QStringLiteral("x")}, at(3, 9)));
        QVERIFY(a.deleteDownload(id));
        QCOMPARE(count(a, QStringLiteral("select count(*) from download_info")), 0);
        QCOMPARE(count(a, QStringLiteral("select count(*) from note_history")), 0);
    }

    // The user's fields change; every change keeps the text before and after
    // with its time, fields left as they were add nothing; a download that is
    // not there, or a read-only archive, changes nothing.
    void notesKeepTheirHistory()
    {
        const QString path = newArchive();
        {
            Archive a;
            QVERIFY(a.open(path));
            const qint64 id = a.addDownloadWithReadings(at(4, 9), readingsFrom(at(4, 8), 2));
            QString error;
            QVERIFY2(a.setNotes(id, {QStringLiteral("罐区 A"), QStringLiteral("李"), QStringLiteral("首次校验")},
                                at(4, 10), &error),
                     qPrintable(error));
            QVERIFY(a.setNotes(id, {QStringLiteral("罐区 A"), QStringLiteral("李"), QStringLiteral("复检：合格")},
                               at(5, 11)));
            QVERIFY(a.setNotes(id, {QStringLiteral("罐区 A"), QStringLiteral("李"), QStringLiteral("复检：合格")},
                               at(6, 12)));
            QVERIFY(a.setNotes(id, {{}, QStringLiteral("李"), QStringLiteral("复检：合格")}, at(7, 13)));

            DownloadDetails d;
            QVERIFY(a.details(id, &d));
            QVERIFY((d.notes == DownloadNotes{{}, QStringLiteral("李"), QStringLiteral("复检：合格")}));
            const QList<NoteChange> h = a.noteHistory(id);
            QCOMPARE(h.size(), 5);
            const struct
            {
                const char *field;
                QString oldText;
                QString newText;
                QDateTime changed;
            } expected[] = {{"site", {}, QStringLiteral("罐区 A"), at(4, 10)},
                            {"operator", {}, QStringLiteral("李"), at(4, 10)},
                            {"note", {}, QStringLiteral("首次校验"), at(4, 10)},
                            {"note", QStringLiteral("首次校验"), QStringLiteral("复检：合格"), at(5, 11)},
                            {"site", QStringLiteral("罐区 A"), {}, at(7, 13)}};
            for (int i = 0; i < 5; ++i) {
                QCOMPARE(h[i].field, QLatin1String(expected[i].field));
                QCOMPARE(h[i].oldText, expected[i].oldText);
                QCOMPARE(h[i].newText, expected[i].newText);
                QCOMPARE(h[i].changed, expected[i].changed);
            }
            // The readings themselves are untouched.
            QCOMPARE(a.readings(id).size(), 2);

            QVERIFY(!a.setNotes(id + 7, {QStringLiteral("x"), {}, {}}, at(8, 8), &error));
            QCOMPARE(error, QStringLiteral("没有第 %1 次下载").arg(id + 7));
            QCOMPARE(count(a, QStringLiteral("select count(*) from note_history")), 5);
        }
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        Archive ro;
        QVERIFY(ro.open(path, nullptr, Archive::OpenMode::Browse));
        if (!ro.isReadOnly())
            QSKIP("runs as root: the file stays writable");
        QString error;
        QVERIFY(!ro.setNotes(1, {QStringLiteral("x"), {}, {}}, at(8, 8), &error));
        QVERIFY(error.contains(QStringLiteral("read-only")));
    }

    // A download a program without the details stored (main and sub only)
    // is listed with the count and span of its readings, and gets details
    // when its fields are first set.
    void downloadWithoutDetails()
    {
        Archive a;
        QVERIFY(a.open(newArchive()));
        QSqlQuery q(a.database());
        // The rows are written by plain SQL to go round the archive's own methods, which would
        // create details. The fid of 1 below relies on this being the first row of a fresh file.
        QVERIFY(q.exec(QStringLiteral("insert into main(xzsj) values('2025-03-09 10:00:00')")));
        QVERIFY(q.exec(QStringLiteral("insert into sub(fid,rq,yl,dw) values(1,'2025-03-09 09:00:00',1,'kPa')")));
        QVERIFY(q.exec(QStringLiteral("insert into sub(fid,rq,yl,dw) values(1,'2025-03-09 09:30:00',2,'kPa')")));
        // Ends the use of the statement before the archive works on the same connection.
        q.finish();
        QList<DownloadDetails> list = a.listDetails();
        QCOMPARE(list.size(), 1);
        // With no details stored, the count and span have to come from the sub rows themselves.
        QCOMPARE(list[0].readings, 2);
        QCOMPARE(list[0].lastReading, at(9, 9, 30));
        QVERIFY(list[0].uuid.isEmpty());
        // The first setNotes creates the details of this older download. They must start from its
        // real readings, or the list would now show 0 readings instead of 2, and from here on it
        // also has a uuid.
        QVERIFY(a.setNotes(1, {QStringLiteral("旧站"), {}, {}}, at(9, 12)));
        list = a.listDetails();
        QCOMPARE(list[0].readings, 2);
        QCOMPARE(list[0].firstReading, at(9, 9));
        QCOMPARE(list[0].notes.site, QStringLiteral("旧站"));
        QCOMPARE(list[0].uuid.size(), 36);
    }

    // Search over model, 位置/标签, 操作员 and 备注 (Latin letters in any case,
    // wildcards taken as they are), days reached by the readings, and the model.
    void search_data()
    {
        QTest::addColumn<DownloadFilter>("filter");
        QTest::addColumn<QList<qint64>>("ids");
        // The search texts come as UTF-8 literals, which fromUtf8 decodes so that the Chinese ones
        // match what is stored.
        const auto text = [](const char *t) {
            DownloadFilter f;
            f.text = QString::fromUtf8(t);
            return f;
        };
        // The same day at both ends means that one day, both limits included.
        DownloadFilter days;
        days.from = QDate(2025, 3, 2);
        days.to = QDate(2025, 3, 2);
        DownloadFilter fromOnly;
        fromOnly.from = QDate(2025, 3, 3);
        DownloadFilter toOnly;
        toOnly.to = QDate(2025, 3, 1);
        DownloadFilter model;
        model.model = QStringLiteral("KV3600");
        DownloadFilter both = text("pump");
        both.model = QStringLiteral("KV5100");
        QTest::newRow("nothing: all, newest first") << DownloadFilter{} << QList<qint64>{4, 3, 2, 1};
        QTest::newRow("model text, any case") << text("kv36") << QList<qint64>{2, 1};
        QTest::newRow("site") << text("Pump") << QList<qint64>{3, 1};
        QTest::newRow("operator") << text("王") << QList<qint64>{2};
        QTest::newRow("note") << text("泄漏") << QList<qint64>{3};
        // Taken as an SQL wildcard, the percent sign would also let "PUMP house 150" of download 1
        // through, since that contains 50.
        QTest::newRow("a percent sign is a percent sign") << text("50%") << QList<qint64>{4};
        // Download 2 has the note "axb", which an underscore acting as a one-character wildcard
        // would match.
        QTest::newRow("an underscore is an underscore") << text("a_b") << QList<qint64>{};
        QTest::newRow("no match") << text("nowhere") << QList<qint64>{};
        QTest::newRow("one day: readings reach into it") << days << QList<qint64>{2};
        // Download 4 has no readings to go by, so it is found by its own time on day 4.
        QTest::newRow("from a day on") << fromOnly << QList<qint64>{4, 3};
        // Download 2 was stored on day 2 but its readings begin on day 1 at 23:30, so it belongs
        // here: the readings decide, not the time of the download.
        QTest::newRow("up to a day") << toOnly << QList<qint64>{2, 1};
        QTest::newRow("model exactly") << model << QList<qint64>{2, 1};
        // Both conditions must hold: "pump" alone finds 1 and 3, and the model leaves 3.
        QTest::newRow("text and model") << both << QList<qint64>{3};
    }
    void search()
    {
        QFETCH(DownloadFilter, filter);
        QFETCH(QList<qint64>, ids);
        const QString path = newArchive();
        Archive a;
        QVERIFY(a.open(path));
        // 1: KV3600 on day 1; 2: KV3600 from day 1 23:00 into day 2; 3: KV5100
        // on day 3; 4: no model, no readings, downloaded on day 4.
        DownloadSource kv36 = blockSource(QStringLiteral("KV3600"));
        DownloadSource kv51 = blockSource(QStringLiteral("KV5100"));
        // The returned ids are checked because the expected lists in search_data name the
        // downloads by number; storing them in another order would make those lists wrong.
        QVERIFY(a.addDownloadWithReadings(at(1, 12), readingsFrom(at(1, 8), 3), nullptr, nullptr, kv36,
                                          {QStringLiteral("PUMP house 150"), {}, {}}) == 1);
        QVERIFY(a.addDownloadWithReadings(at(2, 12), readingsFrom(at(1, 23, 30), 60), nullptr, nullptr, kv36,
                                          {{}, QStringLiteral("王工"), QStringLiteral("axb")}) == 2);
        QVERIFY(a.addDownloadWithReadings(at(3, 12), readingsFrom(at(3, 8), 3), nullptr, nullptr, kv51,
                                          {QStringLiteral("pump 2"), {}, QStringLiteral("阀门泄漏")}) == 3);
        QVERIFY(a.addDownloadWithReadings(at(4, 12), {}, nullptr, nullptr, {}, {{}, {}, QStringLiteral("50% 量程")}) ==
                4);
        QString error;
        QCOMPARE(idsOf(a.listDetails(filter, &error)), ids);
        // An empty result is valid for some rows, so the error text is what tells "no match" from
        // a failed query.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Each model is listed once although two downloads share KV3600, and download 4, which has
        // none, adds no empty entry.
        QCOMPARE(a.models(), (QStringList{QStringLiteral("KV3600"), QStringLiteral("KV5100")}));
    }

    // Readings identical in time, value and unit to readings of another
    // download of the same model are found, with the downloads holding them;
    // another model, a changed value or another time is no repeat.
    void duplicates_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("startMinute"); // the new download's first reading, after 08:00 on day 1
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("startValue");
        QTest::addColumn<int>("repeated");
        QTest::addColumn<QList<qint64>>("holders");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("message");
        // Earlier downloads: 1 = KV3600 08:00..08:09 values 100..109;
        // 2 = KV3600 08:10..08:14 values 110..114; 3 = KV5100 like 1.
        QTest::newRow("whole repeat of one")
            << "KV3600" << 2 << 5 << 102.0 << 5 << QList<qint64>{1} << true
            << QStringLiteral("此次下载的 5 条记录与第 1 次下载（2025-03-01 12:00:00）完全相同");
        // Minutes 08:08 to 08:17 with values 108 to 117: 108 and 109 are in download 1, 110 to 114
        // in download 2, which makes 7 repeated and 3 new. Download 2 is expected first in both
        // the holders and the message.
        QTest::newRow("overlap with two") << "KV3600" << 8 << 10 << 108.0 << 7 << QList<qint64>{2, 1} << false
                                          << QStringLiteral("其中 7 条已在第 2、1 次下载中");
        // Minutes 08:12 to 08:17: the first three lie at the end of download 2, the other three
        // are new.
        QTest::newRow("overlap with one") << "KV3600" << 12 << 6 << 112.0 << 3 << QList<qint64>{2} << false
                                          << QStringLiteral("其中 3 条已在第 2 次下载中");
        QTest::newRow("another model") << "KV9999" << 2 << 5 << 102.0 << 0 << QList<qint64>{} << false << QString();
        // The times match download 1 but every value is half a unit off, so equal times alone must
        // not count as a repeat.
        QTest::newRow("other values") << "KV3600" << 2 << 5 << 102.5 << 0 << QList<qint64>{} << false << QString();
        QTest::newRow("later times") << "KV3600" << 30 << 5 << 102.0 << 0 << QList<qint64>{} << false << QString();
    }
    void duplicates()
    {
        QFETCH(QString, model);
        QFETCH(int, startMinute);
        QFETCH(int, n);
        QFETCH(double, startValue);
        QFETCH(int, repeated);
        QFETCH(QList<qint64>, holders);
        QFETCH(bool, whole);
        QFETCH(QString, message);
        Archive a;
        QVERIFY(a.open(newArchive()));
        QVERIFY(a.addDownloadWithReadings(at(1, 12), readingsFrom(at(1, 8), 10, 100), nullptr, nullptr,
                                          blockSource(QStringLiteral("KV3600"))) == 1);
        QVERIFY(a.addDownloadWithReadings(at(1, 13), readingsFrom(at(1, 8, 10), 5, 110), nullptr, nullptr,
                                          blockSource(QStringLiteral("KV3600"))) == 2);
        // Has the same readings as download 1 under another model. It must never appear among the
        // holders of a KV3600 download, which the "whole repeat of one" row checks.
        QVERIFY(a.addDownloadWithReadings(at(1, 14), readingsFrom(at(1, 8), 10, 100), nullptr, nullptr,
                                          blockSource(QStringLiteral("KV5100"))) == 3);
        const qint64 id = a.addDownloadWithReadings(at(2, 9), readingsFrom(at(1, 8, startMinute), n, startValue),
                                                    nullptr, nullptr, blockSource(model));
        QCOMPARE(id, 4);
        DuplicateReport r;
        QString error;
        QVERIFY2(a.findDuplicates(id, &r, &error), qPrintable(error));
        QCOMPARE(r.total, n);
        QCOMPARE(r.repeated, repeated);
        QCOMPARE(r.repeatedIds.size(), repeated);
        QList<qint64> held;
        for (const auto &h : r.holders)
            held << h.id;
        QCOMPARE(held, holders);
        QCOMPARE(r.whole(), whole);
        // A whole repeat is not also an overlap, so at most one of the two is true; with nothing
        // repeated both are false and the message is empty.
        QCOMPARE(r.overlaps(), repeated > 0 && !whole);
        QCOMPARE(r.message(), message);

        // Keeping only the new readings leaves exactly those, and the download
        // then repeats nothing.
        QVERIFY(a.deleteReadings(id, r.repeatedIds));
        DownloadDetails d;
        QVERIFY(a.details(id, &d));
        // For the whole repeat this is 0, and details() must still succeed: removing the last
        // reading does not remove the download. The rows without repeats pass an empty id list to
        // deleteReadings, which has to succeed as well.
        QCOMPARE(d.readings, n - repeated);
        // The same report is used again, so findDuplicates must replace the earlier figures rather
        // than add to them.
        QVERIFY(a.findDuplicates(id, &r));
        QCOMPARE(r.repeated, 0);
        // Only the new download's copies were removed; the download that held them first keeps its
        // 10 readings.
        QCOMPARE(a.readings(1).size(), 10);
    }

    // The list shows the job: the two columns of old first, then model,
    // range, span, 位置/标签 and 备注; it sorts by each and keeps the current
    // row through a sort; empty texts go last either way.
    void listColumnsAndSort()
    {
        Archive a;
        QVERIFY(a.open(newArchive()));
        QVERIFY(a.addDownloadWithReadings(at(1, 12, 0), readingsFrom(at(1, 8), 3), nullptr, nullptr,
                                          blockSource(QStringLiteral("KV3600")),
                                          {QStringLiteral("B 站"), {}, {}}) == 1);
        DownloadSource big = blockSource(QStringLiteral("KV5100"));
        big.rangeHigh = QStringLiteral("60000");
        QVERIFY(a.addDownloadWithReadings(at(3, 12, 0), readingsFrom(at(2, 8), 10), nullptr, nullptr, big,
                                          {QStringLiteral("A 站"), {}, QStringLiteral("备注\n第二行")}) == 2);
        QVERIFY(a.addDownloadWithReadings(at(2, 9, 5), {}, nullptr, nullptr, {}, {}) == 3);

        DownloadListModel m;
        QVERIFY(m.reload(a));
        const QStringList titles{QStringLiteral("下载时间"), QStringLiteral("记录数"),   QStringLiteral("仪表型号"),
                                 QStringLiteral("量程"),     QStringLiteral("时间范围"), QStringLiteral("位置/标签"),
                                 QStringLiteral("备注")};
        QCOMPARE(m.columnCount(), titles.size());
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
        const auto row = [&](int r) {
            QStringList cells;
            for (int c = 0; c < m.columnCount(); ++c)
                cells << m.data(m.index(r, c), Qt::DisplayRole).toString();
            return cells;
        };
        // Newest first by download time, not by id.
        QCOMPARE(row(0), (QStringList{QStringLiteral("2025-03-03 12:00:00"), QStringLiteral("10"),
                                      QStringLiteral("KV5100"), QStringLiteral("0～60000 kPa"),
                                      QStringLiteral("2025-03-02 08:00:00 – 2025-03-02 08:09:00"),
                                      QStringLiteral("A 站"), QStringLiteral("备注 第二行")}));
        QCOMPARE(row(1), (QStringList{QStringLiteral("2025-03-02 09:05:00"), QStringLiteral("0"), {}, {}, {}, {}, {}}));
        QCOMPARE(m.data(m.index(0, DownloadListModel::ColNote), Qt::ToolTipRole).toString(),
                 QStringLiteral("备注\n第二行"));

        const auto order = [&] {
            QList<qint64> ids;
            for (const DownloadDetails &d : m.rows())
                ids << d.id;
            return ids;
        };
        QCOMPARE(order(), (QList<qint64>{2, 3, 1}));
        QPersistentModelIndex current = m.index(m.rowOfId(1), 0);
        const struct
        {
            int column;
            Qt::SortOrder order;
            QList<qint64> ids;
        } sorts[] = {{DownloadListModel::ColDownloadedAt, Qt::AscendingOrder, {1, 3, 2}},
                     {DownloadListModel::ColDownloadedAt, Qt::DescendingOrder, {2, 3, 1}},
                     {DownloadListModel::ColReadingCount, Qt::DescendingOrder, {2, 1, 3}},
                     {DownloadListModel::ColModel, Qt::AscendingOrder, {1, 2, 3}},
                     {DownloadListModel::ColModel, Qt::DescendingOrder, {2, 1, 3}},
                     {DownloadListModel::ColRange, Qt::DescendingOrder, {2, 1, 3}},
                     {DownloadListModel::ColSpan, Qt::AscendingOrder, {3, 1, 2}},
                     {DownloadListModel::ColSite, Qt::AscendingOrder, {2, 1, 3}},
                     {DownloadListModel::ColNote, Qt::DescendingOrder, {2, 3, 1}},
                     {-1, Qt::AscendingOrder, {2, 3, 1}}};
        for (const auto &s : sorts) {
            m.sort(s.column, s.order);
            QCOMPARE(order(), s.ids);
            QCOMPARE(m.rows().at(current.row()).id, 1);
        }
        // A reload keeps the order chosen.
        m.sort(DownloadListModel::ColReadingCount, Qt::AscendingOrder);
        QVERIFY(m.reload(a));
        QCOMPARE(order(), (QList<qint64>{3, 1, 2}));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed, even for the list model.
QTEST_GUILESS_MAIN(TstDownloadDetails)
#include "tst_downloaddetails.moc"
