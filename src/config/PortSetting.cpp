/*
 * Turns port text into a number where IniFile::parseInteger accepts it, otherwise into a device
 * path judged by its prefix alone.
 */
#include "config/PortSetting.h"

#include "config/IniFile.h"

namespace yltx {

std::optional<PortSetting> PortSetting::parse(const QString &text)
{
    const QString s = text.trimmed();
    PortSetting p;
    if (IniFile::parseInteger(s, &p.number))
        return p;
    p.number = 0;
    if (s.startsWith(u'/') || s.startsWith(QLatin1String("\\\\.\\"))) {
        p.device = s;
        return p;
    }
    return std::nullopt;
}

} // namespace yltx
