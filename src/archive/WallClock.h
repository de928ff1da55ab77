#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

namespace yltx {

// A wall-clock date and time as a local date-time. A gauge's clock knows
// nothing of daylight saving, so it can name an hour that local time skips in
// spring; such a time is kept with the same wall-clock fields rather than lost
// (held in UTC, the only time kind of QDateTime that can carry them). Its text
// ("yyyy-MM-dd HH:mm:ss"), the grids and the spreadsheets all show the fields.
// Invalid when the date or the time is.
inline QDateTime wallClock(const QDate &date, const QTime &time)
{
    if (!date.isValid() || !time.isValid())
        return {};
    QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid())
        return local;
    return QDateTime(date, time, Qt::UTC);
}

// A date-time as "yyyy-MM-dd HH:mm:ss", the text the archive stores and the
// grids show; empty when invalid. Made by hand: a grid of a full gauge memory
// or a list of ten thousand downloads makes one per row, and the general
// formatter is many times slower.
QString wallClockText(const QDateTime &dt);

// Reads exactly "yyyy-MM-dd HH:mm:ss" (a valid date and time) into its fields;
// false for any other text, which the caller then reads the general way.
bool wallClockFields(QStringView text, QDate *date, QTime *time);
// The same for the text's UTF-8 bytes, as an archive file stores them.
bool wallClockFields(QByteArrayView text, QDate *date, QTime *time);

} // namespace yltx
