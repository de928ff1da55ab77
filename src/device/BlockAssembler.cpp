// Placing block payloads by address (see BlockAssembler.h).
#include "device/BlockAssembler.h"

#include <algorithm>
#include <cstring>

namespace yltx {

BlockAssembler::BlockAssembler(qsizetype capacity) : m_buf(capacity, '\0') {}

void BlockAssembler::reset()
{
    std::memset(m_buf.data(), 0, size_t(m_buf.size()));
    m_dlLen = 0;
    m_begun = false;
    m_overflow = false;
    m_first = 0;
    m_end = 0;
    m_lastStart = 0;
    m_covered = 0;
    m_counts = {};
    m_starts.clear();
}

bool BlockAssembler::fits(qint64 start, qint64 end) const
{
    if (start < 0 || start > end)
        return false;
    if (!m_begun)
        return true;
    if (end != m_end)
        return false;
    return start == m_first + m_covered || std::binary_search(m_starts.cbegin(), m_starts.cend(), start);
}

BlockAssembler::Verdict BlockAssembler::offer(qint64 start, qint64 end, QByteArrayView payload)
{
    if (start < 0 || end < 0 || start > end || (m_begun && end != m_end)) {
        ++m_counts.badHeaders;
        return Verdict::BadHeader;
    }
    if (!m_begun) {
        m_begun = true;
        m_first = start;
        m_end = end;
    }
    if (start < m_first) {
        // Sent before the frame this download began with: nothing of it
        // belongs to the run, and refusing it would only have it sent again.
        ++m_counts.alreadyHeld;
        return Verdict::AlreadyHeld;
    }
    const qint64 off = start - m_first;
    const qint64 size = payload.size();
    if (off > m_covered) {
        ++m_counts.gaps;
        return Verdict::Gap;
    }
    if (off + size <= m_covered) {
        ++m_counts.alreadyHeld;
        return Verdict::AlreadyHeld;
    }
    // The part of the payload past what is held extends the run.
    const qint64 from = m_covered - off;
    if (!m_overflow && m_dlLen == m_covered && off + size <= m_buf.size()) {
        std::memcpy(m_buf.data() + m_dlLen, payload.data() + from, size_t(size - from));
        m_dlLen = qsizetype(off + size);
    } else {
        m_overflow = true;
    }
    m_covered = off + size;
    m_lastStart = start;
    m_starts.insert(std::lower_bound(m_starts.begin(), m_starts.end(), start), start);
    ++m_counts.stored;
    return Verdict::Stored;
}

} // namespace yltx
