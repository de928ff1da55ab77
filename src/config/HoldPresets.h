#pragma once
// The hold-test criteria saved in sysfile.ini, offered as presets.

#include "config/IniFile.h"

#include <QList>
#include <QString>

namespace yltx {

// A saved hold-test criterion: an allowed drop in a pressure unit (its
// symbol) or, with unit "%", a percentage of the starting pressure.
struct HoldPreset
{
    QString name;
    double value = 0;
    QString unit;

    bool operator==(const HoldPreset &) const = default;
};

// The hold-test presets in the INI file, section "保压测试": 数量 (how many)
// and 预设1, 预设2, ... each "name,value,unit". Names may hold commas; a line
// that does not read as a preset is skipped.
class HoldPresets
{
public:
    static constexpr const char *kSection = "保压测试";
    static constexpr const char *kCountKey = "数量";
    static constexpr const char *kItemKey = "预设"; // + 1-based number

    static QList<HoldPreset> read(const IniFile &ini);
    // Replaces the presets in the file (an entry beyond the new count is
    // emptied). False when the file cannot be written.
    static bool write(IniFile &ini, const QList<HoldPreset> &presets);
    // A preset with this name replaced, or added at the end.
    static QList<HoldPreset> withPreset(QList<HoldPreset> presets, const HoldPreset &preset);
};

} // namespace yltx
