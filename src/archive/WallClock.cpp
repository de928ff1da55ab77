// Wall-clock times written and read by hand (see WallClock.h).
#include "archive/WallClock.h"

namespace yltx {

QString wallClockText(const QDateTime &dt, bool milliseconds)
{
    if (!dt.isValid())
        return {};
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (d.year() < 0 || d.year() > 9999)
        return dt.toString(QLatin1String(milliseconds ? kWallClockFormMs : kWallClockForm));
    QString out(milliseconds ? 23 : 19, Qt::Uninitialized);
    QChar *c = out.data();
    const auto put = [&c](int value, int digits) {
        for (int i = digits - 1; i >= 0; --i) {
            c[i] = QChar(u'0' + value % 10);
            value /= 10;
        }
        c += digits;
    };
    const auto sep = [&c](char16_t ch) { *c++ = QChar(ch); };
    put(d.year(), 4);
    sep(u'-');
    put(d.month(), 2);
    sep(u'-');
    put(d.day(), 2);
    sep(u' ');
    put(t.hour(), 2);
    sep(u':');
    put(t.minute(), 2);
    sep(u':');
    put(t.second(), 2);
    if (milliseconds) {
        sep(u'.');
        put(t.msec(), 3);
    }
    return out;
}

namespace {

char16_t unitAt(QStringView s, qsizetype i)
{
    return s[i].unicode();
}

char16_t unitAt(QByteArrayView s, qsizetype i)
{
    return char16_t(uchar(s[i]));
}

template <typename Text> bool fieldsOf(Text s, QDate *date, QTime *time)
{
    if (s.size() < 19 || s.size() == 20 || s.size() > 23 || unitAt(s, 4) != u'-' || unitAt(s, 7) != u'-' ||
        unitAt(s, 10) != u' ' || unitAt(s, 13) != u':' || unitAt(s, 16) != u':')
        return false;
    const auto number = [s](qsizetype from, qsizetype n, int *out) {
        int v = 0;
        for (qsizetype i = from; i < from + n; ++i) {
            const char16_t c = unitAt(s, i);
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        *out = v;
        return true;
    };
    int y = 0;
    int mo = 0;
    int d = 0;
    int h = 0;
    int mi = 0;
    int sec = 0;
    if (!number(0, 4, &y) || !number(5, 2, &mo) || !number(8, 2, &d) || !number(11, 2, &h) || !number(14, 2, &mi) ||
        !number(17, 2, &sec))
        return false;
    int ms = 0;
    if (s.size() > 19) {
        // A fraction: ".2" is 200 ms, ".25" 250, ".250" 250.
        const qsizetype digits = s.size() - 20;
        if (unitAt(s, 19) != u'.' || !number(20, digits, &ms))
            return false;
        for (qsizetype i = digits; i < 3; ++i)
            ms *= 10;
    }
    *date = QDate(y, mo, d);
    *time = QTime(h, mi, sec, ms);
    return date->isValid() && time->isValid();
}

} // namespace

bool wallClockFields(QStringView s, QDate *date, QTime *time)
{
    return fieldsOf(s, date, time);
}

bool wallClockFields(QByteArrayView s, QDate *date, QTime *time)
{
    return fieldsOf(s, date, time);
}

namespace {

// Reads a run of digits at *at (between min and max of them) as a number and
// moves past it.
bool digitsAt(QStringView s, qsizetype *at, int min, int max, int *value, int *count = nullptr)
{
    int v = 0;
    int n = 0;
    while (*at + n < s.size() && n < max && s[*at + n] >= u'0' && s[*at + n] <= u'9') {
        v = v * 10 + (s[*at + n].unicode() - u'0');
        ++n;
    }
    // More digits than the field has: not this form.
    if (n < min || (*at + n < s.size() && s[*at + n] >= u'0' && s[*at + n] <= u'9'))
        return false;
    *at += n;
    *value = v;
    if (count)
        *count = n;
    return true;
}

bool charAt(QStringView s, qsizetype *at, char16_t c)
{
    if (*at >= s.size() || s[*at] != c)
        return false;
    ++*at;
    return true;
}

} // namespace

std::optional<TypedWallClock> readWallClock(QStringView text)
{
    const QStringView s = text.trimmed();
    qsizetype at = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    if (!digitsAt(s, &at, 4, 4, &year))
        return std::nullopt;
    const char16_t dateSep = at < s.size() ? s[at].unicode() : u'\0';
    if ((dateSep != u'-' && dateSep != u'/') || !charAt(s, &at, dateSep) || !digitsAt(s, &at, 1, 2, &month) ||
        !charAt(s, &at, dateSep) || !digitsAt(s, &at, 1, 2, &day))
        return std::nullopt;
    TypedWallClock out;
    out.date = QDate(year, month, day);
    out.time = QTime(0, 0);
    if (!out.date.isValid())
        return std::nullopt;
    if (at == s.size())
        return out;
    // The time, after a "T" or spaces.
    if (!charAt(s, &at, u'T')) {
        if (!charAt(s, &at, u' '))
            return std::nullopt;
        while (charAt(s, &at, u' ')) {
        }
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    int ms = 0;
    if (!digitsAt(s, &at, 1, 2, &hour) || !charAt(s, &at, u':') || !digitsAt(s, &at, 2, 2, &minute))
        return std::nullopt;
    if (charAt(s, &at, u':')) {
        if (!digitsAt(s, &at, 2, 2, &second))
            return std::nullopt;
        if (charAt(s, &at, u'.')) {
            // ".2" is 200 ms, ".25" 250, ".250" 250; digits past the
            // milliseconds (a server's microseconds) are dropped, as the
            // archive drops them.
            int digits = 0;
            int fraction = 0;
            if (!digitsAt(s, &at, 1, 6, &fraction, &digits))
                return std::nullopt;
            ms = fraction;
            for (int i = digits; i < 3; ++i)
                ms *= 10;
            for (int i = 3; i < digits; ++i)
                ms /= 10;
        }
    }
    if (at != s.size())
        return std::nullopt;
    out.time = QTime(hour, minute, second, ms);
    out.hasTime = true;
    if (!out.time.isValid())
        return std::nullopt;
    return out;
}

} // namespace yltx
