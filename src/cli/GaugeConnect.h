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

// Opens the port (--port or 串口号), identifies the gauge, decides its kind
// and asks for its range, waiting up to a second for the range reply (which
// sets the display scale and number pattern). Returns kExitOk when the gauge
// answered; otherwise prints the one-line reason and returns the exit code
// (kExitUsage for an invalid port setting, kExitFailure when the port cannot
// be opened or the gauge does not answer).
int connectGauge(Context &ctx, DeviceLink &link, GaugeRange *range = nullptr);

} // namespace yltx::cli
