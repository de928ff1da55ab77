#pragma once
// A gauge's wall-clock time: as a date-time, as the archive's text, and the one
// reading of every time a user types or a file holds.

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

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
// grids show, or "yyyy-MM-dd HH:mm:ss.zzz" with its milliseconds; empty when
// invalid. Made by hand: a grid of a full gauge memory or a list of ten
// thousand downloads makes one per row, and the general formatter is many
// times slower.
QString wallClockText(const QDateTime &dt, bool milliseconds = false);
inline constexpr const char *kWallClockForm = "yyyy-MM-dd HH:mm:ss";
inline constexpr const char *kWallClockFormMs = "yyyy-MM-dd HH:mm:ss.zzz";

// Reads exactly "yyyy-MM-dd HH:mm:ss" (a valid date and time) into its fields,
// also with a fraction of a second of one to three digits ("…:05.25" is 250
// ms): a live reading's time is stored with its milliseconds, and a server
// gives a timestamp's text so. False for any other text, which the caller
// then reads the general way.
bool wallClockFields(QStringView text, QDate *date, QTime *time);
// The same for the text's UTF-8 bytes, as an archive file stores them.
bool wallClockFields(QByteArrayView text, QDate *date, QTime *time);

// A date, or a date and time, as a person types it or a file other than the
// archive holds it: the date as yyyy-MM-dd or yyyy/M/d (month and day with
// one or two digits), then, after spaces or a "T", the time as H:mm, H:mm:ss
// or H:mm:ss with a fraction of one to six digits (milliseconds kept). The fields are taken as
// they stand and never placed in local time, so that an hour local time
// skips in spring (a gauge's clock knows no daylight saving) reads like any
// other. Every time the user gives (the command line, the window, CSV
// import) is read here.
struct TypedWallClock
{
    QDate date;
    QTime time;           // 00:00 when only a date was given
    bool hasTime = false; // a time of day was given
    QDateTime dateTime() const { return wallClock(date, time); }
};
// Nothing when the text is not one of those forms, or names no real date or
// time (31 February, 24:00).
std::optional<TypedWallClock> readWallClock(QStringView text);
// The forms readWallClock takes, for messages: "yyyy-MM-dd HH:mm:ss[.zzz]".
inline constexpr const char *kTypedWallClockForms =
    "yyyy-MM-dd HH:mm:ss (or yyyy/M/d H:mm:ss; the seconds and a fraction of them may be left out)";

} // namespace yltx
