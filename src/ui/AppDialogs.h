#pragma once
// The program's standard dialogs: its message boxes with their captions, and
// the wait notice over the main window.

#include "ui/WaitNotice.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace yltx {

// The message boxes every window shows the same way (提示 with one button
// that Escape does not close, 注意 with 确定 and 取消, 系统提示 at start-up)
// and the wait notice shown over the main window while a download is
// stored. One instance for the whole run, handed to each window that tells
// or asks the user something.
class AppDialogs : public QObject
{
    Q_OBJECT
public:
    explicit AppDialogs(QObject *parent = nullptr);
    ~AppDialogs() override;

    // 提示: text, and under it detail (when given) in smaller print.
    void infoBox(const QString &text, const QString &detail = {});
    // 注意 with 确定 (true) and 取消; Escape and closing are 取消.
    bool confirmBox(const QString &text);
    // 系统提示 with 确定, which Escape does not close.
    void systemMessage(const QString &text);
    // 系统提示 with these buttons (the first is the default; Escape closes
    // none of them), detail under text: the index of the button pressed.
    int systemChoice(const QString &text, const QString &detail, const QStringList &buttons);

    void showWait();
    void hideWait();
    // The wait notice shown by showWait (created once at start-up).
    void setWaitOverlay(WaitNotice *overlay) { m_wait = overlay; }
    WaitNotice *waitOverlay() const { return m_wait; }
    // The window the notice centres on and hideWait brings to the front.
    void setMainWindow(QWidget *w) { m_mainWindow = w; }
    QWidget *mainWindow() const { return m_mainWindow; }

    static const char *const kCaptionSystem;  // "系统提示"
    static const char *const kCaptionInfo;    // "提示"
    static const char *const kCaptionConfirm; // "注意"

private:
    QPointer<WaitNotice> m_wait;
    QPointer<QWidget> m_mainWindow;
};

} // namespace yltx
