// The program's message boxes and its wait notice.
#include "ui/AppDialogs.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace yltx {

const char *const AppDialogs::kCaptionSystem = QT_TR_NOOP("系统提示");
const char *const AppDialogs::kCaptionInfo = QT_TR_NOOP("提示");
const char *const AppDialogs::kCaptionConfirm = QT_TR_NOOP("注意");

namespace {

// A message box that Escape does not close: it has one button only, and that
// button is not a cancel button.
class NoEscapeMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Escape) {
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
};

} // namespace

AppDialogs::AppDialogs(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dialogs"));
}

AppDialogs::~AppDialogs() = default;

void AppDialogs::systemMessage(const QString &text)
{
    systemChoice(text, {}, {tr("确定")});
}

int AppDialogs::systemChoice(const QString &text, const QString &detail, const QStringList &buttons)
{
    NoEscapeMessageBox box(QMessageBox::NoIcon, tr(kCaptionSystem), text, QMessageBox::NoButton);
    box.setObjectName(QStringLiteral("systemMessage"));
    box.setInformativeText(detail);
    QList<QPushButton *> added;
    for (const QString &caption : buttons)
        added << box.addButton(caption, added.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
    if (!added.isEmpty())
        box.setDefaultButton(added.first());
    box.exec();
    return int(added.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
}

void AppDialogs::infoBox(const QString &text, const QString &detail)
{
    NoEscapeMessageBox box(QMessageBox::Information, tr(kCaptionInfo), text, QMessageBox::NoButton);
    box.setObjectName(QStringLiteral("InfoBox"));
    box.setInformativeText(detail);
    QPushButton *ok = box.addButton(tr("确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.exec();
}

bool AppDialogs::confirmBox(const QString &text)
{
    QMessageBox box(QMessageBox::Question, tr(kCaptionConfirm), text, QMessageBox::NoButton);
    box.setObjectName(QStringLiteral("ConfirmBox"));
    QPushButton *yes = box.addButton(tr("确定"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(tr("取消"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void AppDialogs::showWait()
{
    if (m_wait)
        m_wait->showOver(m_mainWindow);
}

void AppDialogs::hideWait()
{
    if (m_wait)
        m_wait->hide();
    // Bring the program to the front again now that the stay-on-top notice is gone.
    if (m_mainWindow) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
}

} // namespace yltx
