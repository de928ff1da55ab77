#pragma once
// A live recording stored as one download, reading by reading.

#include "archive/Archive.h"

#include <QDateTime>
#include <QString>

namespace yltx {

// What a recording is: the gauge and port it reads (its kind is always
// DownloadKind::Live), and the user's fields, asked once when it starts and
// all optional.
struct RecordingDetails
{
    DownloadSource source; // model, range, port as the link knows them
    DownloadNotes notes;
    int intervalMs = 0; // the reading interval chosen
};

// A live recording in the archive: one new download, and every reading
// committed on its own the moment it is taken, so that a crash or a power cut
// loses at most the reading being stored. Every write of a recording goes
// through here.
class LiveRecording
{
public:
    explicit LiveRecording(Archive &archive) : m_archive(archive) {}
    LiveRecording(const LiveRecording &) = delete;
    LiveRecording &operator=(const LiveRecording &) = delete;

    // Makes commits durable, then stores the download row with the start
    // time and the details (kind Live, started at start). The count and span
    // of the readings follow each reading in its own commit, so an archive
    // left by a crash shows them right; end() adds the end time. False, with
    // the reason, when the archive cannot be written or a field is too long;
    // then nothing is stored.
    bool begin(const RecordingDetails &details, const QDateTime &start, QString *error = nullptr);
    // The same as member seq of group groupId (Archive::addGroupDownload):
    // the recording's download is stored in the group in one transaction.
    bool beginInGroup(qint64 groupId, int seq, const RecordingDetails &details, const QDateTime &start,
                      QString *error = nullptr);
    // Commits one reading of the recording. On failure *fault says whether the
    // reading alone was refused (the recording can go on), the archive cannot
    // store any more, or the recording's download was deleted meanwhile (in
    // this or another program; downloadGone() is set then): it cannot.
    bool add(const Reading &reading, QString *error = nullptr, StoreFault *fault = nullptr);
    // Ends the recording: its end time is stored. One that stored no reading
    // leaves no empty download behind (removed() says so). False, with the
    // reason, when the end could not be stored (the readings stay stored), or
    // when the download is gone (downloadGone(): nothing of it is kept).
    bool end(QString *error = nullptr);

    // Adds a line to the recording's note (a hold test's outcome), the
    // change kept in the note's history; also after the recording ended.
    // False, with the reason, when the note would grow too long or the
    // archive cannot be written.
    bool appendToNote(const QString &line, QString *error = nullptr);

    bool isOpen() const { return m_id != 0 && !m_ended; }
    qint64 downloadId() const { return m_id; }
    qint64 stored() const { return m_stored; }
    bool removed() const { return m_removed; }
    // The recording's download was deleted while it ran (in this or another
    // program): none of its readings is kept, and nothing more is stored.
    bool downloadGone() const { return m_gone; }
    const RecordingDetails &details() const { return m_details; }

private:
    Archive &m_archive;
    RecordingDetails m_details;
    qint64 m_id = 0;
    qint64 m_stored = 0;
    bool m_ended = false;
    bool m_removed = false;
    bool m_gone = false;
};

} // namespace yltx
