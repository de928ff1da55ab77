// Drives the receive path and the placement of a block download with a gauge
// whose line misbehaves as the input says: frames cut into pieces, damaged,
// cut short, sent twice, answers lost, noise between frames, impossible
// headers, quiet lines at any moment. Whatever happens, the download buffer
// must only ever hold the gauge's own bytes at their own places; when the
// download holds every byte, its records are exactly the gauge's.
//
// Input: byte 0 and 1 give the number of stored records (0..511); then
// operations, each an op byte and its argument bytes:
//   0 n   send the frame the gauge is on, in pieces of n+1 bytes
//   1 p   send it with byte p flipped (damaged, whole length)
//   2 p   send it with byte p left out (cut short), then the line is quiet
//   3 n   n noise bytes (never a frame start byte)
//   4     a quiet line
//   5     the gauge does not see the next answer
//   6     the gauge's own timeout: it sends its frame again
//   7     the frame goes out twice
//   8     a frame with an impossible header
#include "archive/BlockAssembler.h"
#include "archive/RecordDecoders.h"
#include "device/Protocol.h"
#include "device/ReceiveHandler.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <limits>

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
    using namespace yltx::protocol;
    if (size < 2)
        return 0;
    const int records = ((data[0] << 8) | data[1]) & 0x1FF;
    QByteArray stored(records * kBlockRecordSize, '\0');
    for (qsizetype i = 0; i < stored.size(); ++i)
        stored[i] = char((i * 131 + records) & 0xFF);
    for (int r = 0; r < records; ++r) {
        // Plausible records, so that decoding has readings to compare.
        stored[r * 14 + 0] = char(24);
        stored[r * 14 + 1] = char(1 + r % 12);
        stored[r * 14 + 2] = char(1 + r % 28);
        stored[r * 14 + 3] = char(r % 24);
        stored[r * 14 + 4] = char(r % 60);
        stored[r * 14 + 5] = char((r * 7) % 60);
    }
    const qint32 end = qint32(stored.size());
    const int frameCount = int(stored.size() / kFramePayload) + 1;
    const auto frameAt = [&](int k) {
        return makeFrame(k * kFramePayload, end, stored.mid(qsizetype(k) * kFramePayload, kFramePayload));
    };

    ReceiveHandler rx;
    BlockAssembler assembler;
    bool active = true;
    rx.setFrameSink([&](qint64 start, qint64 frameEnd, QByteArrayView payload) {
        check(active);
        switch (assembler.offer(start, frameEnd, payload)) {
        case BlockAssembler::Verdict::Stored:
            return FrameVerdict::Stored;
        case BlockAssembler::Verdict::AlreadyHeld:
            return FrameVerdict::AlreadyHeld;
        default:
            return FrameVerdict::Refused;
        }
    });

    // The gauge: on an acknowledgement it goes on to the next frame.
    int current = 0;
    bool loseNext = false;
    QObject::connect(&rx, &ReceiveHandler::sendRequested, [&](const QByteArray &line) {
        if (loseNext) {
            loseNext = false;
            return;
        }
        if (line == kBlockAck && current < frameCount - 1)
            ++current;
    });
    const auto feed = [&](const QByteArray &bytes, int piece) {
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            rx.feed(bytes.mid(at, piece));
        // The download takes itself out of block mode once it holds everything.
        if (assembler.complete() && active) {
            active = false;
            rx.clearFrameSink();
        }
    };

    size_t at = 2;
    const auto arg = [&]() -> int { return at < size ? data[at++] : 0; };
    while (at < size) {
        const int op = data[at++] % 9;
        switch (op) {
        case 0:
            feed(frameAt(current), arg() + 1);
            break;
        case 1: {
            QByteArray f = frameAt(current);
            const int p = arg() % kFrameSize;
            f[p] = char(f[p] ^ 0x5A);
            feed(f, kFrameSize);
            break;
        }
        case 2: {
            QByteArray f = frameAt(current);
            f.remove(arg() % kFrameSize, 1);
            feed(f, kFrameSize);
            rx.quiet(); // the gauge waits for the answer: nothing else comes
            break;
        }
        case 3: {
            const int n = arg();
            QByteArray noise;
            for (int i = 0; i < n; ++i) {
                const char c = char(arg());
                noise.append(c == 0x02 ? char(0x03) : c);
            }
            feed(noise, kFrameSize);
            break;
        }
        case 4:
            rx.quiet();
            break;
        case 5:
            loseNext = true;
            break;
        case 6:
            rx.quiet();
            feed(frameAt(current), kFrameSize);
            break;
        case 7:
            feed(frameAt(current) + frameAt(current), kFrameSize);
            break;
        case 8:
            feed(makeFrame(std::numeric_limits<qint32>::min() + arg(), std::numeric_limits<qint32>::max(),
                           stored.left(kFramePayload)),
                 kFrameSize);
            break;
        }
        // Whatever is held is the gauge's own bytes at their own places.
        if (assembler.begun()) {
            check(assembler.firstAddress() >= 0 && assembler.firstAddress() % kFramePayload == 0);
            check(assembler.endAddress() == end);
            const QByteArray want = stored.mid(assembler.firstAddress(), assembler.dl_len());
            const QByteArrayView held = assembler.dl_buf();
            check(held.first(want.size()) == QByteArrayView(want));
            // Past the stored data a frame carries zeros.
            for (qsizetype i = want.size(); i < held.size(); ++i)
                check(held[i] == 0);
        }
        check(rx.pendingSize() <= ReceiveHandler::kPendingCap + kFrameSize);
    }
    rx.quiet();
    if (assembler.complete() && assembler.firstAddress() == 0) {
        const BlockDecodeResult got = decodeBlockRecords(assembler.dl_buf(), assembler.dl_len(), assembler.data_end());
        const BlockDecodeResult want = decodeBlockRecords(stored, stored.size(), stored.size());
        check(got.readings.size() == want.readings.size());
        for (qsizetype i = 0; i < got.readings.size(); ++i)
            check(got.readings[i].rq == want.readings[i].rq && got.readings[i].yl == want.readings[i].yl);
    }
    return 0;
}
