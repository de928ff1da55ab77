// The downloads of several gauges (see GaugeDownloads.h): one job per
// connected gauge, run one after the other or all at once.
#include "download/GaugeDownloads.h"

#include "device/GaugeBench.h"
#include "download/MdataDownload.h"

#include <QTimer>

namespace yltx {

// One gauge's download: the procedure its kind uses.
struct GaugeDownloads::Job
{
    qsizetype gauge = 0;
    std::unique_ptr<BlockDownload> block;
    std::unique_ptr<MdataDownload> text;
    bool ended = false;
};

GaugeDownloads::GaugeDownloads(GaugeBench &bench, Archive &archive, QObject *parent)
    : QObject(parent), m_bench(bench), m_archive(archive)
{
}

GaugeDownloads::~GaugeDownloads()
{
    for (const auto &job : m_jobs) {
        if (job->block)
            job->block->disconnect(this);
        if (job->text)
            job->text->disconnect(this);
    }
}

int GaugeDownloads::failedCount() const
{
    int n = 0;
    for (const GaugeDownloadOutcome &o : m_outcomes)
        n += o.result == GaugeDownloadOutcome::Result::Failed ? 1 : 0;
    return n;
}

bool GaugeDownloads::start(QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_running)
        return fail(tr("下载已在进行。"));
    const QList<qsizetype> gauges = m_bench.connected();
    if (gauges.isEmpty())
        return fail(tr("没有已连接的仪表，无法下载。"));
    // Before any gauge is asked for anything: a download that cannot be
    // stored is told now.
    QString why;
    if (!m_archive.checkWritable(&why))
        return fail(tr("数据库无法写入（%1），没有开始下载。").arg(why));
    m_jobs.clear();
    m_outcomes.clear();
    for (const qsizetype i : gauges) {
        auto job = std::make_unique<Job>();
        job->gauge = i;
        m_jobs.push_back(std::move(job));
        GaugeDownloadOutcome o;
        o.gauge = i;
        o.port = m_bench.link(i).portName();
        o.model = m_bench.model(i);
        m_outcomes.append(o);
    }
    m_running = true;
    m_ended = 0;
    m_next = 0;
    if (m_order == Order::AtOnce) {
        for (qsizetype j = 0; j < qsizetype(m_jobs.size()); ++j)
            startJob(j);
    } else {
        startJob(m_next++);
    }
    return true;
}

void GaugeDownloads::startJob(qsizetype j)
{
    Job &job = *m_jobs[size_t(j)];
    m_outcomes[j].result = GaugeDownloadOutcome::Result::Running;
    Q_EMIT gaugeStarted(job.gauge);
    if (m_bench.link(job.gauge).state().signalModel)
        startText(job, j);
    else
        startBlock(job, j);
}

void GaugeDownloads::startBlock(Job &job, qsizetype j)
{
    job.block = std::make_unique<BlockDownload>(m_bench.link(job.gauge), m_archive);
    BlockDownload &d = *job.block;
    d.setNotes(m_notes);
    d.setTimings(m_timings);
    const qsizetype gauge = job.gauge;
    auto range = std::make_shared<std::pair<int, int>>(0, 0);
    connect(&d, &BlockDownload::transferBegan, this, [this, gauge, range](int minimum, int maximum) {
        *range = {minimum, maximum};
        Q_EMIT gaugeProgress(gauge, minimum, minimum, maximum);
    });
    connect(&d, &BlockDownload::progress, this,
            [this, gauge, range](int position) { Q_EMIT gaugeProgress(gauge, position, range->first, range->second); });
    connect(&d, &BlockDownload::stored, this, [this, j] { blockEnded(j); });
    connect(&d, &BlockDownload::failed, this, [this, j] { blockEnded(j); });
    if (!d.start()) {
        // Told from the event loop like every other end.
        QTimer::singleShot(0, this, [this, j] { blockEnded(j); });
    }
}

void GaugeDownloads::startText(Job &job, qsizetype j)
{
    job.text = std::make_unique<MdataDownload>(m_bench.link(job.gauge), m_archive);
    MdataDownload &d = *job.text;
    d.setNotes(m_notes);
    if (m_idleMs > 0)
        d.setIdleTimeoutMs(m_idleMs);
    const qsizetype gauge = job.gauge;
    connect(&d, &MdataDownload::readingStored, this,
            [this, gauge, &d] { Q_EMIT gaugeProgress(gauge, d.stored(), 0, -1); });
    connect(&d, &MdataDownload::finished, this,
            [this, j](MdataDownload::Outcome outcome) { textEnded(j, int(outcome)); });
    QString why;
    if (!d.start(&why)) {
        GaugeDownloadOutcome &o = m_outcomes[j];
        o.error = tr("端口 %1 的仪表下载没有开始：%2").arg(o.port, why);
        QTimer::singleShot(0, this, [this, j] { jobEnded(j); });
    }
}

void GaugeDownloads::blockEnded(qsizetype j)
{
    Job &job = *m_jobs[size_t(j)];
    GaugeDownloadOutcome &o = m_outcomes[j];
    const BlockDownload &d = *job.block;
    if (d.state() == BlockDownload::State::Stored) {
        o.downloadId = d.result().id;
        o.stored = d.result().stored;
        o.leftOut = d.result().leftOutRecords;
    } else {
        QString why;
        switch (d.failure()) {
        case BlockDownload::Failure::None:
            why = tr("下载已取消");
            break;
        case BlockDownload::Failure::NoData:
            why = tr("仪表没有发送数据");
            break;
        case BlockDownload::Failure::Stalled:
            why = tr("仪表在 %1 个数据块后停止发送").arg(d.acceptedBlocks());
            break;
        case BlockDownload::Failure::PortLost:
            why = tr("在 %1 个数据块后与仪表的连接断开").arg(d.acceptedBlocks());
            break;
        case BlockDownload::Failure::NotWritable:
            why = tr("数据库无法写入（%1）").arg(d.errorText());
            break;
        case BlockDownload::Failure::StoreFailed:
            why = tr("无法保存下载（%1）").arg(d.errorText());
            break;
        }
        o.error = tr("端口 %1：%2，没有保存任何读数").arg(o.port, why);
    }
    jobEnded(j);
}

void GaugeDownloads::textEnded(qsizetype j, int outcome)
{
    Job &job = *m_jobs[size_t(j)];
    GaugeDownloadOutcome &o = m_outcomes[j];
    const MdataDownload &d = *job.text;
    o.stored = d.stored();
    o.leftOut = d.leftOut();
    o.damaged = d.damaged();
    o.downloadId = d.downloadGone() || (d.stored() == 0 && d.rowRemoved()) ? 0 : d.downloadId();
    QString why;
    switch (MdataDownload::Outcome(outcome)) {
    case MdataDownload::Outcome::EndMarker:
        break;
    case MdataDownload::Outcome::Timeout:
        why = tr("仪表在记录结束前停止发送");
        break;
    case MdataDownload::Outcome::PortLost:
        why = tr("与仪表的连接断开");
        break;
    case MdataDownload::Outcome::StoreFailed:
        why = d.downloadGone() ? tr("下载在本程序或另一个程序中被删除")
                               : tr("数据库无法再保存读数（%1）").arg(d.errorText());
        break;
    }
    if (!why.isEmpty())
        o.error = o.downloadId != 0 ? tr("端口 %1：%2，已保存收到的 %3 条读数（第 %4 次下载）")
                                          .arg(o.port, why)
                                          .arg(o.stored)
                                          .arg(o.downloadId)
                                    : tr("端口 %1：%2，没有保存任何读数").arg(o.port, why);
    jobEnded(j);
}

void GaugeDownloads::checkDuplicates(GaugeDownloadOutcome &o)
{
    QString why;
    if (!m_archive.findDuplicates(o.downloadId, &o.duplicates, &why))
        o.duplicatesError = why.isEmpty() ? tr("无法与数据库中的读数比较") : why;
}

void GaugeDownloads::jobEnded(qsizetype j)
{
    Job &job = *m_jobs[size_t(j)];
    if (job.ended)
        return;
    job.ended = true;
    GaugeDownloadOutcome &o = m_outcomes[j];
    if (o.error.isEmpty()) {
        o.result = GaugeDownloadOutcome::Result::Stored;
        checkDuplicates(o);
        Q_EMIT gaugeStored(job.gauge, o.downloadId, o.stored);
    } else {
        o.result = GaugeDownloadOutcome::Result::Failed;
        Q_EMIT gaugeFailed(job.gauge, o.port, o.error);
    }
    ++m_ended;
    if (m_order == Order::OneAfterAnother && m_running && m_next < qsizetype(m_jobs.size())) {
        // The next gauge once this one's download has let go of the stack.
        QTimer::singleShot(0, this, [this] {
            if (m_running && m_next < qsizetype(m_jobs.size()))
                startJob(m_next++);
        });
        return;
    }
    if (m_ended == qsizetype(m_jobs.size()) && m_running) {
        m_running = false;
        Q_EMIT finished();
    }
}

void GaugeDownloads::cancel()
{
    if (!m_running)
        return;
    m_next = qsizetype(m_jobs.size()); // nothing more starts
    for (qsizetype j = 0; j < qsizetype(m_jobs.size()); ++j) {
        Job &job = *m_jobs[size_t(j)];
        if (job.ended)
            continue;
        if (job.block && job.block->blockMode())
            job.block->abandon();
        if (!job.block && !job.text) // never started
            m_outcomes[j].error = tr("端口 %1：下载已取消，没有开始").arg(m_outcomes[j].port);
        else if (job.block && job.block->state() == BlockDownload::State::Abandoned)
            m_outcomes[j].error = tr("端口 %1：下载已取消，没有保存任何读数").arg(m_outcomes[j].port);
        else if (job.text)
            continue; // a text download ends on its own (its idle time); it keeps what it committed
        else
            continue; // being stored: its end comes
        jobEnded(j);
    }
}

} // namespace yltx
