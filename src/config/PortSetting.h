#pragma once

#include <QString>

#include <optional>

namespace yltx {

// What 串口号 (or yltx-cli --port) names: a port number (1 = COM1, which is
// /dev/ttyS0 on Linux), decimal or 0x-hexadecimal, or a device path
// (/dev/ttyUSB0, /dev/rfcomm0, a pseudo-terminal; \\.\COM10 on Windows). The
// one reading of that text for the program, the CLI and the port dialog.
struct PortSetting
{
    int number = 0; // the port number; 0 when a device path is given
    QString device; // the device path; empty when a number is given

    // Nothing when the text is neither a whole number nor a device path.
    static std::optional<PortSetting> parse(const QString &text);
    // The text 串口号 takes: the number in decimal, or the path as it is.
    QString text() const { return device.isEmpty() ? QString::number(number) : device; }
};

} // namespace yltx
