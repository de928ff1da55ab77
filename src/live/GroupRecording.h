#pragma once
// A recording of several gauges at once: one group in the archive holding
// one live recording per gauge, each gauge read on its own schedule.

#include "archive/DownloadGroup.h"
#include "archive/LiveRecording.h"
#include "live/LiveLogger.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace yltx {

class Archive;
class GaugeBench;

namespace live {

// What a group recording is asked to be: the group's name and the user's
// fields (each member's download gets the same fields), and its schedule.
struct GroupRecordingRequest
{
    QString name;
    DownloadNotes notes;
    int intervalMs = kContinuousIntervalMs;
    qint64 durationMs = 0; // 0: until stopped
};

// How one member of a group recording ended.
struct GroupMemberOutcome
{
    qsizetype gauge = 0; // the gauge's place in the bench (its place in the group)
    QString port;
    QString model;
    LiveLogger::End how = LiveLogger::End::Stopped;
    QString message;        // the schedule's end message
    qint64 stored = 0;      // readings stored
    qint64 missedAtEnd = 0; // readings due while the gauge was away at the end
    bool removed = false;   // it stored no reading: no download was kept
    bool gone = false;      // its download was deleted while it ran
    QString endError;       // its end could not be stored (the readings stay)
};

// Records every gauge the bench has connected as one group: a group row in
// the archive, and for each gauge a live recording (a download of kind Live
// with the gauge's model, range and port) as the group's member at the
// gauge's place, read by a LiveLogger of its own on the gauge's own link with
// its own Reconnector. So a gauge that is slow, silent or pulled holds
// nobody else's schedule up: its own schedule skips its ticks and gets it
// back while the others go on. A member that ends early (another gauge on
// its port, the archive refusing its reading) ends alone. The group ends
// once every member has: stop(), the duration, or each member's own end;
// then every member's end time and the group's are stored. The window and
// yltx-cli log take their group recordings from here.
class GroupRecording : public QObject
{
    Q_OBJECT
public:
    GroupRecording(Archive &archive, GaugeBench &bench, QObject *parent = nullptr);
    ~GroupRecording() override;

    // How each member's reconnect retries and how long its requests wait
    // (the schedule's defaults otherwise); set before start().
    void setRetryMs(int ms) { m_retryMs = ms; }
    void setReplyWaitMs(int ms) { m_replyWaitMs = ms; }

    // Starts the group with every gauge connected now. False with the
    // reason when none is connected, a field is too long or the archive
    // cannot store the group; nothing is left stored then.
    bool start(const GroupRecordingRequest &request, QString *error = nullptr);
    // Ends every member's schedule; ended() follows.
    void stop();

    bool isRunning() const { return m_running; }
    qint64 groupId() const { return m_groupId; }
    qsizetype memberCount() const { return qsizetype(m_members.size()); }
    // Member m's gauge in the bench, its schedule and its recording.
    qsizetype gaugeOf(qsizetype m) const;
    LiveLogger &logger(qsizetype m);
    const LiveLogger &logger(qsizetype m) const;
    LiveRecording &recording(qsizetype m);
    // How each member ended (once ended() was told).
    QList<GroupMemberOutcome> outcomes() const;
    // The group left nothing (no member stored a reading).
    bool groupRemoved() const { return m_groupRemoved; }
    // Why the group's end could not be stored (empty when it was).
    QString endError() const { return m_endError; }

    // Adds a line to the group's note (a hold test's outcome), also after
    // it ended.
    bool appendToGroupNote(const QString &line, QString *error = nullptr);

Q_SIGNALS:
    // Every reading a member's schedule takes (r.stored: committed).
    void readingTaken(qsizetype member, const yltx::live::StampedReading &reading);
    void memberLost(qsizetype member, const QString &reason);
    void memberReconnected(qsizetype member, qint64 gapMs);
    void memberEnded(qsizetype member, yltx::live::LiveLogger::End how, const QString &message);
    // Every member has ended and the group's end is stored (see endError()).
    void ended();

private:
    struct Member;
    void rollBack();
    void onMemberEnded(qsizetype m, LiveLogger::End how, const QString &message);

    Archive &m_archive;
    GaugeBench &m_bench;
    int m_retryMs = 0;
    int m_replyWaitMs = 0;
    bool m_running = false;
    qint64 m_groupId = 0;
    std::vector<std::unique_ptr<Member>> m_members;
    qsizetype m_endedMembers = 0;
    bool m_groupRemoved = false;
    QString m_endError;
};

} // namespace live
} // namespace yltx
