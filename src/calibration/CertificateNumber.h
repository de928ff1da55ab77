#pragma once
// Certificate numbers from a pattern, and the date a gauge is next due.
//
// A pattern is literal text with fields in braces: {yyyy} the year, {yy} its
// last two digits, {mm} the month and {dd} the day (two digits each) of the
// calibration date, and {seq} the calibration's sequence number, once, with
// an optional least width padded with zeros: {seq:4} gives 0007. The next
// number is the one after the last sequence number used.

#include <QDate>
#include <QString>

#include <optional>

namespace yltx {

inline constexpr int kDefaultDueMonths = 6;
inline constexpr int kMaxDueMonths = 120;
inline constexpr int kMaxSequenceWidth = 9;

class CertificateNumber
{
public:
    // Empty when `pattern` is usable, otherwise what is wrong and what to do.
    static QString validatePattern(const QString &pattern);
    // The number for `date` and `sequence`; empty for a pattern that is not usable.
    static QString format(const QString &pattern, const QDate &date, int sequence);
    // The number after `lastSequence` (0 when none has been used yet).
    static QString next(const QString &pattern, const QDate &date, int lastSequence);
    // The sequence number of `number` when it was made by `pattern` (any
    // date); nullopt when it was not.
    static std::optional<int> sequenceOf(const QString &pattern, const QString &number);
};

// The calibration date plus `months`; a day the month does not have becomes
// its last day (31 August + 6 months = 28 or 29 February). Invalid for an
// interval outside 1..kMaxDueMonths.
QDate dueDate(const QDate &calibrated, int months = kDefaultDueMonths);

} // namespace yltx
