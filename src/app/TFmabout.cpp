/*
 * Lays out a frameless about dialog and fades it out when it is dismissed. Presses on the
 * background and title strip come in through the event filter and the close button through
 * Action1, and these routes all end in RzPanel1Click, which starts Timer1. Each tick then lowers
 * the window opacity until it reaches zero and the dialog is accepted. m_alpha and m_ticks carry
 * the fade from tick to tick and get their starting values only at construction; Tfmain builds a
 * new dialog for each showing.
 */
#include "app/TFmabout.h"
#include "app/TraceLog.h"

#include "app/Tfmfirst.h"
#include "base/Version.h"
#include "ui/TFonts.h"
#include "ui/Tfmico.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace yltx {

namespace {

// The crop is in pixels of the picture Tfmfirst::artwork() draws, so moving or resizing the gauge
// there means changing this rectangle too.
QPixmap gaugePicture(int size)
{
    QPixmap art = Tfmfirst::artwork();
    // The gauge drawn on the right of the splash picture, square.
    return art.copy(QRect(440, 50, 290, 290)).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// Without a window frame there is no system close button, so the dialog supplies its own ways out.
// Children sit at fixed pixel positions within 524 x 391 and no layout moves them, so a change of
// size or font means checking the geometries by hand.
TFmabout::TFmabout(const Tfmico &icons, QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Fmabout"));
    setFixedSize(524, 391);
    setWindowOpacity(1.0);

    RzPanel1 = new QFrame(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setGeometry(rect());
    RzPanel1->setStyleSheet(QStringLiteral("#RzPanel1 { border: 1px solid black; background: #F4F6FA; }"));
    // A QFrame has no click signal, so the dialog watches its events instead; eventFilter tells
    // the two frames apart by pointer.
    RzPanel1->installEventFilter(this);

    Panel1 = new QFrame(RzPanel1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // One pixel in from each side (522 = 524 - 2), so the strip leaves the black border of
    // RzPanel1 visible.
    Panel1->setGeometry(1, 1, 522, 72);
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                         "stop:0 #1E4A8C, stop:1 #6FA0E0); }"));
    Panel1->installEventFilter(this);

    auto *icon = new QLabel(Panel1);
    icon->setObjectName(QStringLiteral("Image2"));
    icon->setGeometry(6, 5, 64, 62);
    icon->setPixmap(gaugePicture(62));
    icon->setAlignment(Qt::AlignCenter);

    // Looked up in the context of Tfmain, where the main window translates the same title; tr()
    // would search under TFmabout.
    auto *title = new QLabel(QCoreApplication::translate("yltx::Tfmain", kAppTitle), Panel1);
    title->setObjectName(QStringLiteral("Label1"));
    title->setFont(songti(24, true));
    title->setStyleSheet(QStringLiteral("color: white;"));
    auto *shadow = new QGraphicsDropShadowEffect(title);
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(2);
    shadow->setColor(QColor(0, 0, 0, 160));
    title->setGraphicsEffect(shadow);
    title->setGeometry(80, 10, 300, 52);

    // Only a placeholder text: FormShow replaces it with the version when the dialog is shown.
    Label2 = new QLabel(tr("版本："), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(songti(12));
    Label2->setStyleSheet(QStringLiteral("color: white;"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setGeometry(330, 44, 180, 20);

    auto *heading = new QLabel(tr("技术支持"), RzPanel1);
    heading->setObjectName(QStringLiteral("Label3"));
    heading->setFont(songti(14, true));
    heading->setStyleSheet(QStringLiteral("color: rgb(70,70,70);"));
    heading->setGeometry(16, 84, 217, 20);

    auto *picture = new QLabel(RzPanel1);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(16, 108, 217, 217);
    picture->setPixmap(gaugePicture(217));

    auto *memo = new QPlainTextEdit(RzPanel1);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFont(songti(12));
    memo->setStyleSheet(QStringLiteral("background: transparent;"));
    // The log folder is appended after translation because it is known only at run time and cannot
    // be part of the source text.
    memo->setPlainText(tr("压力通信软件用于手持式数字压力表：\n"
                          "识别仪表、实时读取、设置时钟和参数、\n"
                          "下载存储的数据并归档、浏览、绘图和导出。\n"
                          "\n"
                          "支持的型号：KV3500、KV3640、KV3650、KV3660\n"
                          "\n"
                          "使用中如有问题，请与仪表的供应商联系，\n"
                          "并提供仪表型号、机器编号和本软件的版本号。\n"
                          "\n"
                          "以 yltx --trace 启动时，与仪表之间的通信\n"
                          "记录在：") +
                       TraceLog::folder());
    memo->setGeometry(248, 108, 262, 217);

    Action1 = new QAction(icons.icon(Tfmico::kClose), tr("关闭"), this);
    Action1->setObjectName(QStringLiteral("Action1"));
    connect(Action1, &QAction::triggered, this, &TFmabout::Action1Execute);

    // The button copies the icon and text of the action once, here; a later change to Action1
    // would not show on it.
    RzBitBtn2 = new QPushButton(Action1->icon(), Action1->text(), RzPanel1);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn2->setGeometry(414, 346, 92, 28);
    connect(RzBitBtn2, &QPushButton::clicked, Action1, &QAction::trigger);

    // Clicks on the pictures, labels and the memo stay where they are.
    for (QWidget *w : {static_cast<QWidget *>(icon), static_cast<QWidget *>(title), static_cast<QWidget *>(Label2),
                       static_cast<QWidget *>(heading), static_cast<QWidget *>(picture)})
        w->setAttribute(Qt::WA_NoMousePropagation);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this, &TFmabout::Timer1Timer);

    // rect() starts at 0,0, so its center is half the dialog's size and the subtraction yields the
    // top-left corner that centers it. With no primary screen the position is left to the window
    // system.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFmabout::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFmabout::FormShow()
{
    Label2->setText(tr("版本:") + QString::fromUtf8(kFileVersion));
}

// Presses are only observed: the base class result is returned, so the event still goes on to the
// frame. A press on Panel1 that the frame ignores propagates to RzPanel1 and passes through here a
// second time.
bool TFmabout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == RzPanel1)
            RzPanel1Click();
        else if (watched == Panel1)
            Panel1Click();
    }
    return QDialog::eventFilter(watched, event);
}

void TFmabout::RzPanel1Click()
{
    // Starting a running QTimer restarts its interval, so without this test repeated clicks would
    // hold back the next tick. It also makes it harmless for one press to arrive twice.
    if (!Timer1->isActive())
        Timer1->start();
}

void TFmabout::Panel1Click()
{
    RzPanel1Click();
}

void TFmabout::Action1Execute()
{
    RzPanel1Click();
}

// From 255 in steps of 5 the fade takes 51 ticks, about 510 ms; the first one sets the opacity to
// 250 / 255, roughly 0.98.
void TFmabout::Timer1Timer()
{
    m_alpha -= kFadeStep;
    ++m_ticks;
    // Tests for below zero as well, so a kFadeStep that does not divide 255 still ends the fade
    // and never yields a negative opacity.
    if (m_alpha <= 0) {
        m_alpha = 0;
        // Stopped before accept() so that no further tick can run once the dialog has finished.
        Timer1->stop();
        setWindowOpacity(0.0);
        accept();
        return;
    }
    setWindowOpacity(m_alpha / 255.0);
}

} // namespace yltx
