#pragma once
// The gauges the program works with: each a port and, where there is one,
// its adapter's serial number; kept in sysfile.ini, or read from a list file
// for yltx-cli --gauges.

#include "config/IniFile.h"
#include "config/PortSetting.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

namespace yltx {

// One gauge of the list: the port it is on (串口号's forms: a number or a
// device path) and the serial number of the USB adapter the port is, so
// that the adapter is found again under another device name.
struct GaugeEntry
{
    PortSetting port;
    QString serial; // empty when the port was set by hand or the adapter has none

    bool operator==(const GaugeEntry &) const = default;
};

// The gauge list as sysfile.ini keeps it and as a list file gives it. The
// first gauge is the configuration's own port (串口号 and 串口序列号 in
// [系统], which every older copy of the program reads); the others are in a
// section of their own, numbered from 2:
//
//   [仪表]
//   串口号2=/dev/ttyUSB1
//   串口序列号2=A10KXYZ
//   串口号3=4
//
// A file without that section is one gauge, 串口号. Reading stops at the
// first number without a 串口号N; a value that is no port is passed over, and
// so is a port already listed. Two entries name the same gauge when their
// ports open the same device (PortSetting::deviceName).
class GaugeList
{
    Q_DECLARE_TR_FUNCTIONS(yltx::GaugeList)

public:
    static constexpr const char *kSection = "仪表";
    // The keys of gauge n (from 2): kPortKeyPrefix + n, kSerialKeyPrefix + n.
    static constexpr const char *kPortKeyPrefix = "串口号";
    static constexpr const char *kSerialKeyPrefix = "串口序列号";

    // The gauges of the file, the configuration's port first.
    static QList<GaugeEntry> read(const IniFile &ini);
    // Writes the list, its first gauge as 串口号 and 串口序列号 and the rest
    // into [仪表] (whose keys are rewritten whole), in one write of the file:
    // all or nothing. False, with the reason, when the list is not one
    // (empty, a port twice) or the file cannot be written.
    static bool write(IniFile &ini, const QList<GaugeEntry> &gauges, QString *error = nullptr);

    // Empty when the list can be kept, else why not: it is empty, or two
    // of its entries open the same device.
    static QString problem(const QList<GaugeEntry> &gauges);
    // The place of the gauge on this device in the list; -1 when none.
    static qsizetype indexOf(const QList<GaugeEntry> &gauges, const PortSetting &port);

    // A gauge list file (yltx-cli --gauges FILE): one gauge a line, its port
    // (a number or a device path) and, after blanks, optionally its
    // adapter's serial number; '#' begins a comment; blank lines are passed
    // over. Nothing, with a message naming the file and the line, when a
    // line is not one of these, a port is listed twice or no gauge is given.
    static std::optional<QList<GaugeEntry>> parseListFile(const QString &text, const QString &fileName, QString *error);
    // The same read from the file at path (its bytes UTF-8).
    static std::optional<QList<GaugeEntry>> readListFile(const QString &path, QString *error);
};

} // namespace yltx
