#pragma once
// The download dialog (下载数据) of a block download.

#include "download/BlockDownload.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace yltx {

class DeviceLink;
class AppDialogs;
class AppIcons;

// The block download dialog (下载数据): the start button, the progress by
// gauge address with the records received and the time left, 取消, and what
// became of a transfer that did not end. It closes
// with OK once the last block is in; the caller then stores the download.
// Closing it any other way leaves the download: block mode is cleared and
// nothing is stored.
class DownloadDialog : public QDialog
{
    Q_OBJECT
public:
    DownloadDialog(BlockDownload &download, DeviceLink &link, AppDialogs &dialogs, AppIcons &icons,
                   QWidget *parent = nullptr);
    ~DownloadDialog() override;

    void startClicked();

    static QString noDataText();
    static QString stalledText();
    static QString portLostText();
    static QString notWritableText(const QString &reason);
    // "已接收 N 条记录，预计还需 M 秒" (remainingMs -1: not known yet).
    static QString paceText(int records, qint64 remainingMs);

protected:
    void done(int result) override;

private:
    void onFailed(BlockDownload::Failure failure);
    void showPace();

    BlockDownload &m_download;
    DeviceLink &m_link;
    AppDialogs &m_dialogs;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_cancelButton = nullptr; // 取消
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_pace = nullptr;
};

} // namespace yltx
