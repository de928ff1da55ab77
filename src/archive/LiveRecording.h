#pragma once

#include "archive/Archive.h"

#include <QDateTime>
#include <QString>

namespace yltx {

// What a recording is, asked once when it starts; everything but the kind is
// optional.
struct RecordingDetails
{
    QString kind = QStringLiteral("live recording"); // how the readings came
    QString model;                                   // the gauge's model code
    QString rangeLow;                                // the gauge's range as it gave it
    QString rangeHigh;
    QString site;
    QString operatorName;
    QString note;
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
    // time. False, with the reason, when the archive cannot be written; then
    // nothing is stored.
    bool begin(const RecordingDetails &details, const QDateTime &start, QString *error = nullptr);
    // Commits one reading of the recording. On failure *fault says whether the
    // reading alone was refused (the recording can go on) or the archive
    // cannot store any more (it cannot).
    bool add(const Reading &reading, QString *error = nullptr, StoreFault *fault = nullptr);
    // Ends the recording. One that stored no reading leaves no empty download
    // behind (removed() says so).
    void end();

    bool isOpen() const { return m_id != 0 && !m_ended; }
    qint64 downloadId() const { return m_id; }
    qint64 stored() const { return m_stored; }
    bool removed() const { return m_removed; }
    const RecordingDetails &details() const { return m_details; }

private:
    Archive &m_archive;
    RecordingDetails m_details;
    qint64 m_id = 0;
    qint64 m_stored = 0;
    bool m_ended = false;
    bool m_removed = false;
};

} // namespace yltx
