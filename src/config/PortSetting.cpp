// Reading 串口号 and naming the device it stands for.
#include "config/PortSetting.h"

#include "config/IniFile.h"

#include <algorithm>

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

PortSetting PortSetting::ofDeviceName(const QString &name)
{
#ifdef Q_OS_WIN
    const QLatin1String prefix("COM");
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    const int offset = 0; // COM3 is port 3
#else
    const QLatin1String prefix("/dev/ttyS");
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
    const int offset = 1; // /dev/ttyS0 is port 1
#endif
    if (!name.startsWith(prefix, cs))
        return ofDevice(name);
    const QStringView digits = QStringView(name).mid(prefix.size());
    // Plain decimal digits only, without a leading zero: "/dev/ttyS01" is a
    // path of its own, not port 2.
    const bool plain = !digits.isEmpty() &&
                       std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }) &&
                       (digits.size() == 1 || digits.front() != u'0');
    bool ok = false;
    const int n = plain ? digits.toInt(&ok) : 0;
    return ok && n + offset >= 1 ? ofNumber(n + offset) : ofDevice(name);
}

std::optional<PortSetting> PortSetting::ofTyped(const QString &text)
{
    const QString t = text.trimmed();
    if (auto p = parse(t)) {
        if (!p->device.isEmpty())
            return ofDeviceName(p->device);
        if (p->number >= 1)
            return p;
        return std::nullopt;
    }
#ifdef Q_OS_WIN
    // A COM name as Windows lists it.
    const PortSetting com = ofDeviceName(t);
    if (com.device.isEmpty())
        return com;
#endif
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
