// Feeds arbitrary byte streams, cut into arbitrary pieces with quiet lines
// between some of them, to the receive path in text and block mode, for
// both gauge kinds. Checks that the buffers keep their bounds and that a
// download is offered only frames whose header fits it. Nothing here looks
// at bytes 0, 5 and 10 of a frame: the seeds carry frames with other values
// there than a gauge of ours.
//
// Input: byte 0 chooses the mode (bit 0 block download, bit 1 signal-capable
// gauge, bit 2 a download buffer of only a few frames); then pieces, each a
// length byte (low 7 bits: length, bit 7: a quiet line follows) and that many
// bytes.
#include "device/BlockAssembler.h"
#include "device/ReceiveHandler.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

namespace {
QCoreApplication *g_app = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    g_app = new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    using namespace yltx;
    ReceiveHandler rx;
    const bool block = data[0] & 1;
    rx.setSignalModel(data[0] & 2);
    BlockAssembler assembler((data[0] & 4) ? 600 : BlockAssembler::kCapacity);
    if (block) {
        rx.setFrameSink({[&](qint64 start, qint64 end) { return assembler.fits(start, end); },
                         [&](qint64 start, qint64 end, QByteArrayView payload) {
                             // Only what fits is ever offered.
                             if (!assembler.fits(start, end))
                                 std::abort();
                             switch (assembler.offer(start, end, payload)) {
                             case BlockAssembler::Verdict::Stored:
                                 return FrameVerdict::Stored;
                             case BlockAssembler::Verdict::AlreadyHeld:
                                 return FrameVerdict::AlreadyHeld;
                             default:
                                 return FrameVerdict::Refused;
                             }
                         }});
    }
    qint64 sent = 0;
    qint64 records = 0;
    QObject::connect(&rx, &ReceiveHandler::sendRequested, [&](const QByteArray &l) { sent += l.size(); });
    QObject::connect(&rx, &ReceiveHandler::mdataReceived, [&](const QByteArray &r) {
        if (r.size() != 17)
            std::abort();
        ++records;
    });

    size_t at = 1;
    while (at < size) {
        const uint8_t head = data[at++];
        const size_t len = std::min<size_t>(head & 0x7F, size - at);
        rx.feed(QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(len)));
        at += len;
        if (head & 0x80)
            rx.quiet();
        if (assembler.bufferLength() < 0 || assembler.bufferLength() > assembler.covered() ||
            (assembler.begun() && (assembler.firstAddress() < 0 || assembler.dataEnd() < 0)))
            std::abort();
        if (rx.pendingSize() > ReceiveHandler::kPendingCap + 128)
            std::abort();
    }
    rx.quiet();
    // An MDATA reply cut by the last quiet line may still wait for its rest;
    // once its wait is over nothing may stay pending.
    rx.abandonHeldReply();
    if (rx.pendingSize() != 0)
        std::abort();
    return 0;
}
