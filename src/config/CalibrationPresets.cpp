// The accuracy-class presets and the calibration settings in the INI file.
#include "config/CalibrationPresets.h"

#include <cmath>

namespace yltx {

namespace {

CalibrationPreset preset(const char *name, const char *family, QList<double> values)
{
    return {QString::fromLatin1(name), QString::fromLatin1(family), std::move(values)};
}

QString section()
{
    return QString::fromUtf8(CalibrationPresets::kSection);
}

QString itemKey(qsizetype i)
{
    return QString::fromUtf8(CalibrationPresets::kItemKey) + QString::number(i);
}

} // namespace

QList<CalibrationPreset> CalibrationPresets::builtIn()
{
    return {
        preset("1.0", "general", {1.0}),    preset("1.6", "general", {1.6}),    preset("2.5", "general", {2.5}),
        preset("4.0", "general", {4.0}),    preset("0.1", "industrial", {0.1}), preset("0.25", "industrial", {0.25}),
        preset("0.6", "industrial", {0.6}), preset("1", "industrial", {1}),     preset("1.6", "industrial", {1.6}),
        preset("2.5", "industrial", {2.5}), preset("4", "industrial", {4}),     preset("4A", "grade", {0.1}),
        preset("3A", "grade", {0.25}),      preset("2A", "grade", {0.5}),       preset("1A", "grade", {1}),
        preset("A", "zoned", {2, 1, 2}),    preset("B", "zoned", {3, 2, 3}),    preset("C", "zoned", {4, 3, 4}),
        preset("D", "zoned", {5, 5, 5}),
    };
}

QString CalibrationPresets::lineOf(const CalibrationPreset &preset)
{
    QStringList values;
    for (double v : preset.values)
        values << QString::number(v, 'g', 12);
    return QStringLiteral("%1,%2,%3").arg(preset.name, preset.family, values.join(u'/'));
}

bool CalibrationPresets::parseLine(const QString &line, CalibrationPreset *preset)
{
    const qsizetype valuesAt = line.lastIndexOf(u',');
    const qsizetype familyAt = valuesAt > 0 ? line.lastIndexOf(u',', valuesAt - 1) : -1;
    if (familyAt <= 0)
        return false;
    CalibrationPreset p;
    p.name = line.left(familyAt).trimmed();
    p.family = line.mid(familyAt + 1, valuesAt - familyAt - 1).trimmed();
    const QStringList values = line.mid(valuesAt + 1).split(u'/');
    if (p.name.isEmpty() || p.family.isEmpty() || values.size() > 3)
        return false;
    for (const QString &text : values) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v) || !(v > 0))
            return false;
        p.values.append(v);
    }
    *preset = p;
    return true;
}

QList<CalibrationPreset> CalibrationPresets::read(const IniFile &ini)
{
    const int count = ini.readInteger(section(), QString::fromUtf8(kCountKey), 0);
    QList<CalibrationPreset> out;
    for (int i = 1; i <= std::min(count, 1000); ++i) {
        CalibrationPreset p;
        if (parseLine(ini.readString(section(), itemKey(i), {}), &p))
            out.append(p);
    }
    return out.isEmpty() ? builtIn() : out;
}

bool CalibrationPresets::write(IniFile &ini, const QList<CalibrationPreset> &presets)
{
    const int before = ini.readInteger(section(), QString::fromUtf8(kCountKey), 0);
    for (qsizetype i = 0; i < presets.size(); ++i) {
        if (!ini.writeString(section(), itemKey(i + 1), lineOf(presets[i])))
            return false;
    }
    for (int i = int(presets.size()) + 1; i <= std::min(before, 1000); ++i) {
        if (!ini.writeString(section(), itemKey(i), {}))
            return false;
    }
    return ini.writeInteger(section(), QString::fromUtf8(kCountKey), int(presets.size()));
}

QList<CalibrationPreset> CalibrationPresets::withPreset(QList<CalibrationPreset> presets,
                                                        const CalibrationPreset &preset)
{
    for (CalibrationPreset &p : presets) {
        if (p.family == preset.family && p.name == preset.name) {
            p = preset;
            return presets;
        }
    }
    presets.append(preset);
    return presets;
}

QList<CalibrationPreset> CalibrationPresets::withoutPreset(QList<CalibrationPreset> presets, const QString &family,
                                                           const QString &name)
{
    presets.removeIf([&](const CalibrationPreset &p) { return p.family == family && p.name == name; });
    return presets;
}

CalibrationSettings CalibrationSettings::read(const IniFile &ini)
{
    CalibrationSettings s;
    const QString sec = QString::fromUtf8(kSection);
    const QString pattern = ini.readString(sec, QString::fromUtf8(kPatternKey), {});
    if (!pattern.isEmpty())
        s.certificatePattern = pattern;
    s.dueMonths = ini.readInteger(sec, QString::fromUtf8(kIntervalKey), s.dueMonths);
    s.stableSeconds = ini.readInteger(sec, QString::fromUtf8(kStableSecondsKey), s.stableSeconds);
    bool ok = false;
    const double change = ini.readString(sec, QString::fromUtf8(kStableChangeKey), {}).toDouble(&ok);
    if (ok && std::isfinite(change))
        s.stableChangePercentOfSpan = change;
    return s;
}

bool CalibrationSettings::write(IniFile &ini) const
{
    const QString sec = QString::fromUtf8(kSection);
    return ini.writeString(sec, QString::fromUtf8(kPatternKey), certificatePattern) &&
           ini.writeInteger(sec, QString::fromUtf8(kIntervalKey), dueMonths) &&
           ini.writeInteger(sec, QString::fromUtf8(kStableSecondsKey), stableSeconds) &&
           ini.writeString(sec, QString::fromUtf8(kStableChangeKey),
                           QString::number(stableChangePercentOfSpan, 'g', 12));
}

} // namespace yltx
