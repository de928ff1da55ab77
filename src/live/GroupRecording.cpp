// A recording of several gauges at once (see GroupRecording.h): the group,
// its members' recordings and schedules, and the group's end.
#include "live/GroupRecording.h"

#include "archive/Archive.h"
#include "device/GaugeBench.h"
#include "device/PortCatalog.h"
#include "device/Reconnector.h"
#include "download/SourceFromLink.h"

#include <QCoreApplication>

namespace yltx::live {

// One gauge of the group: its recording and the schedule that reads it.
struct GroupRecording::Member
{
    qsizetype gauge = 0;
    std::unique_ptr<LiveRecording> recording;
    std::unique_ptr<LiveLogger> logger;
    GroupMemberOutcome outcome;
    bool ended = false;
};

GroupRecording::GroupRecording(Archive &archive, GaugeBench &bench, QObject *parent)
    : QObject(parent), m_archive(archive), m_bench(bench)
{
}

GroupRecording::~GroupRecording()
{
    // Ended without being stopped (the window closed): the loggers go
    // first, quietly; the recordings keep what they stored, and every end
    // is stored as stop() would.
    for (const auto &m : m_members) {
        if (m->logger)
            m->logger->disconnect(this);
        m->logger.reset();
        if (m->recording)
            m->recording->end();
    }
    DownloadGroup stored;
    if (m_running && m_archive.group(m_groupId, &stored))
        m_archive.setGroupEnded(m_groupId, QDateTime::currentDateTime());
}

qsizetype GroupRecording::gaugeOf(qsizetype m) const
{
    return m_members.at(size_t(m))->gauge;
}

LiveLogger &GroupRecording::logger(qsizetype m)
{
    return *m_members.at(size_t(m))->logger;
}

const LiveLogger &GroupRecording::logger(qsizetype m) const
{
    return *m_members.at(size_t(m))->logger;
}

LiveRecording &GroupRecording::recording(qsizetype m)
{
    return *m_members.at(size_t(m))->recording;
}

QList<GroupMemberOutcome> GroupRecording::outcomes() const
{
    QList<GroupMemberOutcome> out;
    for (const auto &m : m_members)
        out.append(m->outcome);
    return out;
}

bool GroupRecording::start(const GroupRecordingRequest &request, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_running)
        return fail(tr("已在记录中。"));
    const QList<qsizetype> gauges = m_bench.connected();
    if (gauges.isEmpty())
        return fail(tr("没有已连接的仪表，无法开始记录。"));
    m_members.clear();
    m_endedMembers = 0;
    m_groupRemoved = false;
    m_endError.clear();
    DownloadGroup group;
    group.started = QDateTime::currentDateTime();
    group.name = request.name;
    group.notes = request.notes;
    QString why;
    m_groupId = m_archive.addGroup(group, &why);
    if (m_groupId == 0)
        return fail(why);
    // Every member's download in the group before any schedule starts: a
    // member that cannot be stored leaves nothing of the group behind.
    for (const qsizetype i : gauges) {
        auto m = std::make_unique<Member>();
        m->gauge = i;
        RecordingDetails details;
        details.source = sourceFromLink(m_bench.link(i), DownloadKind::Live);
        details.notes = request.notes;
        details.intervalMs = request.intervalMs;
        m->recording = std::make_unique<LiveRecording>(m_archive);
        if (!m->recording->beginInGroup(m_groupId, int(i), details, group.started, &why)) {
            m_members.push_back(std::move(m));
            rollBack();
            return fail(tr("仪表 %1（%2）的记录无法开始：%3").arg(i + 1).arg(details.source.port, why));
        }
        m->outcome.gauge = i;
        m->outcome.port = details.source.port;
        m->outcome.model = details.source.model;
        m_members.push_back(std::move(m));
    }
    m_running = true;
    for (qsizetype k = 0; k < memberCount(); ++k) {
        Member &m = *m_members[size_t(k)];
        m.logger = std::make_unique<LiveLogger>(m_bench.link(m.gauge));
        LiveLogger &logger = *m.logger;
        logger.setIntervalMs(request.intervalMs);
        logger.setDurationMs(request.durationMs);
        logger.setRecording(m.recording.get());
        if (m_replyWaitMs > 0)
            logger.setReplyWaitMs(m_replyWaitMs);
        logger.reconnector().setPortLister(m_bench.portLister());
        if (m_retryMs > 0)
            logger.reconnector().setRetryMs(m_retryMs);
        m_bench.follow(m.gauge, logger.reconnector());
        connect(&logger, &LiveLogger::readingTaken, this,
                [this, k](const StampedReading &r) { Q_EMIT readingTaken(k, r); });
        connect(&logger, &LiveLogger::connectionLost, this, [this, k](const QString &r) { Q_EMIT memberLost(k, r); });
        connect(&logger, &LiveLogger::reconnected, this, [this, k](qint64 gap) { Q_EMIT memberReconnected(k, gap); });
        connect(&logger, &LiveLogger::ended, this,
                [this, k](LiveLogger::End how, const QString &message) { onMemberEnded(k, how, message); });
    }
    // The ports present are listed once for the whole group: listing them
    // takes a while, and each member's schedule runs from its start.
    const QList<PortEntry> present = m_bench.portLister()();
    for (const auto &m : m_members) {
        LiveLogger &logger = *m->logger;
        QString serial = m_bench.gauge(m->gauge).serial;
        if (serial.isEmpty())
            serial = serialNumberOfPort(present, m_bench.link(m->gauge).portName());
        logger.reconnector().setPortLister([present] { return present; });
        logger.start(serial);
        logger.reconnector().setPortLister(m_bench.portLister());
    }
    return true;
}

void GroupRecording::rollBack()
{
    // The members begun end without readings (which removes their
    // downloads); the group goes with them.
    for (const auto &m : m_members) {
        if (m->recording && m->recording->isOpen())
            m->recording->end();
    }
    m_members.clear();
    m_archive.deleteGroup(m_groupId);
    m_groupId = 0;
}

void GroupRecording::stop()
{
    // Each member's end comes back through onMemberEnded.
    for (const auto &m : m_members) {
        if (m->logger && m->logger->isRunning())
            m->logger->stop();
    }
}

void GroupRecording::onMemberEnded(qsizetype k, LiveLogger::End how, const QString &message)
{
    Member &m = *m_members.at(size_t(k));
    if (m.ended)
        return;
    m.ended = true;
    QString endError;
    const bool endStored = m.recording->end(&endError);
    m.outcome.how = how;
    m.outcome.message = message;
    m.outcome.stored = m.recording->stored();
    m.outcome.missedAtEnd = m.logger->missedAtEnd();
    m.outcome.removed = m.recording->removed();
    m.outcome.gone = m.recording->downloadGone();
    if (!endStored && !m.outcome.gone)
        m.outcome.endError = endError;
    Q_EMIT memberEnded(k, how, message);
    if (++m_endedMembers < memberCount())
        return;
    m_running = false;
    DownloadGroup stored;
    QString why;
    if (!m_archive.group(m_groupId, &stored, &why)) {
        // Every member stored nothing (their downloads removed, the group
        // with them), or the group was deleted meanwhile.
        m_groupRemoved = why.isEmpty();
        m_endError = why;
    } else if (!m_archive.setGroupEnded(m_groupId, QDateTime::currentDateTime(), &why)) {
        m_endError = why;
    }
    Q_EMIT ended();
}

bool GroupRecording::appendToGroupNote(const QString &line, QString *error)
{
    DownloadGroup g;
    QString why;
    if (m_groupId == 0 || !m_archive.group(m_groupId, &g, &why)) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("the group is no longer in the archive") : why;
        return false;
    }
    DownloadNotes notes = g.notes;
    notes.note = notes.note.isEmpty() ? line : notes.note + u'\n' + line;
    return m_archive.setGroupNotes(m_groupId, g.name, notes, error);
}

} // namespace yltx::live
