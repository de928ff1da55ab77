// One gauge's tile in the several-gauges window (see MultiLiveTile.h).
#include "windows/MultiLiveTile.h"

#include "convert/PressureConversion.h"
#include "convert/PressureFactors.h"
#include "ui/TrendChart.h"
#include "windows/LivePageParts.h"
#include "windows/MultiLiveNames.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>

namespace yltx {

namespace {

QString named(const char *name, qsizetype gauge)
{
    return QString::fromLatin1(name) + QString::number(gauge + 1);
}

// The trend's span in a tile: the last ten minutes.
constexpr qint64 kTileSpanMs = 600000;

} // namespace

MultiLiveTile::MultiLiveTile(qsizetype gauge, QWidget *parent) : QGroupBox(parent), m_gauge(gauge)
{
    using Names = MultiLiveNames;
    setObjectName(named(Names::kTile, gauge));
    setTitle(tr("仪表 %1").arg(gauge + 1));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    const auto label = [&](const char *name) {
        QLabel *l = livepage::label(name, QString(), this);
        l->setObjectName(named(name, gauge));
        return l;
    };
    m_port = label(Names::kTilePort);
    m_state = label(Names::kTileState);
    m_state->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_reading = label(Names::kTileReading);
    QFont big = font();
    big.setPixelSize(26);
    big.setBold(true);
    m_reading->setFont(big);
    m_reading->setText(QStringLiteral("—"));
    m_common = label(Names::kTileCommon);
    m_common->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_stored = label(Names::kTileStored);
    m_verdict = label(Names::kTileVerdict);
    m_verdict->setWordWrap(true);
    m_verdict->setTextFormat(Qt::RichText);
    m_chart = new TrendChart(this);
    m_chart->setObjectName(named(Names::kTileTrend, gauge));
    m_chart->setMinimumSize(220, 120);
    grid->addWidget(m_port, 0, 0);
    grid->addWidget(m_state, 0, 1);
    grid->addWidget(m_reading, 1, 0);
    grid->addWidget(m_common, 1, 1);
    grid->addWidget(m_chart, 2, 0, 1, 2);
    grid->addWidget(m_stored, 3, 0, 1, 2);
    grid->addWidget(m_verdict, 4, 0, 1, 2);
    grid->setRowStretch(2, 1);
    redrawTrend();
}

void MultiLiveTile::setGauge(const QString &port, const QString &model)
{
    m_port->setText(model.isEmpty() ? port : QStringLiteral("%1  %2").arg(port, model));
}

void MultiLiveTile::setState(const QString &text, bool alarm)
{
    m_state->setText(text);
    m_state->setStyleSheet(alarm ? QStringLiteral("color: #c01010;") : QString());
}

void MultiLiveTile::addReading(const live::StampedReading &reading)
{
    if (!reading.shown.ok)
        return;
    m_unit = reading.shown.unit;
    m_lastText = reading.shown.pressureText;
    m_decimalPoint = livepage::decimalPoint(this);
    m_reading->setText(QStringLiteral("%1 %2").arg(m_lastText, m_unit));
    m_trend.add(reading.time.toMSecsSinceEpoch(), reading.value);
    showCommon();
    redrawTrend();
}

void MultiLiveTile::setCommonUnit(int unit)
{
    m_commonUnit = unit;
    showCommon();
}

void MultiLiveTile::showCommon()
{
    if (m_lastText.isEmpty()) {
        m_common->clear();
        return;
    }
    // The same digits the real-time window's conversions show.
    const std::optional<PressureTexts> texts = live::convertShownPressure(m_lastText, m_unit, m_decimalPoint);
    m_common->setText(texts
                          ? QStringLiteral("= %1 %2").arg(texts->at(size_t(m_commonUnit)), pressureSymbol(m_commonUnit))
                          : QString());
}

void MultiLiveTile::setStored(qint64 stored)
{
    m_stored->setText(stored < 0 ? QString() : tr("已存 %1 条").arg(stored));
}

void MultiLiveTile::setVerdict(const QString &html, const QString &more)
{
    m_verdict->setText(html);
    m_verdict->setToolTip(more);
}

void MultiLiveTile::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    // Room for a verdict of two lines kept free: its coming moves nothing.
    if (event->type() == QEvent::FontChange)
        m_verdict->setMinimumHeight(2 * m_verdict->fontMetrics().lineSpacing());
}

void MultiLiveTile::redrawTrend()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 from = m_trend.isEmpty() ? now - kTileSpanMs : std::max(m_trend.firstTime(), now - kTileSpanMs);
    m_chart->setPoints(m_trend.view(kTileSpanMs, now, std::max(50, m_chart->width())), from, now, m_unit, QString());
}

QString MultiLiveTile::readingText() const
{
    return m_reading->text();
}

QString MultiLiveTile::commonText() const
{
    return m_common->text();
}

QString MultiLiveTile::stateText() const
{
    return m_state->text();
}

QString MultiLiveTile::storedText() const
{
    return m_stored->text();
}

QString MultiLiveTile::verdictText() const
{
    return m_verdict->text();
}

} // namespace yltx
