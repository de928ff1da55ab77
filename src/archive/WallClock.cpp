/*
 * Converts date-times to and from fixed 19-character text, leaving Qt's general formatter for
 * unusual years. Writing fills a presized string from left to right; reading runs one template
 * over UTF-16 units or UTF-8 bytes, which differ only in how unitAt fetches a unit.
 */
#include "archive/WallClock.h"

namespace yltx {

QString wallClockText(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (d.year() < 0 || d.year() > 9999)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The string starts uninitialized, so the calls below must together write all 19 characters.
    QString out(19, Qt::Uninitialized);
    QChar *c = out.data();
    const auto put = [&c](int value, int digits) {
        // Digits go in from the right, zero-padded: put(7, 2) writes '7', then '0' before it.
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
    // The length is tested first, which keeps every fixed index below inside the text.
    if (s.size() != 19 || unitAt(s, 4) != u'-' || unitAt(s, 7) != u'-' || unitAt(s, 10) != u' ' ||
        unitAt(s, 13) != u':' || unitAt(s, 16) != u':')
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
    *date = QDate(y, mo, d);
    *time = QTime(h, mi, sec);
    // Digits in the right places can still name no real day: 2023-02-30 gives an invalid QDate and
    // false, with *date and *time already overwritten.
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

} // namespace yltx
