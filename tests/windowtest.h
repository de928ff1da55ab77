#pragma once
// Helpers shared by the window tests: driving modal dialogs on the offscreen
// platform and reading what a message box showed.

#include "testutil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace yltx::test {

// Watches for modal dialogs and hands each one, once, to a handler. A modal
// dialog blocks the test until closed, so the handler must close it. One the
// handler left open (a dialog the test did not expect) is closed after
// kLeftOpenMs with a warning naming it, so the test goes on to fail on what
// it checks instead of hanging until the watchdog kills it. Only message
// boxes: a dialog that works while open (a download's) may stay for long.
class ModalDriver : public QObject
{
public:
    using Handler = std::function<void(QWidget *)>;

    explicit ModalDriver(Handler handler) : m_handler(std::move(handler))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    QList<QPointer<QWidget>> seen; // every dialog handled, in order

    static constexpr int kLeftOpenMs = 30000;

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        if (m_last == w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box && m_shown.elapsed() > kLeftOpenMs)
                closeLeftOpen(box);
            return;
        }
        m_last = w;
        m_shown.start();
        seen.append(w);
        m_handler(w);
    }

    static void closeLeftOpen(QMessageBox *box)
    {
        qWarning("ModalDriver: closing a message box the test left open: \"%s\" %s", qPrintable(box->windowTitle()),
                 qPrintable(box->text()));
        box->reject();
    }

    Handler m_handler;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    QElapsedTimer m_shown;
};

// What a message box showed, for the checks after it closed.
struct BoxRecord
{
    QString title;
    QString text;
    QString detail; // the informative text under it
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

inline BoxRecord describe(QMessageBox *box)
{
    BoxRecord r;
    r.title = box->windowTitle();
    r.text = box->text();
    r.detail = box->informativeText();
    r.icon = box->icon();
    for (QAbstractButton *b : box->buttons())
        r.buttons << b->text();
    if (box->defaultButton())
        r.defaultButton = box->defaultButton()->text();
    return r;
}

// Presses the button with the given text on a message box.
inline bool press(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *b : box->buttons()) {
        if (b->text() == text) {
            b->click();
            return true;
        }
    }
    return false;
}

} // namespace yltx::test
