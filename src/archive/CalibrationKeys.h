#pragma once
// The words the calibration tables keep for the calibration's kinds — the
// verdict, the failed criterion, a run, a direction, the standard's accuracy
// — and their reading back; nullopt for a word the archive never writes.
// Shared by the stores and the reads of the archive.

#include "calibration/Calibration.h"

#include <QString>

#include <optional>

namespace yltx::calibrationkeys {

template <typename E> struct Word
{
    E value;
    const char *word;
};

inline constexpr Word<Verdict> kVerdicts[] = {
    {Verdict::Pass, "pass"}, {Verdict::Fail, "fail"}, {Verdict::Incomplete, "incomplete"}};
inline constexpr Word<Criterion> kCriteria[] = {
    {Criterion::Error, "error"}, {Criterion::Hysteresis, "hysteresis"}, {Criterion::TapShift, "tap_shift"}};
inline constexpr Word<RunKind> kRuns[] = {{RunKind::AsFound, "as_found"}, {RunKind::AsLeft, "as_left"}};
inline constexpr Word<Direction> kDirections[] = {{Direction::Up, "up"}, {Direction::Down, "down"}};
inline constexpr Word<StandardAccuracy::Kind> kAccuracyKinds[] = {{StandardAccuracy::Kind::PercentOfSpan, "span"},
                                                                  {StandardAccuracy::Kind::PercentOfReading, "reading"},
                                                                  {StandardAccuracy::Kind::Absolute, "absolute"}};

template <typename E, std::size_t N> QString wordOf(const Word<E> (&words)[N], E value)
{
    for (const Word<E> &w : words) {
        if (w.value == value)
            return QString::fromLatin1(w.word);
    }
    return {};
}

template <typename E, std::size_t N> std::optional<E> valueOf(const Word<E> (&words)[N], const QString &word)
{
    for (const Word<E> &w : words) {
        if (word == QLatin1String(w.word))
            return w.value;
    }
    return std::nullopt;
}

// A text as a key column keeps it (the standards' model and serial):
// trimmed, and never NULL, which a key column does not take.
inline QString keyText(const QString &s)
{
    const QString t = s.trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

} // namespace yltx::calibrationkeys
