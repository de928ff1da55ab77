// Drives the receive path and the placement of a block download with a gauge
// whose line misbehaves as the input says: frames cut into pieces, damaged,
// cut short, sent twice, answers lost, noise before frames, impossible
// headers, quiet lines at any moment, and bytes 0, 5 and 10 of the frames as
// the input chooses. Whatever happens, the download buffer must only ever
// hold the gauge's own bytes at their own places; when the download holds
// every byte, its records are exactly the gauge's.
//
// The gauge behaves as one does: after a frame it waits for the answer, and
// sends again only once it has one or its own timeout has passed (longer
// than the receiver's quiet time, so the line goes quiet first). Noise comes
// from a generator seeded by the input: any byte value, pieces of earlier
// frames (from their beginning only for frames the host holds) and, at its
// end, at times the beginning of the frame that follows. The
// input never writes noise bytes itself: a frame forged byte by byte, with a
// fitting header and a good checksum, is one that no receiver could tell
// from the gauge's.
//
// Input: bytes 0 and 1 give the number of stored records (0..511), bytes 2
// to 4 the bytes 0, 5 and 10 of every frame; then operations, each an op
// byte and its argument bytes:
//   0 n     send the frame the gauge is on, in pieces of n+1 bytes
//   1 p     send it with byte p flipped (damaged, whole length)
//   2 p     send it with byte p left out (cut short); the gauge then waits
//   3 s n   n noise bytes from seed s, then the frame, in one burst
//   4       a quiet line
//   5       the gauge does not see the next answer
//   6       the gauge's own timeout: the line is quiet, it sends its frame again
//   7       the frame goes out twice
//   8 k     a frame with an impossible header
//   9 s n   n % 200 noise bytes from seed s, then a quiet line
//   10 a b c  bytes 0, 5 and 10 of the frames from now on
#include "device/BlockAssembler.h"
#include "device/Protocol.h"
#include "device/ReceiveHandler.h"
#include "download/RecordDecoders.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>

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
    if (size < 5)
        return 0;
    const int records = ((data[0] << 8) | data[1]) & 0x1FF;
    FrameMarks marks{data[2], data[3], data[4]};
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
        return makeFrame(k * kFramePayload, end, stored.mid(qsizetype(k) * kFramePayload, kFramePayload), marks);
    };

    ReceiveHandler rx;
    // Room for every frame's payload, no more: a full-size buffer costs most of a run.
    BlockAssembler assembler(stored.size() + kFramePayload);
    bool active = true;
    rx.setFrameSink({[&](qint64 start, qint64 frameEnd) { return assembler.fits(start, frameEnd); },
                     [&](qint64 start, qint64 frameEnd, QByteArrayView payload) {
                         check(active);
                         switch (assembler.offer(start, frameEnd, payload)) {
                         case BlockAssembler::Verdict::Stored:
                             return FrameVerdict::Stored;
                         case BlockAssembler::Verdict::AlreadyHeld:
                             return FrameVerdict::AlreadyHeld;
                         default:
                             return FrameVerdict::Refused;
                         }
                     }});

    // The gauge: on an acknowledgement it goes on to the next frame.
    int current = 0;
    bool loseNext = false;
    bool waiting = false; // a sending the gauge has no answer to yet
    QObject::connect(&rx, &ReceiveHandler::sendRequested, [&](const QByteArray &line) {
        if (loseNext) {
            loseNext = false;
            return;
        }
        waiting = false;
        if (line == kBlockAck && current < frameCount - 1)
            ++current;
    });
    const auto feed = [&](const QByteArray &bytes, int piece) {
        // A gauge without an answer sends again only after its own timeout.
        if (waiting)
            rx.quiet();
        waiting = true;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            rx.feed(bytes.mid(at, piece));
        // The download takes itself out of block mode once it holds everything.
        if (assembler.complete() && active) {
            active = false;
            rx.clearFrameSink();
        }
    };

    // The gauge's sendings so far, for the noise to repeat pieces of.
    QList<QPair<int, QByteArray>> earlier;
    const auto noise = [&](quint64 seed, int count, bool frameFollows) {
        std::mt19937_64 rng(seed);
        const auto draw = [&rng](qsizetype below) { return qsizetype(rng() % quint64(below)); };
        const QByteArray next = frameAt(current);
        const qsizetype tail =
            frameFollows && count > 0 && draw(2) == 0 ? 1 + draw(std::min(count, kFrameSize - 1)) : 0;
        QByteArray out;
        while (out.size() < count - tail) {
            const qsizetype left = count - tail - out.size();
            if (!earlier.isEmpty() && draw(2) == 0) {
                const QPair<int, QByteArray> &f = earlier.at(draw(earlier.size()));
                const qint64 address = qint64(f.first) * kFramePayload;
                const bool held = assembler.begun() && address >= assembler.firstAddress() &&
                                  address < assembler.firstAddress() + assembler.covered();
                qsizetype from = kFramePayloadAt + draw(kFramePayload);
                if (held && draw(2) == 0)
                    from = 0;
                const qsizetype most = std::min(left, std::min(f.second.size() - from, qsizetype(kFrameSize - 1)));
                out += f.second.mid(from, 1 + draw(most));
            } else {
                const qsizetype run = 1 + draw(std::min<qsizetype>(left, 32));
                for (qsizetype i = 0; i < run; ++i)
                    out += char(draw(256));
            }
        }
        return out + next.left(tail);
    };
    const auto sent = [&](const QByteArray &frame) {
        earlier.append({current, frame});
        if (earlier.size() > 8)
            earlier.removeFirst();
    };

    size_t at = 5;
    const auto arg = [&]() -> int { return at < size ? data[at++] : 0; };
    while (at < size) {
        const int op = data[at++] % 11;
        switch (op) {
        case 0: {
            const QByteArray f = frameAt(current);
            feed(f, arg() + 1);
            sent(f);
            break;
        }
        case 1: {
            QByteArray f = frameAt(current);
            const int p = arg() % kFrameSize;
            f[p] = char(f[p] ^ 0x5A);
            feed(f, kFrameSize);
            sent(f);
            break;
        }
        case 2: {
            QByteArray f = frameAt(current);
            f.remove(arg() % kFrameSize, 1);
            feed(f, kFrameSize);
            sent(f);
            break;
        }
        case 3: {
            const quint64 seed = quint64(arg());
            const int n = arg();
            const QByteArray f = frameAt(current);
            feed(noise(seed, n, true) + f, kFrameSize);
            sent(f);
            break;
        }
        case 4:
            rx.quiet();
            break;
        case 5:
            loseNext = true;
            break;
        case 6: {
            rx.quiet();
            const QByteArray f = frameAt(current);
            feed(f, kFrameSize);
            sent(f);
            break;
        }
        case 7: {
            const QByteArray f = frameAt(current);
            feed(f + f, kFrameSize);
            sent(f);
            break;
        }
        case 8:
            feed(makeFrame(std::numeric_limits<qint32>::min() + arg(), std::numeric_limits<qint32>::max(),
                           stored.left(kFramePayload), marks),
                 kFrameSize);
            break;
        case 9: {
            const quint64 seed = quint64(arg());
            const int n = arg() % kFrameSize;
            feed(noise(seed, n, true), kFrameSize);
            rx.quiet();
            waiting = false; // the gauge is still sending: its frame follows
            break;
        }
        case 10:
            marks = {quint8(arg()), quint8(arg()), quint8(arg())};
            break;
        }
        // Whatever is held is the gauge's own bytes at their own places.
        if (assembler.begun()) {
            check(assembler.firstAddress() >= 0 && assembler.firstAddress() % kFramePayload == 0);
            check(assembler.endAddress() == end);
            const QByteArray want = stored.mid(assembler.firstAddress(), assembler.bufferLength());
            const QByteArrayView held = assembler.buffer();
            check(held.first(want.size()) == QByteArrayView(want));
            // Past the stored data a frame carries zeros.
            for (qsizetype i = want.size(); i < held.size(); ++i)
                check(held[i] == 0);
        }
        check(rx.pendingSize() <= ReceiveHandler::kPendingCap + kFrameSize);
    }
    rx.quiet();
    if (assembler.complete() && assembler.firstAddress() == 0) {
        const BlockDecodeResult got =
            decodeBlockRecords(assembler.buffer(), assembler.bufferLength(), assembler.dataEnd());
        const BlockDecodeResult want = decodeBlockRecords(stored, stored.size(), stored.size());
        check(got.readings.size() == want.readings.size());
        for (qsizetype i = 0; i < got.readings.size(); ++i)
            check(got.readings[i].time == want.readings[i].time &&
                  got.readings[i].pressure == want.readings[i].pressure);
    }
    return 0;
}
