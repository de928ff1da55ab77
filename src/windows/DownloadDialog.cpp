// 下载数据: the progress of a block download, its end and its cancel.
#include "windows/DownloadDialog.h"

#include "device/DeviceLink.h"
#include "ui/AppDialogs.h"
#include "ui/AppIcons.h"
#include "ui/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace yltx {

DownloadDialog::DownloadDialog(BlockDownload &download, DeviceLink &link, AppDialogs &dialogs, AppIcons &icons,
                               QWidget *parent)
    : QDialog(parent), m_download(download), m_link(link), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("fmxz"));
    setWindowTitle(tr("下载数据"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    resize(420, 170);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);

    m_startButton = new QPushButton(icons.icon(AppIcons::kStartDownload), tr("开 始 下 载"), this);
    m_startButton->setObjectName(QStringLiteral("RzBitBtn1"));
    m_startButton->setFont(songti(22, true));
    m_startButton->setIconSize(QSize(16, 16));
    m_startButton->setMinimumHeight(48);
    layout->addWidget(m_startButton);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pb"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(true);
    m_progress->setFormat(QStringLiteral("%p%"));
    m_progress->hide();
    layout->addWidget(m_progress);

    // Records so far and the time left at the pace so far.
    m_pace = new QLabel(this);
    m_pace->setObjectName(QStringLiteral("pace"));
    m_pace->hide();
    layout->addWidget(m_pace);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->hide();
    layout->addWidget(m_status);
    layout->addStretch(1);

    // 取消 leaves the download as closing the window does.
    m_cancelButton = new QPushButton(tr("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("RzBitBtn2"));
    m_cancelButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    connect(m_startButton, &QPushButton::clicked, this, &DownloadDialog::startClicked);
    connect(&m_download, &BlockDownload::transferBegan, this, [this](int minimum, int maximum) {
        // The bar runs over the gauge's addresses of this download.
        m_progress->setRange(minimum, std::max(maximum, minimum + 1));
        m_progress->setValue(minimum);
        showPace();
    });
    connect(&m_download, &BlockDownload::progress, this, [this](int position) {
        m_progress->setValue(std::clamp(position, m_progress->minimum(), m_progress->maximum()));
        showPace();
        m_progress->repaint();
    });
    connect(&m_download, &BlockDownload::transferEnded, this, [this] { accept(); });
    connect(&m_download, &BlockDownload::failed, this, &DownloadDialog::onFailed);
}

DownloadDialog::~DownloadDialog() = default;

QString DownloadDialog::noDataText()
{
    return tr("仪表没有发送数据，本次下载未保存。");
}

QString DownloadDialog::stalledText()
{
    return tr("仪表已停止发送数据，本次下载未保存。请关闭本窗口后重新下载。");
}

QString DownloadDialog::notWritableText(const QString &reason)
{
    return tr("数据库现在无法写入（%1），下载没有开始。请检查数据库文件后重新下载。").arg(reason);
}

QString DownloadDialog::portLostText()
{
    return tr("与仪表的连接已断开，本次下载未保存。请关闭本窗口，检查连接后重新联机。");
}

QString DownloadDialog::paceText(int records, qint64 remainingMs)
{
    QString text = tr("已接收 %1 条记录").arg(records);
    if (remainingMs < 0)
        return text + tr("，正在估算剩余时间…");
    const qint64 seconds = (remainingMs + 999) / 1000;
    if (seconds >= 60)
        return text + tr("，预计还需 %1 分 %2 秒").arg(seconds / 60).arg(seconds % 60);
    return text + tr("，预计还需 %1 秒").arg(seconds);
}

void DownloadDialog::showPace()
{
    m_pace->setText(paceText(m_download.recordsReceived(), m_download.remainingMs()));
    m_pace->show();
}

void DownloadDialog::startClicked()
{
    if (!m_link.isPortOpen()) {
        QMessageBox box(QMessageBox::NoIcon, windowTitle(), tr("请先打开串口！"), QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("portClosed"));
        box.addButton(tr("确定"), QMessageBox::AcceptRole);
        box.exec();
        return;
    }
    // Pressing 开始下载 is the user's word: no question after it.
    m_startButton->setEnabled(false);
    if (!m_download.start()) {
        onFailed(m_download.failure());
        return;
    }
    m_progress->show();
}

void DownloadDialog::onFailed(BlockDownload::Failure failure)
{
    switch (failure) {
    case BlockDownload::Failure::NoData:
        // Nothing came: say so and leave without a download.
        m_dialogs.infoBox(noDataText());
        reject();
        return;
    case BlockDownload::Failure::NotWritable:
        // Nothing was asked of the gauge: the download could not be kept.
        m_dialogs.infoBox(notWritableText(m_download.errorText()));
        reject();
        return;
    case BlockDownload::Failure::Stalled:
        m_status->setText(stalledText());
        break;
    case BlockDownload::Failure::PortLost:
        m_status->setText(portLostText());
        break;
    case BlockDownload::Failure::None:
    case BlockDownload::Failure::StoreFailed:
        return;
    }
    m_status->show();
}

void DownloadDialog::done(int result)
{
    // Any way out but the end of the transfer leaves the download unstored
    // and the receive path back on ordinary replies.
    if (result != QDialog::Accepted && m_download.isActive())
        m_download.abandon();
    QDialog::done(result);
}

} // namespace yltx
