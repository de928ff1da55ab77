/*
 * Runs one download from the gauge as a modal dialog: the start button checks the port, asks for
 * confirmation and starts the BlockDownload, whose signals then drive the bar, the pace line and
 * the closing of the window. The end of the transfer accepts the dialog; a failure either rejects
 * it after a message or leaves it open with a status text. Each way out passes through done(),
 * which abandons a download still active unless the result is Accepted.
 */
#include "windows/Tfmxz.h"

#include "device/DeviceLink.h"
#include "ui/TFonts.h"
#include "ui/Tdm.h"
#include "ui/Tfmico.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace yltx {

// The download is a QObject held by reference, so it must outlive the dialog. Passing this as the
// context of each connection drops them when the dialog is destroyed.
Tfmxz::Tfmxz(BlockDownload &download, DeviceLink &link, Tdm &dm, Tfmico &icons, QWidget *parent)
    : QDialog(parent), m_download(download), m_link(link), m_dm(dm)
{
    setObjectName(QStringLiteral("fmxz"));
    setWindowTitle(tr("下载数据"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    resize(420, 170);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);

    RzBitBtn1 = new QPushButton(icons.icon(Tfmico::kStartDownload), tr("开 始 下 载"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setFont(songti(22, true));
    RzBitBtn1->setIconSize(QSize(16, 16));
    RzBitBtn1->setMinimumHeight(48);
    layout->addWidget(RzBitBtn1);

    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setRange(0, 100);
    pb->setValue(0);
    pb->setTextVisible(true);
    pb->setFormat(QStringLiteral("%p%"));
    pb->hide();
    layout->addWidget(pb);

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
    RzBitBtn2 = new QPushButton(tr("取消"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    // Keeps Enter from turning this into the default button when it has the focus.
    RzBitBtn2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tfmxz::RzBitBtn1Click);
    // The upper end is at least one above the lower, so a transfer from 500 to 500 gets the range
    // 500 to 501 instead of an empty one.
    connect(&m_download, &BlockDownload::transferBegan, this, [this](int minimum, int maximum) {
        // The bar runs over the gauge's addresses of this download.
        pb->setRange(minimum, std::max(maximum, minimum + 1));
        pb->setValue(minimum);
        showPace();
    });
    connect(&m_download, &BlockDownload::progress, this, [this](int position) {
        // QProgressBar ignores a value outside its range, so without the clamp a position past the
        // end would leave the bar where it was.
        pb->setValue(std::clamp(position, pb->minimum(), pb->maximum()));
        showPace();
        // Paints at once instead of waiting for the event loop to get round to it.
        pb->repaint();
    });
    connect(&m_download, &BlockDownload::transferEnded, this, [this] { accept(); });
    connect(&m_download, &BlockDownload::failed, this, &Tfmxz::onFailed);
}

Tfmxz::~Tfmxz() = default;

QString Tfmxz::noDataText()
{
    return tr("仪表没有发送数据，本次下载未保存。");
}

QString Tfmxz::stalledText()
{
    return tr("仪表已停止发送数据，本次下载未保存。请关闭本窗口后重新下载。");
}

QString Tfmxz::notWritableText(const QString &reason)
{
    return tr("数据库现在无法写入（%1），下载没有开始。请检查数据库文件后重新下载。").arg(reason);
}

QString Tfmxz::portLostText()
{
    return tr("与仪表的连接已断开，本次下载未保存。请关闭本窗口，检查连接后重新联机。");
}

// A negative remainingMs means there is no estimate yet. Otherwise milliseconds are rounded up to
// whole seconds: 61200 gives 62, shown as 1 分 2 秒, and 59001 gives 60, shown as 1 分 0 秒.
QString Tfmxz::paceText(int records, qint64 remainingMs)
{
    QString text = tr("已接收 %1 条记录").arg(records);
    if (remainingMs < 0)
        return text + tr("，正在估算剩余时间…");
    const qint64 seconds = (remainingMs + 999) / 1000;
    if (seconds >= 60)
        return text + tr("，预计还需 %1 分 %2 秒").arg(seconds / 60).arg(seconds % 60);
    return text + tr("，预计还需 %1 秒").arg(seconds);
}

void Tfmxz::showPace()
{
    m_pace->setText(paceText(m_download.recordsReceived(), m_download.remainingMs()));
    m_pace->show();
}

void Tfmxz::RzBitBtn1Click()
{
    if (!m_link.IsPortOpen()) {
        QMessageBox box(QMessageBox::NoIcon, windowTitle(), tr("请先打开串口！"), QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("portClosed"));
        box.addButton(tr("确定"), QMessageBox::AcceptRole);
        box.exec();
        return;
    }
    if (!m_dm.ConfirmBox(tr("确定进行数据下载？")))
        return;
    // Disabled before start() so that a second click cannot start the download again; it stays
    // disabled after a failure, which is why the texts for a stall and a lost port ask for the
    // window to be closed.
    RzBitBtn1->setEnabled(false);
    if (!m_download.start()) {
        onFailed(m_download.failure());
        return;
    }
    pb->show();
}

// Also called directly when start() returns false. The cases that reject go on through done(); a
// stall or a lost port keeps the window open so that the reason stays readable.
void Tfmxz::onFailed(BlockDownload::Failure failure)
{
    switch (failure) {
    case BlockDownload::Failure::NoData:
        // Nothing came: say so and leave without a download.
        m_dm.InfoBox(noDataText());
        reject();
        return;
    case BlockDownload::Failure::NotWritable:
        // Nothing was asked of the gauge: the download could not be kept.
        m_dm.InfoBox(notWritableText(m_download.errorText()));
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

void Tfmxz::done(int result)
{
    // Any way out but the end of the transfer leaves the download unstored
    // and the receive path back on ordinary replies.
    if (result != QDialog::Accepted && m_download.isActive())
        m_download.abandon();
    QDialog::done(result);
}

} // namespace yltx
