#pragma once
// The gauges a yltx-cli command works with (every --port, a --gauges list
// file, or the configured ones), and the connection of several of them at
// once through the core's GaugeBench; the several-gauges forms of read, log
// and download are declared here and live in files of their own.

#include "cli/Cli.h"
#include "config/GaugeList.h"

#include <QList>
#include <QString>

#include <optional>

namespace yltx {
class GaugeBench;
}

namespace yltx::cli {

// The gauges of the command line: every --port in order, else the gauges of
// --gauges FILE (read by GaugeList), else the configuration's (串口号 first).
// nullopt after saying why on stderr (*code: the exit code): a port that is
// none, a list file that cannot be read, both --port and --gauges, or
// --find-port with several gauges.
std::optional<QList<GaugeEntry>> chosenGauges(const Context &ctx, int *code);

// Sets the gauges on the bench, connects all at once and waits until every
// attempt has ended. Each gauge that did not connect is told on stderr with
// its port and its state; the ports of those are returned in the gauges'
// order. With none connected, "no gauge answered" is said as well.
QStringList connectBench(GaugeBench &bench, const QList<GaugeEntry> &gauges);

// The several-gauges forms of the commands (two or more gauges, or a bench of
// one where only that form does what was asked); each returns the exit code.
int readSeveral(Context &ctx, const QList<GaugeEntry> &gauges, int count, int intervalMs, bool csv);

// The mark a gauge's cell gets in a row of read when it gave no reading.
inline constexpr const char *kNoReadingMark = "--";

} // namespace yltx::cli
