// The gauge list in sysfile.ini and in a list file (see GaugeList.h).
#include "config/GaugeList.h"

#include "config/AppConfig.h"

#include <QFile>
#include <QRegularExpression>

namespace yltx {

namespace {

QString key(const char *prefix, qsizetype n)
{
    return QString::fromUtf8(prefix) + QString::number(n);
}

} // namespace

qsizetype GaugeList::indexOf(const QList<GaugeEntry> &gauges, const PortSetting &port)
{
    const QString device = port.deviceName();
    for (qsizetype i = 0; i < gauges.size(); ++i) {
        if (gauges[i].port.deviceName() == device)
            return i;
    }
    return -1;
}

QString GaugeList::problem(const QList<GaugeEntry> &gauges)
{
    if (gauges.isEmpty())
        return tr("仪表列表中至少要有一台仪表。");
    for (qsizetype i = 1; i < gauges.size(); ++i) {
        const qsizetype first = indexOf(gauges.first(i), gauges[i].port);
        if (first >= 0)
            return tr("端口 %1 在仪表列表中出现了两次（第 %2 台和第 %3 台）。")
                .arg(gauges[i].port.deviceName())
                .arg(first + 1)
                .arg(i + 1);
    }
    return {};
}

QList<GaugeEntry> GaugeList::read(const IniFile &ini)
{
    const AppConfig config = AppConfig::read(ini);
    QList<GaugeEntry> out{GaugeEntry{config.port, config.portSerial}};
    const QString section = QString::fromUtf8(kSection);
    for (qsizetype n = 2;; ++n) {
        const QString text = ini.readString(section, key(kPortKeyPrefix, n), QString());
        if (text.isEmpty())
            break;
        const std::optional<PortSetting> port = PortSetting::parse(text);
        if (!port || indexOf(out, *port) >= 0)
            continue;
        out.append({*port, ini.readString(section, key(kSerialKeyPrefix, n), QString()).trimmed()});
    }
    return out;
}

bool GaugeList::write(IniFile &ini, const QList<GaugeEntry> &gauges, QString *error)
{
    if (const QString why = problem(gauges); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    const QString system = QString::fromUtf8(AppConfig::kSection);
    const QString section = QString::fromUtf8(kSection);
    QList<IniEntry> entries{{system, QString::fromUtf8(AppConfig::kPortKey), gauges.first().port.text()}};
    // 串口序列号 appears only once an adapter had a serial number (as
    // AppSettings::writePort keeps it).
    if (!gauges.first().serial.isEmpty() ||
        !ini.readString(system, QString::fromUtf8(AppConfig::kPortSerialKey), QString()).isEmpty())
        entries.append({system, QString::fromUtf8(AppConfig::kPortSerialKey), gauges.first().serial});
    for (qsizetype i = 1; i < gauges.size(); ++i) {
        entries.append({section, key(kPortKeyPrefix, i + 1), gauges[i].port.text()});
        if (!gauges[i].serial.isEmpty())
            entries.append({section, key(kSerialKeyPrefix, i + 1), gauges[i].serial});
    }
    if (!ini.writeStrings(entries, {section})) {
        if (error)
            *error = tr("无法写入配置文件 %1。").arg(ini.fileName());
        return false;
    }
    return true;
}

std::optional<QList<GaugeEntry>> GaugeList::parseListFile(const QString &text, const QString &fileName, QString *error)
{
    const auto fail = [&](const QString &why) -> std::optional<QList<GaugeEntry>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    QList<GaugeEntry> out;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (const qsizetype hash = line.indexOf(u'#'); hash >= 0)
            line.truncate(hash);
        const QStringList fields = line.split(kBlanks, Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        const std::optional<PortSetting> port = PortSetting::parse(fields.first());
        if (fields.size() > 2 || !port || (port->device.isEmpty() && port->number < 1))
            return fail(tr("%1 第 %2 行：每行写一个端口（从 1 起的端口号或设备路径，如 /dev/ttyUSB0），"
                           "其后可空格再写串口序列号。")
                            .arg(fileName)
                            .arg(i + 1));
        if (indexOf(out, *port) >= 0)
            return fail(tr("%1 第 %2 行：端口 %3 已在前面列出。").arg(fileName).arg(i + 1).arg(port->deviceName()));
        out.append({*port, fields.size() > 1 ? fields[1] : QString()});
    }
    if (out.isEmpty())
        return fail(tr("%1 中没有列出任何仪表：每行写一个端口。").arg(fileName));
    return out;
}

std::optional<QList<GaugeEntry>> GaugeList::readListFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = tr("无法读取仪表列表文件 %1：%2").arg(path, f.errorString());
        return std::nullopt;
    }
    return parseListFile(QString::fromUtf8(f.readAll()), path, error);
}

} // namespace yltx
