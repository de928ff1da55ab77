// 下载数据 of several gauges: the lines of their progress.
#include "windows/GaugeDownloadsDialog.h"

#include "device/GaugeBench.h"
#include "download/GaugeDownloads.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace yltx {

GaugeDownloadsDialog::GaugeDownloadsDialog(GaugeDownloads &downloads, GaugeBench &bench, QWidget *parent)
    : QDialog(parent), m_downloads(downloads)
{
    setObjectName(QStringLiteral("gaugeDownloadsDialog"));
    setWindowTitle(tr("下载数据"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    const QList<qsizetype> gauges = bench.connected();
    for (qsizetype g : gauges) {
        Line line;
        line.gauge = g;
        const int row = int(m_lines.size());
        line.port = new QLabel(bench.link(g).portName(), this);
        line.bar = new QProgressBar(this);
        line.bar->setObjectName(QStringLiteral("gaugeProgress%1").arg(g));
        line.bar->setRange(0, 0);
        line.bar->setMinimumWidth(160);
        line.status = new QLabel(tr("等待"), this);
        line.status->setObjectName(QStringLiteral("gaugeStatus%1").arg(g));
        line.status->setMinimumWidth(240);
        line.status->setWordWrap(true);
        grid->addWidget(line.port, row, 0);
        grid->addWidget(line.bar, row, 1);
        grid->addWidget(line.status, row, 2);
        m_lines.append(line);
    }
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("gaugeDownloadsSummary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_close = new QPushButton(tr("取消"), this);
    m_close->setObjectName(QStringLiteral("gaugeDownloadsClose"));
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, [this] { m_finished ? accept() : reject(); });

    connect(&downloads, &GaugeDownloads::gaugeStarted, this, [this](qsizetype g) {
        if (Line *l = lineOf(g))
            l->status->setText(tr("正在下载"));
    });
    connect(&downloads, &GaugeDownloads::gaugeProgress, this, [this](qsizetype g, int position, int min, int max) {
        Line *l = lineOf(g);
        if (!l)
            return;
        if (max < 0) {
            // A text download: its count, the end not known.
            l->bar->setRange(0, 0);
            l->status->setText(tr("已接收 %1 条记录").arg(position));
            return;
        }
        l->bar->setRange(min, max);
        l->bar->setValue(position);
    });
    connect(&downloads, &GaugeDownloads::gaugeStored, this, [this](qsizetype g, qint64, int readings) {
        if (Line *l = lineOf(g)) {
            l->bar->setRange(0, 1);
            l->bar->setValue(1);
            l->status->setText(tr("下载完成：%1 条记录").arg(readings));
        }
    });
    connect(&downloads, &GaugeDownloads::gaugeFailed, this,
            [this](qsizetype g, const QString &port, const QString &why) {
                if (Line *l = lineOf(g)) {
                    l->bar->setRange(0, 1);
                    l->bar->setValue(0);
                    l->status->setText(tr("%1 下载失败：%2").arg(port, why));
                }
            });
    connect(&downloads, &GaugeDownloads::finished, this, &GaugeDownloadsDialog::onFinished);
}

GaugeDownloadsDialog::Line *GaugeDownloadsDialog::lineOf(qsizetype gauge)
{
    for (Line &l : m_lines) {
        if (l.gauge == gauge)
            return &l;
    }
    return nullptr;
}

const GaugeDownloadsDialog::Line *GaugeDownloadsDialog::lineOf(qsizetype gauge) const
{
    for (const Line &l : m_lines) {
        if (l.gauge == gauge)
            return &l;
    }
    return nullptr;
}

QString GaugeDownloadsDialog::statusText(qsizetype gauge) const
{
    const Line *l = lineOf(gauge);
    return l ? l->status->text() : QString();
}

void GaugeDownloadsDialog::onFinished()
{
    m_finished = true;
    const int failed = m_downloads.failedCount();
    const int all = int(m_downloads.outcomes().size());
    m_summary->setText(failed == 0 ? tr("全部 %1 台仪表下载完成。").arg(all)
                                   : tr("%1 台仪表下载完成，%2 台失败。").arg(all - failed).arg(failed));
    m_close->setText(tr("关闭"));
}

void GaugeDownloadsDialog::reject()
{
    // Escape or the window's close while the downloads run cancels them.
    if (!m_finished && m_downloads.isRunning())
        m_downloads.cancel();
    if (m_finished) {
        accept();
        return;
    }
    QDialog::reject();
}

} // namespace yltx
