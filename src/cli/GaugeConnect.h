#pragma once
// Connecting to the gauge as the program does, shared by the CLI commands
// that talk to it.

#include "cli/Cli.h"

#include <QString>

namespace yltx {
class DeviceLink;
}

namespace yltx::cli {

struct GaugeRange
{
    bool received = false;
    QString low;
    QString high;
};

// Opens the port (--port or 串口号), identifies the gauge (its own reply, up
// to the reply deadline; an echo is no answer), decides its kind and asks for
// its range, waiting for the range reply up to the deadline (it sets the
// display scale and number pattern). With --find-port, a port without a
// gauge is followed by the other serial devices (the adapter 串口序列号 names,
// USB and Bluetooth adapters, then the computer's own ports), each asked
// once, ports another program holds passed over. Returns kExitOk when a gauge
// answered; otherwise prints the one-line reason and returns the exit code
// (kExitUsage for an invalid port setting, kExitFailure when the port cannot
// be opened, only echoes, or the gauge does not answer).
int connectGauge(Context &ctx, DeviceLink &link, GaugeRange *range = nullptr);

} // namespace yltx::cli
