// Reading and writing the saved hold-test criteria of sysfile.ini (section 保压测试).
#include "config/HoldPresets.h"

#include <cmath>

namespace yltx {

QList<HoldPreset> HoldPresets::read(const IniFile &ini)
{
    const QString section = QString::fromUtf8(kSection);
    const int count = ini.readInteger(section, QString::fromUtf8(kCountKey), 0);
    QList<HoldPreset> out;
    // The count comes from an editable file, so the loop stops at 1000 however large it is; a
    // missing, zero or negative count gives an empty list.
    for (int i = 1; i <= std::min(count, 1000); ++i) {
        const QString line = ini.readString(section, QString::fromUtf8(kItemKey) + QString::number(i), {});
        // Splitting from the right keeps commas in the name: "A,B,5,kPa" gives the name "A,B", the
        // value 5 and the unit "kPa".
        const qsizetype unitAt = line.lastIndexOf(u',');
        // With the comma at index 0 the start position would be -1, which lastIndexOf takes as the
        // last character, hence the test.
        const qsizetype valueAt = unitAt > 0 ? line.lastIndexOf(u',', unitAt - 1) : -1;
        if (valueAt <= 0)
            continue;
        HoldPreset p;
        p.name = line.left(valueAt).trimmed();
        bool ok = false;
        p.value = line.mid(valueAt + 1, unitAt - valueAt - 1).trimmed().toDouble(&ok);
        p.unit = line.mid(unitAt + 1).trimmed();
        if (!ok || !std::isfinite(p.value) || p.value < 0 || p.name.isEmpty() || p.unit.isEmpty())
            continue;
        out.append(p);
    }
    return out;
}

bool HoldPresets::write(IniFile &ini, const QList<HoldPreset> &presets)
{
    const QString section = QString::fromUtf8(kSection);
    const int before = ini.readInteger(section, QString::fromUtf8(kCountKey), 0);
    for (qsizetype i = 0; i < presets.size(); ++i) {
        const HoldPreset &p = presets[i];
        const QString line = QStringLiteral("%1,%2,%3").arg(p.name, QString::number(p.value, 'g', 12), p.unit);
        if (!ini.writeString(section, QString::fromUtf8(kItemKey) + QString::number(i + 1), line))
            return false;
    }
    // Going from five presets to three empties entries 4 and 5. The old count has to be read
    // before the last line overwrites it.
    for (int i = int(presets.size()) + 1; i <= std::min(before, 1000); ++i) {
        if (!ini.writeString(section, QString::fromUtf8(kItemKey) + QString::number(i), {}))
            return false;
    }
    return ini.writeInteger(section, QString::fromUtf8(kCountKey), int(presets.size()));
}

QList<HoldPreset> HoldPresets::withPreset(QList<HoldPreset> presets, const HoldPreset &preset)
{
    for (HoldPreset &p : presets) {
        if (p.name == preset.name) {
            p = preset;
            return presets;
        }
    }
    presets.append(preset);
    return presets;
}

} // namespace yltx
