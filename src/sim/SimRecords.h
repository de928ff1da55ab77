// The simulated gauge's stored readings: where they come from (a JSON file
// or generated), and how they are encoded for the host — the block layout a
// block download's frames carry, the frames themselves, and the MDATA
// records of a signal-capable gauge's text download.
#pragma once

#include "device/Protocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace yltx::sim {

// One stored reading of the simulated gauge; each gauge kind sends the
// fields its record layout carries.
struct SimRecord
{
    QDateTime time;
    qint32 value = 0; // pressure as an integer with `decimals` decimal places
    int decimals = 3;
    int unit = 0; // block unit code, or the unit index of a text record
    int tempTenths = 250;
    qint32 signal = 0;  // electrical signal as an integer with signalDecimals places
    int signalType = 3; // 2 voltage, 3 current, other: switch contact
    int signalDecimals = 3;
};

// Encodes records in the two layouts the gauges use.
QByteArray encodeBlockRecord(const SimRecord &r);
QByteArray encodeMdataRecord(const SimRecord &r);
// Records from a JSON array (fields: time "yyyy-MM-dd HH:mm:ss", value,
// decimals, unit, temp_tenths, signal, signal_type, signal_decimals).
std::optional<QList<SimRecord>> loadRecords(const QString &path, QString *error);
QList<SimRecord> generateRecords(int count, bool signalGauge);

// The records one after another in block layout: the bytes a block
// download carries.
QByteArray blockLayout(const QList<SimRecord> &records);
// Frame `index` (0-based) of a block download of data: its piece of the data
// with the block start that piece begins at and the end address given. An
// impossible header carries block start -2147483648 and block end 2147483647
// instead (the checksum correct).
QByteArray blockFrame(const QByteArray &data, int index, qint64 end, protocol::FrameMarks marks,
                      bool impossibleHeader = false);
// The replies of a text download: one per record, then the end marker.
QList<QByteArray> mdataReplies(const QList<SimRecord> &records);

} // namespace yltx::sim
