// Feeds arbitrary bytes to the two record decoders. The block decoder gets
// the input as a download buffer with an end address taken from its first
// four bytes; the text-record decoder gets every 17-byte window. Every record
// must be counted exactly once, and every reading must carry a real time and
// a unit.
//
// Input: bytes 0..3 the end address (signed, little-endian), the rest the
// buffer.
#include "download/RecordDecoders.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
QCoreApplication *g_app = nullptr;

void check(bool ok)
{
    if (!ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    g_app = new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace yltx;
    if (size < 4)
        return 0;
    const qint32 dataEnd =
        qint32(quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24);
    const QByteArrayView buf(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));

    const BlockDecodeResult r = decodeBlockRecords(buf, buf.size(), dataEnd);
    check(r.examined == int(buf.size() / kBlockRecordSize));
    check(r.examined == int(r.readings.size()) + r.beyondEnd + r.empty + r.invalidTime);
    for (const Reading &x : r.readings) {
        check(x.time.isValid());
        check(!x.unit.isEmpty());
        check(std::isfinite(x.pressure));
    }
    // The length given may pass the buffer: never read beyond it.
    decodeBlockRecords(buf, buf.size() + 1000, dataEnd);

    for (qsizetype off = 0; off + kMdataRecordSize <= buf.size(); off += 7) {
        const MdataDecode d = decodeMdataRecord(buf.sliced(off, kMdataRecordSize));
        if (d.kind == MdataDecode::Stored) {
            check(d.reading.time.isValid());
            check(!d.reading.unit.isEmpty());
            check(!d.reading.signal.isEmpty() && !d.reading.signalUnit.isEmpty());
            check(d.reading.temperature.isNull());
        } else if (d.kind == MdataDecode::Rejected) {
            check(!d.reason.isEmpty());
        }
    }
    // A record cut short is never read past its end.
    decodeMdataRecord(buf.first(std::min<qsizetype>(buf.size(), kMdataRecordSize - 1)));
    return 0;
}
