#pragma once
// The accuracy classes a gauge under test may be given, kept in the INI file
// so that they can be edited, and the built-in ones used when the file has
// none.

#include "config/IniFile.h"

#include <QList>
#include <QString>

namespace yltx {

// A saved accuracy class: its name ("1.6", "4A", "B", a user's own), its
// family as a word ("general", "industrial", "grade", "zoned", "span",
// "reading": what the calibration's AccuracyClass::fromPreset reads) and its
// figures in % (three for a zoned grade: first quarter, middle half, last
// quarter; one otherwise).
struct CalibrationPreset
{
    QString name;
    QString family;
    QList<double> values;

    bool operator==(const CalibrationPreset &) const = default;
};

// The presets in section "准确度等级": 数量 (how many) and 预设1, 预设2, ...
// each "name,family,values" with the values separated by "/" (e.g.
// "B,zoned,3/2/3"). Names may hold commas. A line that does not read as a
// preset (no name or family, a value that is not a positive number, more
// than three values) is skipped; when none reads, the built-in presets are
// the ones there are.
class CalibrationPresets
{
public:
    static constexpr const char *kSection = "准确度等级";
    static constexpr const char *kCountKey = "数量";
    static constexpr const char *kItemKey = "预设"; // + 1-based number

    // The general pointer-gauge classes 1.0, 1.6, 2.5, 4.0; the industrial
    // classes 0.1, 0.25, 0.6, 1, 1.6, 2.5, 4; the grades 4A, 3A, 2A, 1A; the
    // zoned grades A, B, C, D.
    static QList<CalibrationPreset> builtIn();

    static QList<CalibrationPreset> read(const IniFile &ini);
    // Replaces the presets in the file (an entry beyond the new count is
    // emptied). False when the file cannot be written.
    static bool write(IniFile &ini, const QList<CalibrationPreset> &presets);
    // A preset of the same family and name replaced, or added at the end.
    static QList<CalibrationPreset> withPreset(QList<CalibrationPreset> presets, const CalibrationPreset &preset);
    // The preset of that family and name taken out.
    static QList<CalibrationPreset> withoutPreset(QList<CalibrationPreset> presets, const QString &family,
                                                  const QString &name);

    // One preset as its INI line, and back (false when it does not read).
    static QString lineOf(const CalibrationPreset &preset);
    static bool parseLine(const QString &line, CalibrationPreset *preset);
};

// The other settings of a calibration, in section "检定": the pattern of the
// certificate numbers (证书编号格式), the interval to the next calibration in
// months (检定周期), and the standard's stability rule: its time in seconds
// (稳定时间) and the change allowed over it as a % of the standard's span
// (稳定变化量). A value absent, or not a number where a number belongs, gives
// the default; whether a pattern or an interval is usable is the
// calibration's to say (CertificateNumber, dueDate).
struct CalibrationSettings
{
    static constexpr const char *kSection = "检定";
    static constexpr const char *kPatternKey = "证书编号格式";
    static constexpr const char *kIntervalKey = "检定周期";
    static constexpr const char *kStableSecondsKey = "稳定时间";
    static constexpr const char *kStableChangeKey = "稳定变化量";

    QString certificatePattern = QStringLiteral("YL-{yyyy}-{seq}");
    int dueMonths = 6;
    int stableSeconds = 10;
    double stableChangePercentOfSpan = 0.05;

    static CalibrationSettings read(const IniFile &ini);
    // False when the file cannot be written.
    bool write(IniFile &ini) const;

    bool operator==(const CalibrationSettings &) const = default;
};

} // namespace yltx
