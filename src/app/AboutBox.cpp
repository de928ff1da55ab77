// The about box: the gauge picture, the version, the support text and the trace folder.
#include "app/AboutBox.h"
#include "app/TraceLog.h"

#include "app/SplashScreen.h"
#include "base/Version.h"
#include "ui/AppIcons.h"
#include "ui/Fonts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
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

QPixmap gaugePicture(int size)
{
    QPixmap art = SplashScreen::artwork();
    // The gauge drawn on the right of the splash picture, square.
    return art.copy(QRect(440, 50, 290, 290)).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

AboutBox::AboutBox(const AppIcons &icons, QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Fmabout"));
    setFixedSize(524, 391);
    setWindowOpacity(1.0);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("RzPanel1"));
    m_panel->setGeometry(rect());
    m_panel->setStyleSheet(QStringLiteral("#RzPanel1 { border: 1px solid black; background: #F4F6FA; }"));
    m_panel->installEventFilter(this);

    m_banner = new QFrame(m_panel);
    m_banner->setObjectName(QStringLiteral("Panel1"));
    m_banner->setGeometry(1, 1, 522, 72);
    m_banner->setStyleSheet(QStringLiteral("#Panel1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                           "stop:0 #1E4A8C, stop:1 #6FA0E0); }"));
    m_banner->installEventFilter(this);

    auto *icon = new QLabel(m_banner);
    icon->setObjectName(QStringLiteral("Image2"));
    icon->setGeometry(6, 5, 64, 62);
    icon->setPixmap(gaugePicture(62));
    icon->setAlignment(Qt::AlignCenter);

    auto *title = new QLabel(QCoreApplication::translate("yltx::MainWindow", kAppTitle), m_banner);
    title->setObjectName(QStringLiteral("Label1"));
    // On one line across the banner, above the version: 24 pixels, smaller
    // for a longer title (in English).
    const QRect titleBox(80, 6, 430, 38);
    QFont titleFont = songti(24, true);
    while (titleFont.pixelSize() > 12 &&
           QFontMetrics(titleFont).horizontalAdvance(title->text()) + 4 > titleBox.width())
        titleFont.setPixelSize(titleFont.pixelSize() - 1);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: white;"));
    auto *shadow = new QGraphicsDropShadowEffect(title);
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(2);
    shadow->setColor(QColor(0, 0, 0, 160));
    title->setGraphicsEffect(shadow);
    title->setGeometry(titleBox);

    m_versionLabel = new QLabel(tr("版本："), m_banner);
    m_versionLabel->setObjectName(QStringLiteral("Label2"));
    m_versionLabel->setFont(songti(12));
    m_versionLabel->setStyleSheet(QStringLiteral("color: white;"));
    m_versionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_versionLabel->setGeometry(330, 44, 180, 20);

    auto *heading = new QLabel(tr("技术支持"), m_panel);
    heading->setObjectName(QStringLiteral("Label3"));
    heading->setFont(songti(14, true));
    heading->setStyleSheet(QStringLiteral("color: rgb(70,70,70);"));
    heading->setGeometry(16, 84, 217, 20);

    auto *picture = new QLabel(m_panel);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(16, 108, 217, 217);
    picture->setPixmap(gaugePicture(217));

    buildSupportText();

    m_closeAction = new QAction(icons.icon(AppIcons::kClose), tr("关闭"), this);
    m_closeAction->setObjectName(QStringLiteral("Action1"));
    connect(m_closeAction, &QAction::triggered, this, &AboutBox::closeTriggered);

    m_closeButton = new QPushButton(m_closeAction->icon(), m_closeAction->text(), m_panel);
    m_closeButton->setObjectName(QStringLiteral("RzBitBtn2"));
    m_closeButton->setGeometry(414, 346, 92, 28);
    connect(m_closeButton, &QPushButton::clicked, m_closeAction, &QAction::trigger);

    // Clicks on the pictures, labels and the memo stay where they are.
    for (QWidget *w :
         {static_cast<QWidget *>(icon), static_cast<QWidget *>(title), static_cast<QWidget *>(m_versionLabel),
          static_cast<QWidget *>(heading), static_cast<QWidget *>(picture), static_cast<QWidget *>(m_traceNote),
          static_cast<QWidget *>(m_traceFolder)})
        w->setAttribute(Qt::WA_NoMousePropagation);

    m_fadeTimer = new QTimer(this);
    m_fadeTimer->setObjectName(QStringLiteral("Timer1"));
    m_fadeTimer->setInterval(kTickMs);
    connect(m_fadeTimer, &QTimer::timeout, this, &AboutBox::fadeStep);

    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void AboutBox::buildSupportText()
{
    auto *memo = new QPlainTextEdit(m_panel);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFont(songti(12));
    memo->setStyleSheet(QStringLiteral("background: transparent;"));
    // Paragraphs without line breaks of their own: they wrap to the width in
    // either language.
    memo->setPlainText(tr("压力通信软件用于手持式数字压力表：识别仪表、实时读取、设置时钟和参数、"
                          "下载存储的数据并归档、浏览、绘图和导出。\n"
                          "\n"
                          "支持的型号：KV3500、KV3640、KV3650、KV3660\n"
                          "\n"
                          "使用中如有问题，请与仪表的供应商联系，并提供仪表型号、机器编号和本软件的版本号。"));
    memo->setGeometry(248, 108, 262, 217);
    // All of it in view: a longer translation takes a smaller size.
    const QRect room(0, 0, memo->width() - 12, memo->height() - 12);
    for (int px = 12; px > 9; --px) {
        memo->setFont(songti(px));
        if (memo->fontMetrics().boundingRect(room, Qt::TextWordWrap, memo->toPlainText()).height() <= room.height())
            break;
    }

    // The trace folder under the picture and the text, always in view: the
    // path is cut in the middle when it is wider than its line, and given
    // whole in its tooltip.
    m_traceNote = new QLabel(tr("以 yltx --trace 启动时，与仪表之间的通信记录在："), m_panel);
    m_traceNote->setObjectName(QStringLiteral("traceNote"));
    m_traceNote->setFont(songti(12));
    m_traceNote->setWordWrap(true);
    m_traceNote->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_traceNote->setGeometry(16, 330, 390, 34);
    m_traceFolder = new QLabel(m_panel);
    m_traceFolder->setObjectName(QStringLiteral("traceFolder"));
    m_traceFolder->setFont(songti(12));
    m_traceFolder->setGeometry(16, 364, 390, 20);
    m_traceFolder->setToolTip(QDir::toNativeSeparators(TraceLog::folder()));
    m_traceFolder->setText(
        m_traceFolder->fontMetrics().elidedText(m_traceFolder->toolTip(), Qt::ElideMiddle, m_traceFolder->width()));
    m_traceFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void AboutBox::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    firstShow();
}

void AboutBox::firstShow()
{
    m_versionLabel->setText(tr("版本：") + QString::fromUtf8(kFileVersion));
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_panel)
            panelClicked();
        else if (watched == m_banner)
            bannerClicked();
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::panelClicked()
{
    if (!m_fadeTimer->isActive())
        m_fadeTimer->start();
}

void AboutBox::bannerClicked()
{
    panelClicked();
}

void AboutBox::closeTriggered()
{
    panelClicked();
}

void AboutBox::fadeStep()
{
    m_alpha -= kFadeStep;
    ++m_ticks;
    if (m_alpha <= 0) {
        m_alpha = 0;
        m_fadeTimer->stop();
        setWindowOpacity(0.0);
        accept();
        return;
    }
    setWindowOpacity(m_alpha / 255.0);
}

} // namespace yltx
