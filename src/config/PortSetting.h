#pragma once
// What 串口号 names, read once, and the device it stands for.

#include <QString>

#include <optional>

namespace yltx {

// What 串口号 (or yltx-cli --port) names: a port number (1 = COM1, which is
// /dev/ttyS0 on Linux), decimal or 0x-hexadecimal, or a device path
// (/dev/ttyUSB0, /dev/rfcomm0, a pseudo-terminal; \\.\COM10 on Windows). The
// one reading of that text for the program, the CLI and the port dialog, and
// the one place a number becomes the name the system opens the port by.
struct PortSetting
{
    int number = 0; // the port number; 0 when a device path is given
    QString device; // the device path; empty when a number is given

    static PortSetting ofNumber(int n) { return PortSetting{n, {}}; }
    static PortSetting ofDevice(const QString &path) { return PortSetting{0, path}; }

    // Nothing when the text is neither a whole number nor a device path.
    static std::optional<PortSetting> parse(const QString &text);
    // The setting a device is kept as: a computer's own port by its number
    // (/dev/ttyS0 is 1; COM3 is 3 on Windows), any other device by its path.
    static PortSetting ofDeviceName(const QString &name);
    // What a user types or picks for 串口号: a port number from 1, or a
    // device (a computer's own port then kept by its number, as
    // ofDeviceName). Nothing for any other text.
    static std::optional<PortSetting> ofTyped(const QString &text);
    // The text 串口号 takes: the number in decimal, or the path as it is.
    QString text() const { return device.isEmpty() ? QString::number(number) : device; }
    // The device the port is opened by: a path as it is, a number n as COM n
    // on Windows and /dev/ttyS<n-1> elsewhere.
    QString deviceName() const;

    bool operator==(const PortSetting &) const = default;
};

} // namespace yltx
