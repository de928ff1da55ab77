#pragma once
// The gauge's wire protocol: the lines the host sends, the rules by which
// received text is cut into replies and fields, the download frame and its
// checksum. Pure functions, shared by the program, the CLI and the simulator.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace yltx::protocol {

// Every line the host sends ends with LF then CR.
inline constexpr char kLineEnd[] = "\n\r";

// The fixed command lines, byte for byte.
inline const QByteArray kIdentify = QByteArrayLiteral("1:R:OTYPE:0:0\n\r");
inline const QByteArray kReadRange = QByteArrayLiteral("1:R:ORAN:0:0\n\r");
inline const QByteArray kReadPressure = QByteArrayLiteral("1:R:MRMD:0:0\n\r");
inline const QByteArray kReadSignal = QByteArrayLiteral("1:R:MRMDD:0:0:\n\r");
inline const QByteArray kReadBattery = QByteArrayLiteral("1:R:BATER:0:0\n\r");
inline const QByteArray kBluetoothOff = QByteArrayLiteral("1:W:BLUE:0:0\n\r");
inline const QByteArray kZero = QByteArrayLiteral("1:W:WZERO:0:0:\n\r");
inline const QByteArray kDownload = QByteArrayLiteral("1:R:MDATA:0:0\n\r");
// The host's answers to a download frame.
inline const QByteArray kBlockAck = QByteArrayLiteral("1:F:MDATA:OK:\n\r");
inline const QByteArray kBlockRefusal = QByteArrayLiteral("1:E:0:0:\n\r");

// Names of the write commands that carry a value.
inline constexpr char kSetClock[] = "TIME";
inline constexpr char kSetBacklight[] = "LTIME";
inline constexpr char kSetFilter[] = "AVERG";
inline constexpr char kSetPowerOff[] = "POWER";

// "1:W:" + name + ":" + value + ":0" + LF CR.
QByteArray writeCommand(const QString &name, const QString &value);

// Cuts text at every separator; the pieces before each separator (possibly
// empty) and a non-empty rest go to target, which is emptied first. With
// the reply separator ":1:F", "1:F" is put back in front of every piece but
// the first, so that each piece is a whole reply line.
void splitReplies(const QString &text, const QString &separator, QStringList &target);
// The same cut without putting anything back: the fields of a reply line.
void splitText(const QString &text, const QString &separator, QStringList &target);

inline const QString kReplySeparator = QStringLiteral(":1:F");
inline const QString kFieldSeparator = QStringLiteral(":");

// True when the last byte equals the sum of all other bytes modulo 256.
// An empty array is never good.
bool blockChecksumOk(const QByteArray &bytes);
// The byte that makes bytes + checksum pass blockChecksumOk.
quint8 blockChecksum(const QByteArray &bytes);

// count bytes from first, little-endian, as a signed 32-bit value (count 1 to
// 4). Bytes past the end of the array read as 0.
qint32 hexBytesToInt(int first, int count, const QByteArray &bytes);

// The download frame of an ordinary gauge: 200 bytes, known by its length,
// its header (block start at 1, block end at 6, each a little-endian int32)
// and its checksum (byte 199). Bytes 0, 5 and 10 carry whatever the gauge
// puts there; nothing may rely on them.
inline constexpr int kFrameSize = 200;
inline constexpr int kFramePayload = 188;
inline constexpr int kFramePayloadAt = 11;
inline constexpr int kFrameStartAt = 1;
inline constexpr int kFrameEndAt = 6;
// The bytes of the header that are read: start and end end here.
inline constexpr int kFrameHeaderSize = kFrameEndAt + 4;

// The values a gauge writes into bytes 0, 5 and 10 of a frame.
struct FrameMarks
{
    quint8 at0 = 0;
    quint8 at5 = 0;
    quint8 at10 = 0;
};
// Builds a frame with those marks and a correct checksum; payload is padded
// with zeros or cut to 188 bytes.
QByteArray makeFrame(qint32 blockStart, qint32 blockEnd, const QByteArray &payload, FrameMarks marks);

// The MDATA reply of a signal-capable gauge: prefix, 17 raw record bytes, ":".
inline const QByteArray kMdataPrefix = QByteArrayLiteral("1:F:MDATA:");
inline constexpr int kMdataRecordSize = 17;
inline constexpr int kMdataReplySize = 28;
QByteArray makeMdataReply(const QByteArray &record);
// The record whose first four bytes are 01 00 00 80 ends a text download.
bool isMdataEndMarker(const QByteArray &record);
QByteArray mdataEndMarker();

// The characters with codes 46 to 57 ("." "/" and the digits), in order.
QString keepNumeric(const QString &text);
// Text stripped of every character with a code of 0x20 or less at both ends.
QString stripControl(const QString &text);

// What a range reply means for the display.
struct RangeInfo
{
    double low = 0; // the absolute value of the lower limit
    double high = 0;
    double scale = 1; // 1000.0 when the larger limit exceeds 1000
    QString format;   // "0.0000", "0.000" or "0.00"
};
// Reads a kept numeric text ("." as decimal point); nullopt when it is not a number.
std::optional<double> numericValue(const QString &kept);
// The range limits and the display scale and format; low and high are the
// raw fields 3 and 4. lowOk/highOk tell which limit converted (the fields
// of a failed one are not to be used).
struct RangeResult
{
    bool lowOk = false;
    bool highOk = false;
    RangeInfo info;
};
RangeResult computeRange(const QString &low, const QString &high);
// The unit a gauge gives its range limits in (the display turns a large
// range into MPa; the limits themselves are kPa).
inline constexpr const char *kRangeUnit = "kPa";
// The window title a range reply gives: "… 量程：0～1600 kPa".
QString rangeTitle(const QString &low, const QString &high);

// A gauge is signal-capable when its code starts with "KV5" or "3650".
bool isSignalModel(const QString &modelCode);

} // namespace yltx::protocol
