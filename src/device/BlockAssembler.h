#pragma once
// A block download's frames put together by their addresses.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace yltx {

// Puts the payloads of a block download's frames together by their
// addresses. Every frame names where its payload lies in the gauge's stored
// data (block start) and where that data ends (block end); the assembler
// keeps one contiguous run of bytes from the first accepted frame on:
//   - the next expected frame extends the run (Stored);
//   - a frame it already holds (a resend after a lost acknowledgement, a
//     frame sent twice) is acknowledged but not stored again (AlreadyHeld);
//   - a frame beyond the run (one went missing) is refused, so that the
//     gauge sends it again (Gap);
//   - a header that cannot be right (negative, start past end, an end that
//     differs from the download's) is refused (BadHeader).
// fits() tells the receive path beforehand whether a header belongs to this
// download at all: the frame bytes carry nothing else that marks a frame, so
// a header that does not fit is taken for line noise and never offered.
// Addresses are 64-bit so that no header can overflow the arithmetic. Pure:
// no port, no timers, no archive.
class BlockAssembler
{
public:
    enum class Verdict
    {
        Stored,
        AlreadyHeld,
        Gap,
        BadHeader
    };

    // The download buffer holds at most this many bytes; whole payloads that
    // would pass it are acknowledged (the gauge goes on to its end) but not kept.
    static constexpr qsizetype kCapacity = 300001;
    static constexpr int kPayloadSize = 188;

    explicit BlockAssembler(qsizetype capacity = kCapacity);

    // Forgets everything: the next frame starts a new download.
    void reset();
    Verdict offer(qint64 start, qint64 end, QByteArrayView payload);
    // Whether a frame with this header can be one of this download's. Before
    // the first frame is accepted any 0 <= start <= end fits (a gauge need
    // not begin at address 0); afterwards end must be the download's end and
    // start either the next address expected or the start of a frame
    // already accepted (a resend). An address inside a held frame is no
    // frame's start: a gauge resends whole frames.
    bool fits(qint64 start, qint64 end) const;

    // A frame has been accepted: the addresses below are known.
    bool begun() const { return m_begun; }
    // The gauge's last frame is in: the run reaches past the end address, so
    // every byte up to it is held (or was acknowledged past the buffer's
    // capacity). Data that fills its last frame exactly is followed by one
    // more frame, empty, which the gauge still sends and waits to have
    // answered; the download ends with that one.
    bool complete() const { return m_begun && m_covered > dataEnd(); }

    // Address of the first accepted frame's payload.
    qint64 firstAddress() const { return m_first; }
    // The end of the gauge's stored data, fixed by the first accepted frame.
    qint64 endAddress() const { return m_end; }
    // Bytes from the first address that hold records.
    qint64 dataEnd() const { return m_end - m_first; }
    // Header of the last frame that extended the run.
    qint64 blockStart() const { return m_lastStart; }
    qint64 blockEnd() const { return m_end; }
    // Bytes of the stored data acknowledged so far, from the first address.
    qint64 covered() const { return m_covered; }

    // The download buffer: the bytes kept, from the first address on.
    QByteArrayView buffer() const { return QByteArrayView(m_buf.constData(), m_dlLen); }
    qsizetype bufferLength() const { return m_dlLen; }
    // Some payload did not fit the buffer.
    bool overflowed() const { return m_overflow; }

    // What became of the frames offered so far.
    struct Counts
    {
        int stored = 0;
        int alreadyHeld = 0;
        int gaps = 0;
        int badHeaders = 0;
    };
    const Counts &counts() const { return m_counts; }

private:
    QByteArray m_buf;
    QList<qint64> m_starts; // starts of the frames that extended the run, sorted
    qsizetype m_dlLen = 0;
    bool m_begun = false;
    bool m_overflow = false;
    qint64 m_first = 0;
    qint64 m_end = 0;
    qint64 m_lastStart = 0;
    qint64 m_covered = 0;
    Counts m_counts;
};

} // namespace yltx
