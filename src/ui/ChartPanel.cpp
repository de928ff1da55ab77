#include "ui/ChartPanel.h"

#include "archive/ReadingGaps.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace yltx {

ChartPanel::ChartPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chartPanel"));
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("数据分析"));
    chart->legend()->hide();
    chart->setBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(false);
    Series1 = new QLineSeries(chart);
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setPen(QPen(Qt::red, 1.5));
    Series1->setPointsVisible(false);
    Series1->setPointLabelsVisible(false);
    chart->addSeries(Series1);
    m_axisX = new QDateTimeAxis(chart);
    m_axisX->setTitleText(QStringLiteral("时间"));
    m_axisX->setFormat(QStringLiteral("MM-dd HH:mm:ss"));
    m_axisY = new QValueAxis(chart);
    m_axisY->setTitleText(QStringLiteral("压力"));
    m_axisY->setLabelFormat(QStringLiteral("%.4g"));
    chart->addAxis(m_axisX, Qt::AlignBottom);
    chart->addAxis(m_axisY, Qt::AlignLeft);
    Series1->attachAxis(m_axisX);
    Series1->attachAxis(m_axisY);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DBChart1 = new QChartView(chart, this);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setRenderHint(QPainter::Antialiasing);
    DBChart1->setFrameShape(QFrame::Box);
    DBChart1->viewport()->installEventFilter(this);
    DBChart1->viewport()->setCursor(Qt::SizeAllCursor);
    layout->addWidget(DBChart1);

    Button1 = new QPushButton(QStringLiteral("关闭"), DBChart1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->resize(60, 24);
    connect(Button1, &QPushButton::clicked, this, &ChartPanel::closeRequested);
    setReadings({});
}

ChartPanel::~ChartPanel() = default;

void ChartPanel::setReadings(const QList<Reading> &readings)
{
    Button1->move(DBChart1->width() - Button1->width() - 8, 8);
    QList<QPointF> points;
    points.reserve(readings.size());
    for (const Reading &r : readings) {
        if (r.rq.isValid())
            points.append(QPointF(double(r.rq.toMSecsSinceEpoch()), r.yl));
    }
    std::stable_sort(points.begin(), points.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    // A break in the readings (a recording that lost its gauge) breaks the
    // line: one series per unbroken run, all drawn alike.
    qDeleteAll(m_moreSeries);
    m_moreSeries.clear();
    QList<qint64> times;
    times.reserve(points.size());
    for (const QPointF &p : std::as_const(points))
        times.append(qint64(p.x()));
    QList<qsizetype> starts = readingGaps(times);
    starts.append(points.size());
    Series1->replace(points.mid(0, starts.first()));
    for (qsizetype k = 0; k + 1 < starts.size(); ++k) {
        auto *piece = new QLineSeries(DBChart1->chart());
        piece->setPen(Series1->pen());
        piece->replace(points.mid(starts[k], starts[k + 1] - starts[k]));
        DBChart1->chart()->addSeries(piece);
        piece->attachAxis(m_axisX);
        piece->attachAxis(m_axisY);
        m_moreSeries.append(piece);
    }
    if (points.isEmpty()) {
        const QDateTime now = QDateTime::currentDateTime();
        m_axisX->setRange(now.addSecs(-3600), now);
        m_axisY->setRange(0, 1);
        return;
    }
    const auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                                  [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
    double lo = minY->y();
    double hi = maxY->y();
    if (hi - lo < 1e-9) {
        lo -= 1;
        hi += 1;
    }
    const double pad = (hi - lo) * 0.05;
    m_axisY->setRange(lo - pad, hi + pad);
    m_axisY->applyNiceNumbers();
    qint64 x0 = qint64(points.first().x());
    qint64 x1 = qint64(points.last().x());
    if (x1 <= x0)
        x1 = x0 + 1000;
    m_axisX->setRange(QDateTime::fromMSecsSinceEpoch(x0), QDateTime::fromMSecsSinceEpoch(x1));
}

bool ChartPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBChart1->viewport() && parentWidget()) {
        // Any mouse button drags the panel inside its parent.
        auto *me = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_dragging = true;
            m_dragOffset = me->globalPosition().toPoint() - pos();
            return true;
        case QEvent::MouseMove:
            if (m_dragging) {
                QPoint to = me->globalPosition().toPoint() - m_dragOffset;
                const QRect area = parentWidget()->rect();
                to.setX(std::clamp(to.x(), area.left() - width() + 40, area.right() - 40));
                to.setY(std::clamp(to.y(), area.top(), area.bottom() - 40));
                move(to);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace yltx
