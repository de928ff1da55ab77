#pragma once
// The about box, opened from the logo: version, support and where the trace log is written.

#include <QDialog>

class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace yltx {

class AppIcons;

// The about box: title, version and support lines; a click on its background,
// its title strip or "关闭" fades it out and closes it.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kFadeStep = 5;
    // The fade-out tick period: 51 ticks take about half a second.
    static constexpr int kTickMs = 10;

    explicit AboutBox(const AppIcons &icons, QWidget *parent = nullptr);

    int alpha() const { return m_alpha; }
    int fadeTicks() const { return m_ticks; }
    QLabel *traceFolderLabel() const { return m_traceFolder; }
    QTimer *timer() const { return m_fadeTimer; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The support text beside the picture, and the trace folder's lines under both.
    void buildSupportText();
    void firstShow();
    void panelClicked();
    void bannerClicked();
    void closeTriggered();
    void fadeStep();

    QFrame *m_panel = nullptr;
    QFrame *m_banner = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_traceNote = nullptr;
    QLabel *m_traceFolder = nullptr; // the trace log's folder, whole or cut in the middle (whole in its tooltip)
    QPushButton *m_closeButton = nullptr;
    QAction *m_closeAction = nullptr;
    QTimer *m_fadeTimer = nullptr;
    int m_alpha = 255;
    int m_ticks = 0;
};

} // namespace yltx
