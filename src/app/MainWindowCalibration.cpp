// The main window's calibration commands: the calibration window on the
// connected gauge, and the count of gauges overdue as a badge on the
// toolbar's calibration button, which opens the instrument register.
#include "app/MainWindow.h"

#include "app/SplashScreen.h"

#include "archive/CurrentArchive.h"
#include "device/GaugeBench.h"
#include "device/Protocol.h"
#include "ui/Fonts.h"
#include "windows/CalibrationWindow.h"
#include "windows/InstrumentRegisterWindow.h"

#include <QEvent>
#include <QPushButton>

#include <algorithm>

namespace yltx {

namespace {

// Keeps a badge on the top-right corner of the widget it belongs to, over it
// and outside any layout, so that it takes no room of the toolbar's.
class CornerPlacer : public QObject
{
public:
    CornerPlacer(QWidget *badge, QWidget *anchor) : QObject(badge), m_badge(badge), m_anchor(anchor)
    {
        anchor->installEventFilter(this);
        badge->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if ((watched == m_anchor && (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show)) ||
            (watched == m_badge && (t == QEvent::FontChange || t == QEvent::StyleChange || t == QEvent::Show)))
            place();
        return false;
    }

private:
    void place()
    {
        m_badge->resize(std::max(m_badge->sizeHint().width(), m_badge->height()), m_badge->height());
        const QRect a = m_anchor->geometry();
        m_badge->move(a.right() + 1 - m_badge->width(), std::max(0, a.top() - 3));
        m_badge->raise();
    }

    QWidget *m_badge;
    QWidget *m_anchor;
};

} // namespace

void MainWindow::buildOverdueBadge(QWidget *toolbar)
{
    m_overdueBadge = new QPushButton(toolbar);
    m_overdueBadge->setObjectName(QStringLiteral("overdueBadge"));
    m_overdueBadge->setFont(songti(11, true));
    m_overdueBadge->setFocusPolicy(Qt::TabFocus);
    m_overdueBadge->setFixedHeight(17);
    m_overdueBadge->setCursor(Qt::PointingHandCursor);
    new CornerPlacer(m_overdueBadge, m_calibrationButton);
    connect(m_overdueBadge, &QPushButton::clicked, this, &MainWindow::overdueClicked);
}

void MainWindow::updateOverdueCount()
{
    if (!m_overdueBadge)
        return;
    QString error;
    const bool readable = m_current.isOpen() && m_current.archive().hasCalibrations();
    m_overdueShown = readable ? m_current.archive().overdueCount({}, &error) : 0;
    if (m_overdueShown < 0) {
        m_overdueBadge->setText(QStringLiteral("?"));
        m_overdueBadge->setToolTip(tr("过期仪表的数目未能读出：%1").arg(error));
    } else {
        m_overdueBadge->setText(QString::number(m_overdueShown));
        m_overdueBadge->setToolTip(tr("检定有效期已过的仪表：%1 台。点击打开仪表台账").arg(m_overdueShown));
    }
    // Red while a gauge is overdue, quiet otherwise.
    m_overdueBadge->setStyleSheet(
        QStringLiteral("QPushButton#overdueBadge { color: white; background: %1; border: none; border-radius: 8px;"
                       " padding: 0px 5px; }")
            .arg(m_overdueShown == 0 ? QStringLiteral("#8C99AC") : QStringLiteral("#C00000")));
}

void MainWindow::overdueClicked()
{
    InstrumentRegisterWindow window(m_current, m_dialogs, this);
    window.setShow(InstrumentRegisterWindow::Show::Overdue);
    window.exec();
    updateOverdueCount();
}

void MainWindow::calibrationClicked()
{
    // A new calibration window each time, freed when it closes.
    CalibrationWindow window(m_settings, m_current, m_dialogs, *m_link, this);
    connect(&window, &CalibrationWindow::calibrationStored, this, &MainWindow::updateOverdueCount);
    // The bench's other connected gauges may be the gauge under test: read
    // from their own ports instead of typed.
    QList<TestedGaugeSource> others;
    for (const qsizetype i : m_bench->connected()) {
        DeviceLink &link = m_bench->link(i);
        if (&link != m_link)
            others.append({tr("%1（%2）").arg(m_bench->gauge(i).port, m_bench->model(i)), &link});
    }
    window.setTestedGaugeSources(others);
    m_calibration = &window;
    window.exec();
    m_calibration = nullptr;
    // The window may have got a lost gauge back.
    if (m_link->isPortOpen() && !protocol::stripControl(m_link->state().modelCode).isEmpty())
        setDeviceButtons(true);
}

} // namespace yltx
