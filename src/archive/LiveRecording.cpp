// A live recording's download and its readings, each committed at once (see
// LiveRecording.h).
#include "archive/LiveRecording.h"

#include <QCoreApplication>

namespace yltx {

bool LiveRecording::begin(const RecordingDetails &details, const QDateTime &start, QString *error)
{
    return beginInGroup(0, 0, details, start, error);
}

bool LiveRecording::beginInGroup(qint64 groupId, int seq, const RecordingDetails &details, const QDateTime &start,
                                 QString *error)
{
    m_details = details;
    m_id = 0;
    m_stored = 0;
    m_ended = false;
    m_removed = false;
    m_gone = false;
    if (!m_archive.checkWritable(error) || !m_archive.setDurableCommits(true, error))
        return false;
    m_details.source.kind = DownloadKind::Live;
    m_details.source.started = start;
    m_details.source.ended = {};
    m_id = groupId != 0 ? m_archive.addGroupDownload(groupId, seq, start, m_details.source, m_details.notes, error)
                        : m_archive.addDownload(start, error, m_details.source, m_details.notes);
    if (m_id == 0)
        m_archive.setDurableCommits(false);
    return m_id != 0;
}

bool LiveRecording::add(const Reading &reading, QString *error, StoreFault *fault)
{
    if (!isOpen()) {
        if (error)
            *error = QCoreApplication::translate("yltx::LiveRecording", "没有正在进行的记录");
        if (fault)
            *fault = StoreFault::Failed;
        return false;
    }
    StoreFault why = StoreFault::None;
    if (m_archive.addReading(m_id, reading, error, &why) == 0) {
        m_gone = m_gone || why == StoreFault::Gone;
        if (fault)
            *fault = why;
        return false;
    }
    if (fault)
        *fault = StoreFault::None;
    ++m_stored;
    return true;
}

bool LiveRecording::appendToNote(const QString &line, QString *error)
{
    if (m_id == 0 || m_removed) {
        if (error)
            *error = QCoreApplication::translate("yltx::LiveRecording", "没有保存的记录");
        return false;
    }
    DownloadDetails d;
    QString readError;
    if (!m_archive.details(m_id, &d, &readError)) {
        if (error)
            *error = readError.isEmpty() ? QCoreApplication::translate("yltx::LiveRecording", "这次记录已不在数据库中")
                                         : readError;
        return false;
    }
    DownloadNotes notes = d.notes;
    notes.note = notes.note.isEmpty() ? line : notes.note + u'\n' + line;
    if (notes.note.size() > DownloadNotes::kNoteMax) {
        if (error)
            *error =
                QCoreApplication::translate("yltx::LiveRecording", "备注会超过 %1 个字符").arg(DownloadNotes::kNoteMax);
        return false;
    }
    return m_archive.setNotes(m_id, notes, QDateTime::currentDateTime(), error);
}

bool LiveRecording::end(QString *error)
{
    if (m_id == 0 || m_ended)
        return true;
    m_ended = true;
    bool ok = true;
    if (m_gone) {
        ok = false;
        if (error)
            *error = Archive::downloadGoneText(m_id);
    } else if (m_stored == 0) {
        ok = m_removed = m_archive.deleteDownload(m_id, error);
    } else {
        StoreFault fault = StoreFault::None;
        ok = m_archive.setEnded(m_id, QDateTime::currentDateTime(), error, &fault);
        m_gone = fault == StoreFault::Gone;
    }
    m_archive.setDurableCommits(false);
    return ok;
}

} // namespace yltx
