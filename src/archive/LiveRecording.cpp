/*
 * Keeps one download row open in the archive and stores readings under its id, one at a time.
 * begin() must succeed before add() accepts anything, and end() closes the recording, using the
 * count of stored readings to decide whether the row stays.
 */
#include "archive/LiveRecording.h"

namespace yltx {

bool LiveRecording::begin(const RecordingDetails &details, const QDateTime &start, QString *error)
{
    m_details = details;
    m_id = 0;
    m_stored = 0;
    m_ended = false;
    m_removed = false;
    if (!m_archive.checkWritable(error) || !m_archive.setDurableCommits(true, error))
        return false;
    m_id = m_archive.addDownload(start, error);
    return m_id != 0;
}

bool LiveRecording::add(const Reading &reading, QString *error, StoreFault *fault)
{
    if (!isOpen()) {
        if (error)
            *error = QStringLiteral("no recording is open");
        if (fault)
            *fault = StoreFault::Failed;
        return false;
    }
    if (m_archive.addReading(m_id, reading, error, fault) == 0)
        return false;
    ++m_stored;
    return true;
}

void LiveRecording::end()
{
    // A second call, or one after a failed begin(), does nothing.
    if (m_id == 0 || m_ended)
        return;
    m_ended = true;
    if (m_stored == 0)
        m_removed = m_archive.deleteDownload(m_id);
    m_archive.setDurableCommits(false);
}

} // namespace yltx
