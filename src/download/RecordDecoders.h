#pragma once
// The two record formats a gauge delivers its stored readings in, decoded
// into readings.

#include "archive/Archive.h"
#include "download/LeftOutRecords.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace yltx {

// Decoders of the two record formats in which a gauge delivers its stored
// readings. All of them are pure: bytes in, values out. None of them touches
// the archive; they produce readings ready to store (downloadId left to the caller).

// ---- Block downloads -------------------------------------------------------
// The payloads of the accepted blocks, joined, are an array of 14-byte
// records that run on across block boundaries (188 payload bytes are 13
// records and 6 bytes):
//   0 year-2000 (0 = empty record), 1 month, 2 day, 3 hour, 4 minute,
//   5 second, 6 unit code, 7 decimals, 8..11 value (signed, little-endian),
//   12..13 temperature in tenths of a degree (unsigned, little-endian).

inline constexpr int kBlockRecordSize = 14;
inline constexpr int kBlockPayloadSize = 188;

// The record's date-time, local wall-clock time. Invalid when the fields are
// not a date and a time (month 0 or 13, 31 February, hour 24, ...) or when the
// record is cut short; the caller then drops the record.
QDateTime blockTime(QByteArrayView buf, qsizetype off);
// The date-time fields of the record at `off` as they stand, valid or not
// ("2024-02-31 08:00:00", "2024-13-01 25:61:00"); empty when cut short.
QString blockTimeFields(QByteArrayView buf, qsizetype off);
// The unit text of the unit code at `off`; codes above 11 read as "kPa".
QString blockUnit(QByteArrayView buf, qsizetype off);
// The pressure: the signed little-endian integer of `byteCount` bytes at
// `rawOff`, times 0.1 once per decimal given by the byte at `decimalsOff`,
// in the shortest general form (at most 15 significant digits, exponent form
// below 0.0001). "0.00" when the bytes are not there.
QString blockValue(QByteArrayView buf, qsizetype decimalsOff, qsizetype rawOff, int byteCount = 4);
// The temperature: the unsigned little-endian 16-bit tenths at `off` in the
// same general form (250 gives "25", 65535 "6553.5"). Empty when cut short.
QString blockTemperature(QByteArrayView buf, qsizetype off);

// The block unit table, codes 0 to 11.
QString blockUnitName(int code);

// One record at `off` as a reading: time, pressure, unit and temperature set. Nothing for an empty
// record (year 0), a record cut short, or one whose date-time is invalid.
std::optional<Reading> decodeBlockRecord(QByteArrayView buf, qsizetype off);

// What the records of one block download come to.
struct BlockDecodeResult
{
    QList<Reading> readings;      // in record order
    QList<int> recordOf;          // for each reading, its record's number (1 = the first record)
    int examined = 0;             // whole records in the buffer
    int beyondEnd = 0;            // records at or after the end of the stored data
    int empty = 0;                // records with year 0
    int invalidTime = 0;          // records whose date-time is invalid
    QList<LeftOutRecord> leftOut; // those records, each with the fields it held
};

// Decodes the first `len` bytes of a block download: record k starts at 14k; a
// trailing part of fewer than 14 bytes is ignored. Records starting at or after
// `dataEnd` (the number of stored bytes that hold records) are not taken, nor
// empty ones, nor those with an invalid date-time.
BlockDecodeResult decodeBlockRecords(QByteArrayView buf, qsizetype len, qsizetype dataEnd);

// ---- Text-record downloads -------------------------------------------------
// Each MDATA reply of a signal-capable gauge carries one 17-byte record.

inline constexpr int kMdataRecordSize = 17;

struct MdataRecord
{
    qint32 timeOffset = 0;  // seconds after 2020-01-01 00:00:00, local time
    qint32 signalRaw = 0;   // signal with signalDecimals decimal places
    qint32 pressureRaw = 0; // pressure with pressureDecimals decimal places
    quint8 unitIndex = 0;   // index into pressureUnitNames()
    quint8 pressureDecimals = 0;
    quint8 signalType = 0; // 2 voltage, 3 current, anything else a switch contact
    quint8 signalDecimals = 0;
};

// The fields of a record; nothing when fewer than 17 bytes are given.
std::optional<MdataRecord> parseMdataRecord(QByteArrayView rec);

// The record that ends a text-record download: bytes 0 to 3 are 01 00 00 80;
// the other bytes do not matter.
bool isMdataEndMarker(QByteArrayView rec);

// The record epoch plus `timeOffset` seconds, counted on the wall clock (as
// the gauge's clock counts, without daylight-saving steps).
QDateTime mdataTime(qint32 timeOffset);
inline constexpr const char *kMdataEpochText = "2020-01-01 00:00:00";

// The digits of |v|, zero-padded to at least 8, with "-" in front when v is
// negative: 1234 -> "00001234", -5 -> "-00000005".
QString padDigits(qint32 v);
// Puts a point before the last `places` characters of `t` (before all of them
// when `places` exceeds the length) and reads the result as a number.
// Nothing when that is not a number ("-00001234" with 9 places).
std::optional<double> insertPoint(const QString &t, int places);

// The unit name for a record's unit index; nothing above 10 (no such unit).
std::optional<QString> pressureUnitByIndex(int index);

// The signal columns of a reading: signal and signalUnit.
struct SignalColumns
{
    QString signal;
    QString signalUnit;
};
// Types 2 (V) and 3 (mA): the value with four decimals ("0.0000", never
// "-0.0000"); any other type: the raw integer with "0通1断". Nothing when the
// value does not read as a number.
std::optional<SignalColumns> signalColumns(qint32 signalRaw, quint8 signalType, quint8 signalDecimals);

// One MDATA record decoded.
struct MdataDecode
{
    enum Kind
    {
        Stored,
        EndMarker,
        Rejected
    };
    Kind kind = Rejected;
    Reading reading; // for Stored: time, pressure, unit, signal, signalUnit set, temperature null
    QString reason;  // for Rejected: why the record cannot be stored
};
MdataDecode decodeMdataRecord(QByteArrayView rec);

} // namespace yltx
