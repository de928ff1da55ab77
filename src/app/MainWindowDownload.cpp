// The main window's download command: the block download through its dialog
// and the text-record download, with the wait overlay and the commands that
// would disturb a running download switched off.
#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "archive/CurrentArchive.h"
#include "device/GaugeBench.h"
#include "download/BlockDownload.h"
#include "ui/AppDialogs.h"
#include "ui/AppIcons.h"
#include "windows/DownloadDialog.h"
#include "windows/GaugePanel.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace yltx {

void MainWindow::setDownloadRunning(bool running)
{
    if (running == m_downloadRunning)
        return;
    m_downloadRunning = running;
    m_gaugePanel->setCommandsEnabled(!running);
    if (running) {
        m_deviceButtonsBefore = m_downloadButton->isEnabled();
        for (QPushButton *b :
             {m_downloadButton, m_connectButton, m_portButton, m_deleteButton, m_liveButton, m_importButton})
            b->setEnabled(false);
        // The archive being stored into stays the archive until the end.
        m_archiveButton->setEnabled(false);
        return;
    }
    for (QPushButton *b : {m_connectButton, m_portButton})
        b->setEnabled(true);
    m_archiveButton->setEnabled(true);
    setArchiveButtons();
    // The device commands come back only while the gauge is still reachable.
    setDeviceButtons(m_deviceButtonsBefore && m_link->isPortOpen());
    // What others changed meanwhile shows once the download is done.
    if (m_refreshAfterDownload) {
        m_refreshAfterDownload = false;
        QMetaObject::invokeMethod(this, &MainWindow::archiveChangedElsewhere, Qt::QueuedConnection);
    }
}

void MainWindow::downloadClicked()
{
    if (m_downloadRunning || !archiveWritable())
        return;
    // Several gauges connected: this one, or all of them.
    if (m_bench->connected().size() > 1) {
        switch (askWhichDownload()) {
        case DownloadChoice::Cancel:
            return;
        case DownloadChoice::AllAtOnce:
            downloadAllGauges(true);
            return;
        case DownloadChoice::AllInTurn:
            downloadAllGauges(false);
            return;
        case DownloadChoice::ThisGauge:
            break;
        }
    }
    if (m_link->state().signalModel) {
        startMdataDownload();
        return;
    }

    auto *download = new BlockDownload(*m_link, m_current.archive(), this);
    download->setObjectName(QStringLiteral("blockDownload"));
    // Running from the dialog on: a loss of the port is then told by the dialog.
    setDownloadRunning(true);
    bool transferred = false;
    {
        DownloadDialog dialog(*download, *m_link, m_dialogs, m_icons, this);
        transferred = dialog.exec() == QDialog::Accepted;
    }
    if (!transferred || download->state() != BlockDownload::State::Storing) {
        // Abandoned or failed: nothing stored, block mode cleared.
        delete download;
        setDownloadRunning(false);
        return;
    }
    // The records are stored from the event loop, under the overlay; the end
    // is handled when the download says so.
    m_dialogs.showWait();
    connect(download, &BlockDownload::stored, this, [this, download] { finishBlockDownload(download); });
    connect(download, &BlockDownload::failed, this, [this, download] { finishBlockDownload(download); });
}

void MainWindow::finishBlockDownload(BlockDownload *download)
{
    download->deleteLater();
    if (download->state() == BlockDownload::State::Stored)
        reopenList(download->result().id);
    m_dialogs.hideWait();
    setDownloadRunning(false);
    if (download->failure() == BlockDownload::Failure::StoreFailed) {
        reportError(download->errorText());
        return;
    }
    const BlockDownloadResult &result = download->result();
    reportDownloadFinished(result.stored, result.leftOutRecords);
    // Once the user has been told how the download ended.
    if (download->state() == BlockDownload::State::Stored)
        checkDuplicates(result.id);
}

void MainWindow::reportDownloadFinished(int stored, const QList<LeftOutRecord> &leftOut, const QString &advice)
{
    QString text = tr("下载完成：%1 条记录").arg(stored) + leftOutPart(leftOut);
    if (!advice.isEmpty())
        text += QLatin1Char('\n') + advice;
    m_dialogs.infoBox(text);
}

QString MainWindow::leftOutPart(const QList<LeftOutRecord> &leftOut)
{
    if (leftOut.isEmpty())
        return {};
    // Each record left out by its number and why (a long list cut short).
    QString text = QLatin1Char('\n') + tr("另有 %1 条记录未保存：").arg(leftOutCount(leftOut));
    for (const QString &line : leftOutLines(leftOut, kLeftOutLinesShown))
        text += QLatin1Char('\n') + line;
    return text;
}

void MainWindow::startMdataDownload()
{
    if (!m_dialogs.confirmBox(tr("确定要下载数据记录吗？")))
        return;
    auto *download = new MdataDownload(*m_link, m_current.archive(), this);
    download->setObjectName(QStringLiteral("mdataDownload"));
    QString error;
    if (!download->start(&error)) {
        delete download;
        reportError(error);
        return;
    }
    m_mdata = download;
    setDownloadRunning(true);
    // The new download is current; its readings appear as they are stored.
    reopenList(download->downloadId());
    connect(download, &MdataDownload::readingStored, this, [this](const Reading &r) {
        if (m_recordTable->isOpen() && m_recordTable->downloadId() == r.downloadId)
            m_recordTable->append(r);
    });
    // Queued: the end is handled from the event loop, not inside the port's notification.
    connect(download, &MdataDownload::finished, this, &MainWindow::finishMdataDownload, Qt::QueuedConnection);
    m_dialogs.showWait();
}

void MainWindow::finishMdataDownload(MdataDownload::Outcome outcome)
{
    MdataDownload *download = m_mdata;
    m_mdata = nullptr;
    if (!download)
        return;
    const int stored = download->stored();
    const bool removed = download->rowRemoved() || download->downloadGone();
    reopenList(removed ? 0 : download->downloadId());
    m_dialogs.hideWait();
    setDownloadRunning(false);
    download->deleteLater();
    // Once the user has been told how the download ended.
    const auto checkAfter = qScopeGuard([this, download, stored, removed] {
        if (!removed && stored > 0)
            checkDuplicates(download->downloadId());
    });
    switch (outcome) {
    case MdataDownload::Outcome::EndMarker:
        reportDownloadFinished(stored, download->leftOut(),
                               download->damaged() > 0 ? tr("损坏的记录请重新下载。") : QString());
        return;
    case MdataDownload::Outcome::Timeout:
        if (removed)
            m_dialogs.infoBox(DownloadDialog::noDataText());
        else
            m_dialogs.infoBox(tr("仪表没有发送数据结束标记，下载已结束，共保存 %1 条记录。").arg(stored) +
                              leftOutPart(download->leftOut()));
        return;
    case MdataDownload::Outcome::PortLost:
        m_dialogs.infoBox(tr("下载已中断，共保存 %1 条记录。").arg(stored) + leftOutPart(download->leftOut()));
        return;
    case MdataDownload::Outcome::StoreFailed:
        if (download->downloadGone())
            m_dialogs.infoBox(tr("这次下载在保存过程中已在本程序或另一个程序中被删除，下载已停止，没有保留任何记录。"));
        else
            m_dialogs.infoBox(
                tr("保存数据出错，下载已停止，共保存 %1 条记录。\n原因：%2").arg(stored).arg(download->errorText()) +
                leftOutPart(download->leftOut()));
        return;
    }
}

} // namespace yltx
