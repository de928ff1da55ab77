// Reading 串口号 and naming the device it stands for.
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

QString PortSetting::deviceName() const
{
    if (!device.isEmpty())
        return device;
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(number);
#else
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
#endif
}

} // namespace yltx
