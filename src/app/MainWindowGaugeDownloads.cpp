// 数据下载 with several gauges connected: the choice of this gauge or all of
// them, GaugeDownloads followed by its dialog, each stored download's
// repeated readings asked about as a single download's are.
#include "app/MainWindow.h"
#include "app/SplashScreen.h"

#include "archive/CurrentArchive.h"
#include "device/GaugeBench.h"
#include "download/GaugeDownloads.h"
#include "ui/AppDialogs.h"
#include "windows/GaugeDownloadsDialog.h"
#include "windows/GaugePanel.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>

namespace yltx {

MainWindow::DownloadChoice MainWindow::askWhichDownload()
{
    const qsizetype connected = m_bench->connected().size();
    QMessageBox box(QMessageBox::Question, tr("提示"),
                    tr("已连接 %1 台仪表。只下载选中的仪表（%2），还是下载所有已连接的仪表？")
                        .arg(connected)
                        .arg(m_link->portName()),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("downloadWhichQuestion"));
    QPushButton *one = box.addButton(tr("只下载此仪表"), QMessageBox::AcceptRole);
    QPushButton *atOnce = box.addButton(tr("全部同时下载"), QMessageBox::AcceptRole);
    QPushButton *inTurn = box.addButton(tr("全部依次下载"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(tr("取消"), QMessageBox::RejectRole);
    // The selected gauge may be one that does not answer: then only all.
    one->setEnabled(selectedAnswers());
    box.setDefaultButton(atOnce);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == one)
        return DownloadChoice::ThisGauge;
    if (box.clickedButton() == atOnce)
        return DownloadChoice::AllAtOnce;
    if (box.clickedButton() == inTurn)
        return DownloadChoice::AllInTurn;
    return DownloadChoice::Cancel;
}

void MainWindow::downloadAllGauges(bool atOnce)
{
    GaugeDownloads downloads(*m_bench, m_current.archive());
    downloads.setObjectName(QStringLiteral("gaugeDownloads"));
    downloads.setOrder(atOnce ? GaugeDownloads::Order::AtOnce : GaugeDownloads::Order::OneAfterAnother);
    setDownloadRunning(true);
    {
        GaugeDownloadsDialog dialog(downloads, *m_bench, this);
        QString error;
        if (!downloads.start(&error)) {
            setDownloadRunning(false);
            reportError(error);
            return;
        }
        dialog.exec();
        // Cancelled: the downloads not stored yet are left; their end comes still.
        if (downloads.isRunning()) {
            QEventLoop loop;
            connect(&downloads, &GaugeDownloads::finished, &loop, &QEventLoop::quit);
            if (downloads.isRunning())
                loop.exec();
        }
    }
    setDownloadRunning(false);
    finishGaugeDownloads(downloads);
}

void MainWindow::finishGaugeDownloads(GaugeDownloads &downloads)
{
    qint64 newest = 0;
    QStringList lines;
    for (const GaugeDownloadOutcome &o : downloads.outcomes()) {
        if (o.result == GaugeDownloadOutcome::Result::Stored) {
            newest = std::max(newest, o.downloadId);
            lines << tr("%1：下载完成：%2 条记录").arg(o.port).arg(o.stored) + leftOutPart(o.leftOut);
        } else if (o.result == GaugeDownloadOutcome::Result::Failed) {
            if (o.downloadId != 0)
                newest = std::max(newest, o.downloadId);
            lines << (o.error.isEmpty() ? tr("%1：下载失败").arg(o.port) : o.error);
        } else {
            lines << tr("%1：未下载").arg(o.port);
        }
    }
    reopenList(newest);
    m_dialogs.infoBox(lines.join(u'\n'));
    // Once the user has been told how the downloads ended: each gauge's
    // repeated readings, as for one download.
    for (const GaugeDownloadOutcome &o : downloads.outcomes()) {
        if (o.result != GaugeDownloadOutcome::Result::Stored)
            continue;
        if (!o.duplicatesError.isEmpty()) {
            reportError(o.duplicatesError);
            continue;
        }
        dropRepeated(o.downloadId, o.duplicates);
    }
}

} // namespace yltx
