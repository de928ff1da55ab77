#pragma once
// The downloads of several gauges: every connected gauge's stored readings,
// one gauge after the other or all at once, each stored as its own download.

#include "archive/Archive.h"
#include "download/BlockDownload.h"
#include "download/LeftOutRecords.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace yltx {

class GaugeBench;
class MdataDownload;

// How one gauge's download went.
struct GaugeDownloadOutcome
{
    enum class Result
    {
        Waiting, // not started yet (one after the other)
        Running,
        Stored, // its readings are stored as download downloadId
        Failed, // nothing, or only the readings that arrived, stored (error says which)
    };
    qsizetype gauge = 0; // the gauge's place in the bench
    QString port;
    QString model;
    Result result = Result::Waiting;
    qint64 downloadId = 0; // 0: nothing stored
    int stored = 0;        // readings stored
    // Every record of the gauge's that was not stored, and why (LeftOutRecords.h).
    QList<LeftOutRecord> leftOut;
    // Text records damaged on the line (the gauge does not send them again).
    int damaged = 0;
    // The repeated-readings check of the stored download (as for one
    // gauge): readings other downloads of the same model hold already.
    DuplicateReport duplicates;
    QString duplicatesError; // the check could not be made
    QString error;           // why it failed, in the user's words, naming the port
};

// Downloads every gauge the bench has connected into the archive, each on
// its own link by the download its kind uses (BlockDownload, MdataDownload):
// one after the other, or all at once, each on its own port. Progress and
// the end are told per gauge; a gauge that fails is told with its port and
// the others go on to their end. Each stored download is checked for
// repeated readings as a single download is; what to do about them is the
// caller's (Archive::keepOnlyNewReadings). The window's 数据下载 and
// yltx-cli download take their downloads of several gauges from here.
// Event-driven: it never waits.
class GaugeDownloads : public QObject
{
    Q_OBJECT
public:
    enum class Order
    {
        OneAfterAnother,
        AtOnce
    };
    Q_ENUM(Order)

    GaugeDownloads(GaugeBench &bench, Archive &archive, QObject *parent = nullptr);
    ~GaugeDownloads() override;

    void setOrder(Order order) { m_order = order; }
    // The user's fields every stored download gets.
    void setNotes(const DownloadNotes &notes) { m_notes = notes; }
    // The block download's timings and the text download's idle time (the
    // program's defaults otherwise).
    void setBlockTimings(const BlockDownload::Timings &timings) { m_timings = timings; }
    void setIdleTimeoutMs(int ms) { m_idleMs = ms; }

    // Starts the downloads of every gauge connected now. False with the
    // reason when none is connected or the archive cannot take a download;
    // nothing is sent then.
    bool start(QString *error = nullptr);
    // Leaves the downloads not stored yet (a text download keeps what it
    // committed); finished() follows.
    void cancel();

    bool isRunning() const { return m_running; }
    const QList<GaugeDownloadOutcome> &outcomes() const { return m_outcomes; }
    // Gauges whose download failed.
    int failedCount() const;

Q_SIGNALS:
    void gaugeStarted(qsizetype gauge);
    // A block download's progress runs from minimum to maximum; a text
    // download's counts the readings stored (maximum -1: not known).
    void gaugeProgress(qsizetype gauge, int position, int minimum, int maximum);
    void gaugeStored(qsizetype gauge, qint64 downloadId, int readings);
    void gaugeFailed(qsizetype gauge, const QString &port, const QString &why);
    // Every gauge's download has ended.
    void finished();

private:
    struct Job;
    void startJob(qsizetype j);
    void startBlock(Job &job, qsizetype j);
    void startText(Job &job, qsizetype j);
    void blockEnded(qsizetype j);
    void textEnded(qsizetype j, int outcome);
    void jobEnded(qsizetype j);
    void checkDuplicates(GaugeDownloadOutcome &o);

    GaugeBench &m_bench;
    Archive &m_archive;
    Order m_order = Order::AtOnce;
    DownloadNotes m_notes;
    BlockDownload::Timings m_timings;
    int m_idleMs = 0;
    bool m_running = false;
    std::vector<std::unique_ptr<Job>> m_jobs;
    QList<GaugeDownloadOutcome> m_outcomes;
    qsizetype m_next = 0;
    qsizetype m_ended = 0;
};

} // namespace yltx
