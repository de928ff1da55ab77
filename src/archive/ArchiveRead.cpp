// Reading the archive's downloads and readings: the list statement, the
// detail statement (a download's readings), and the stored text of a time
// read back. Every result is read through sql::forEachRow (one row through
// sql::fetch): a read that fails part-way gives nothing and the reason.
// Part of Archive (see Archive.h).
#include "archive/Archive.h"

#include "archive/ArchiveTables.h"
#include "archive/SqlErrors.h"
#include "archive/WallClock.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace yltx {

namespace {

using sql::reason;
using sql::setError;

// The detail statement on a server: the same rows, with the reading's time
// as the server writes a timestamp's text ("yyyy-MM-dd HH:mm:ss", a fraction
// of a second only when there is one; the driver asks for the ISO date
// style), read by hand as a file's stored text is. The driver's own reading
// of a timestamp parses a general date-time and places it in local time: it
// costs more than the rest of the row, and a time that local time skips (a
// gauge's clock knows no daylight saving) comes back invalid.
const char *const kServerDetailStatement = "select id,fid,rq::text as rq,yl,dw,dxh,dw1,wd from sub where fid=?";

} // namespace

QString Archive::toDbText(const QDateTime &dt)
{
    return wallClockText(dt);
}

QDateTime Archive::fromDbValue(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime) {
        // A server's timestamp: its wall-clock fields, as for stored text.
        // The driver places it in local time, where a time that local time
        // skips is invalid but still carries its fields.
        const QDateTime dt = v.toDateTime();
        return dt.date().isValid() && dt.time().isValid() ? wallClock(dt.date(), dt.time()) : dt;
    }
    // Date and time are read as fields and put together as wall-clock time, so
    // that a time local time skips (a gauge's clock does not) keeps its value.
    // The form this program writes is read by hand: a list of ten thousand
    // downloads reads three times per row, and the general parser is slow.
    QDate storedDate;
    QTime storedTime;
    // A file's text read as its UTF-8 bytes (see Archive::listDetails).
    const bool bytes = v.metaType().id() == QMetaType::QByteArray;
    if (bytes &&
        wallClockFields(QByteArrayView(*static_cast<const QByteArray *>(v.constData())), &storedDate, &storedTime))
        return wallClock(storedDate, storedTime);
    const QString s =
        (bytes ? QString::fromUtf8(*static_cast<const QByteArray *>(v.constData())) : v.toString()).trimmed();
    if (wallClockFields(s, &storedDate, &storedTime))
        return wallClock(storedDate, storedTime);
    qsizetype sep = s.indexOf(u' ');
    if (sep < 0)
        sep = s.indexOf(u'T');
    const QDate date = QDate::fromString(sep < 0 ? s : s.left(sep), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid()) {
        if (sep < 0)
            return wallClock(date, QTime(0, 0));
        const QString t = s.mid(sep + 1).trimmed();
        for (const char *format : {"HH:mm:ss", "HH:mm", "HH:mm:ss.zzz"}) {
            const QTime time = QTime::fromString(t, QLatin1String(format));
            if (time.isValid())
                return wallClock(date, time);
        }
    }
    // Other ISO forms, with an offset or a zone, mean what they say.
    return QDateTime::fromString(s, Qt::ISODateWithMs);
}

QList<DownloadRow> Archive::listDownloads(QString *error) const
{
    QList<DownloadRow> rows;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(QLatin1String(kListStatement))) {
        setError(error, reason(q.lastError()));
        return rows;
    }
    const QSqlRecord rec = q.record();
    const int iId = rec.indexOf(QStringLiteral("id"));
    const int iTime = rec.indexOf(QStringLiteral("xzsj"));
    const int iCount = rec.indexOf(QStringLiteral("sl"));
    const bool whole = sql::forEachRow(
        q,
        [&] {
            DownloadRow r;
            r.id = q.value(iId).toLongLong();
            r.downloadedAt = fromDbValue(q.value(iTime));
            r.readingCount = q.value(iCount).toLongLong();
            rows.append(r);
        },
        error);
    return whole ? rows : QList<DownloadRow>{};
}

QList<Reading> Archive::readings(qint64 downloadId, QString *error) const
{
    QList<Reading> rows;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(QLatin1String(isServer() ? kServerDetailStatement : kDetailStatement))) {
        setError(error, reason(q.lastError()));
        return rows;
    }
    q.addBindValue(downloadId);
    if (!q.exec()) {
        setError(error, reason(q.lastError()));
        return rows;
    }
    const QSqlRecord rec = q.record();
    int idx[8];
    for (int i = 0; i < 8; ++i)
        idx[i] = rec.indexOf(QLatin1String(tables::kSubColumns[i]));
    const auto text = [&](int i) {
        const QVariant v = q.value(idx[i]);
        return v.isNull() ? QString() : v.toString();
    };
    // A short read is no download: on a failure part-way nothing is given.
    const bool whole = sql::forEachRow(
        q,
        [&] {
            Reading r;
            r.id = q.value(idx[0]).toLongLong();
            r.downloadId = q.value(idx[1]).toLongLong();
            const QVariant time = q.value(idx[2]);
            r.time = fromDbValue(time);
            const QVariant pressure = q.value(idx[3]);
            bool number = true;
            r.pressureNull = pressure.isNull();
            if (!r.pressureNull)
                r.pressure = pressure.toDouble(&number);
            r.unreadable = (!time.isNull() && !r.time.isValid()) || !number;
            r.unit = text(4);
            r.signal = text(5);
            r.signalUnit = text(6);
            r.temperature = text(7);
            rows.append(r);
        },
        error);
    return whole ? rows : QList<Reading>{};
}

bool Archive::hasDownload(qint64 id, QString *error) const
{
    QSqlQuery q(database());
    if (!q.prepare(QStringLiteral("select id from main where id=?"))) {
        setError(error, reason(q.lastError()));
        return false;
    }
    q.addBindValue(id);
    if (!q.exec()) {
        setError(error, reason(q.lastError()));
        return false;
    }
    return sql::fetch(q, error) == sql::Fetch::Row;
}

} // namespace yltx
