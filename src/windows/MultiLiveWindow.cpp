// The several-gauges window: its tiles and controls placed, each gauge's
// schedule of watching, and the combined trend with its difference line.
#include "windows/MultiLiveWindow.h"

#include "convert/PressureFactors.h"
#include "device/GaugeBench.h"
#include "ui/AppIcons.h"
#include "ui/Fonts.h"
#include "windows/LivePageParts.h"
#include "windows/MultiLiveNames.h"
#include "windows/MultiLiveTile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace yltx {

using Names = MultiLiveNames;

namespace {

constexpr int kTilesPerRow = 3;
// The combined trend's span: the last ten minutes.
constexpr qint64 kCombinedSpanMs = 600000;

// Each gauge's colour on the combined trend, and the difference's.
QColor gaugeColor(qsizetype gauge)
{
    static const QColor kColors[] = {QColor(0xd0, 0x20, 0x20), QColor(0x20, 0x60, 0xd0), QColor(0x10, 0x90, 0x30),
                                     QColor(0xc0, 0x70, 0x00), QColor(0x80, 0x30, 0xb0), QColor(0x00, 0x90, 0x90),
                                     QColor(0x70, 0x50, 0x30), QColor(0xd0, 0x40, 0x90)};
    return kColors[size_t(gauge) % std::size(kColors)];
}
const QColor kDifferenceColor(0x30, 0x30, 0x30);

QComboBox *unitCombo(const char *name, int unit, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (int n = 1; n <= kPressureUnitCount; ++n)
        box->addItem(pressureSymbol(n), n);
    box->setCurrentIndex(unit - 1);
    return box;
}

bool isAlarm(GaugeBench::State s)
{
    return s != GaugeBench::State::Connected && s != GaugeBench::State::Connecting &&
           s != GaugeBench::State::Disconnected;
}

} // namespace

MultiLiveWindow::MultiLiveWindow(AppSettings &settings, CurrentArchive &archive, AppDialogs &dialogs, GaugeBench &bench,
                                 AppIcons &icons, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_archive(archive), m_dialogs(dialogs), m_bench(bench), m_icons(icons)
{
    setObjectName(QString::fromLatin1(Names::kWindow));
    setWindowTitle(tr("多表监测"));
    m_watchers.resize(size_t(bench.count()));
    m_lastPa.fill(std::numeric_limits<double>::quiet_NaN(), bench.count());

    auto *top = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *tiles = new QWidget(this);
    auto *grid = new QGridLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < bench.count(); ++i) {
        auto *tile = new MultiLiveTile(i, tiles);
        tile->setGauge(bench.gauge(i).port, bench.model(i));
        tile->setStored(-1);
        m_tiles.append(tile);
        grid->addWidget(tile, int(i / kTilesPerRow), int(i % kTilesPerRow));
    }
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(tiles);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    left->addWidget(scroll, 3);

    auto *combinedBox = new QGroupBox(tr("综合曲线"), this);
    auto *cv = new QVBoxLayout(combinedBox);
    cv->setContentsMargins(6, 4, 6, 4);
    m_combined = new TrendChart(combinedBox);
    m_combined->setObjectName(QString::fromLatin1(Names::kCombinedTrend));
    m_combined->setMinimumSize(320, 150);
    m_legend = livepage::label(Names::kLegend, QString(), combinedBox);
    m_legend->setTextFormat(Qt::RichText);
    m_legend->setWordWrap(true);
    cv->addWidget(m_combined, 1);
    cv->addWidget(m_legend);
    left->addWidget(combinedBox, 2);
    top->addLayout(left, 1);
    top->addWidget(buildControls());

    for (MultiLiveTile *tile : std::as_const(m_tiles)) {
        tile->setCommonUnit(commonUnit());
        showState(tile->gauge());
    }
    wireBench();
    redrawCombined();
    // Set once every control is in place: each lays itself out in this font.
    setFont(songti(13));
}

MultiLiveWindow::~MultiLiveWindow()
{
    // What ends now tells this window nothing more.
    m_closing = true;
    if (m_hold)
        m_hold->disconnect(this);
    if (m_recording)
        m_recording->disconnect(this);
    for (const std::unique_ptr<live::LiveLogger> &w : m_watchers) {
        if (w)
            w->disconnect(this);
    }
    m_hold.reset();
    m_recording.reset();
    m_watchers.clear();
}

QWidget *MultiLiveWindow::buildControls()
{
    auto *column = new QWidget(this);
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);

    auto *show = new QGroupBox(tr("显示"), column);
    auto *form = new QFormLayout(show);
    form->setVerticalSpacing(3);
    m_commonUnit = unitCombo(Names::kCommonUnit, kUnitKpa, show);
    form->addRow(tr("统一单位"), m_commonUnit);
    m_differenceOn = new QCheckBox(tr("显示差值 A − B"), show);
    m_differenceOn->setObjectName(QString::fromLatin1(Names::kDifference));
    form->addRow(m_differenceOn);
    auto *pair = new QHBoxLayout;
    m_differenceA = new QComboBox(show);
    m_differenceA->setObjectName(QString::fromLatin1(Names::kDifferenceA));
    m_differenceB = new QComboBox(show);
    m_differenceB->setObjectName(QString::fromLatin1(Names::kDifferenceB));
    pair->addWidget(m_differenceA, 1);
    pair->addWidget(new QLabel(QStringLiteral("−"), show));
    pair->addWidget(m_differenceB, 1);
    form->addRow(tr("A − B"), pair);
    m_differenceUnit = unitCombo(Names::kDifferenceUnit, kUnitKpa, show);
    form->addRow(tr("差值单位"), m_differenceUnit);
    fillGaugeChoices();
    connect(m_commonUnit, &QComboBox::currentIndexChanged, this, [this] {
        for (MultiLiveTile *tile : std::as_const(m_tiles))
            tile->setCommonUnit(commonUnit());
        redrawCombined();
    });
    connect(m_differenceOn, &QCheckBox::toggled, this, &MultiLiveWindow::redrawCombined);
    connect(m_differenceA, &QComboBox::currentIndexChanged, this, &MultiLiveWindow::restartDifference);
    connect(m_differenceB, &QComboBox::currentIndexChanged, this, &MultiLiveWindow::restartDifference);
    connect(m_differenceUnit, &QComboBox::currentIndexChanged, this, &MultiLiveWindow::redrawCombined);
    v->addWidget(show);
    v->addWidget(buildRecordBox());
    v->addWidget(buildHoldBox(), 1);

    QPushButton *close = livepage::button(Names::kClose, tr("退出"), column);
    close->setIcon(m_icons.icon(AppIcons::kExit));
    close->setMinimumHeight(40);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    v->addWidget(close, 0, Qt::AlignRight);
    column->setMaximumWidth(430);
    return column;
}

void MultiLiveWindow::fillGaugeChoices()
{
    for (qsizetype i = 0; i < m_bench.count(); ++i) {
        const QString name = tr("仪表 %1").arg(i + 1);
        m_differenceA->addItem(name, i);
        m_differenceB->addItem(name, i);
    }
    m_differenceB->setCurrentIndex(m_bench.count() > 1 ? 1 : 0);
}

void MultiLiveWindow::wireBench()
{
    connect(&m_bench, &GaugeBench::stateChanged, this, [this](qsizetype gauge, GaugeBench::State state) {
        showState(gauge);
        // A gauge connected while the window is open (联机 again, the 仪表 panel) is watched too.
        if (state == GaugeBench::State::Connected && isVisible() && !m_closing &&
            !(m_recording && m_recording->isRunning()) && !(watcher(gauge) && watcher(gauge)->isRunning()))
            startWatcher(gauge);
    });
    connect(&m_bench, &GaugeBench::identified, this, [this](qsizetype gauge, const QString &model) {
        if (MultiLiveTile *t = tile(gauge))
            t->setGauge(m_bench.gauge(gauge).port, model);
    });
}

void MultiLiveWindow::showState(qsizetype gauge)
{
    if (MultiLiveTile *t = tile(gauge)) {
        const GaugeBench::State s = m_bench.state(gauge);
        const QString reason = m_bench.reason(gauge);
        t->setState(GaugeBench::stateText(s), isAlarm(s));
        t->setToolTip(reason);
    }
}

void MultiLiveWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_sized) {
        // As large as the screen allows, up to what three tiles and the controls need.
        m_sized = true;
        // Room for the group's verdict naming several gauges: its coming moves nothing.
        m_groupVerdict->setMinimumHeight(4 * m_groupVerdict->fontMetrics().lineSpacing());
        const QRect screen = this->screen()->availableGeometry();
        const QSize frame = frameGeometry().size() - size();
        resize(QSize(1340, 720).boundedTo(screen.size() - frame).expandedTo(minimumSizeHint()));
        move(screen.center() - rect().center());
    }
    if (!m_recording)
        startWatching();
}

live::LiveLogger *MultiLiveWindow::watcher(qsizetype gauge) const
{
    return gauge >= 0 && size_t(gauge) < m_watchers.size() ? m_watchers[size_t(gauge)].get() : nullptr;
}

void MultiLiveWindow::startWatching()
{
    for (const qsizetype g : m_bench.connected()) {
        if (!watcher(g))
            startWatcher(g);
    }
}

void MultiLiveWindow::startWatcher(qsizetype g)
{
    auto logger = std::make_unique<live::LiveLogger>(m_bench.link(g));
    logger->setIntervalMs(live::kContinuousIntervalMs);
    logger->setDecimalPoint(livepage::decimalPoint(this));
    if (m_loggerSetup)
        m_loggerSetup(*logger);
    m_bench.follow(g, logger->reconnector());
    connect(logger.get(), &live::LiveLogger::readingTaken, this,
            [this, g](const live::StampedReading &r) { takeReading(g, r); });
    connect(logger.get(), &live::LiveLogger::connectionLost, this, [this, g] { m_tiles[g]->markGap(); });
    connect(logger.get(), &live::LiveLogger::ended, this, [this, g](live::LiveLogger::End how, const QString &message) {
        if (!m_closing && how != live::LiveLogger::End::Stopped)
            m_tiles[g]->setState(message, true);
    });
    live::LiveLogger &started = *logger;
    m_watchers[size_t(g)] = std::move(logger);
    started.start(m_bench.serialNumber(g));
}

void MultiLiveWindow::stopWatching()
{
    for (std::unique_ptr<live::LiveLogger> &w : m_watchers) {
        if (w)
            w->stop();
        w.reset();
    }
}

void MultiLiveWindow::takeReading(qsizetype gauge, const live::StampedReading &reading)
{
    MultiLiveTile *t = tile(gauge);
    if (!t || !reading.shown.ok)
        return;
    t->addReading(reading);
    const int unit = pressureUnitBySymbol(reading.shown.unit);
    m_lastPa[gauge] = unit > 0 ? toPascal(reading.value, unit) : std::numeric_limits<double>::quiet_NaN();
    const qsizetype a = m_differenceA->currentData().value<qsizetype>();
    const qsizetype b = m_differenceB->currentData().value<qsizetype>();
    // The difference of the two latest readings, each time either comes.
    if ((gauge == a || gauge == b) && !std::isnan(m_lastPa[a]) && !std::isnan(m_lastPa[b]))
        m_difference.add(reading.time.toMSecsSinceEpoch(), m_lastPa[a] - m_lastPa[b]);
    redrawCombined();
}

void MultiLiveWindow::restartDifference()
{
    m_difference.clear();
    redrawCombined();
}

bool MultiLiveWindow::showsDifference() const
{
    return m_differenceOn->isChecked();
}

int MultiLiveWindow::commonUnit() const
{
    return m_commonUnit->currentData().toInt();
}

int MultiLiveWindow::differenceUnit() const
{
    return m_differenceUnit->currentData().toInt();
}

void MultiLiveWindow::redrawCombined()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const int columns = std::max(50, m_combined->width());
    const auto scaled = [](QList<live::TrendPoint> points, double factor) {
        for (live::TrendPoint &p : points) {
            p.lo *= factor;
            p.hi *= factor;
        }
        return points;
    };
    m_lines.clear();
    m_lineGauges.clear();
    qint64 first = now;
    QStringList legend;
    for (MultiLiveTile *t : std::as_const(m_tiles)) {
        const int unit = pressureUnitBySymbol(t->unit());
        if (t->trend().isEmpty() || unit == 0)
            continue;
        const double factor = double(unitRatio(unit, commonUnit()));
        m_lines.append({scaled(t->trend().view(kCombinedSpanMs, now, columns), factor), gaugeColor(t->gauge())});
        m_lineGauges.append(t->gauge());
        first = std::min(first, t->trend().firstTime());
        legend << QStringLiteral("<span style=\"color:%1\">■</span> %2")
                      .arg(gaugeColor(t->gauge()).name(), tr("仪表 %1").arg(t->gauge() + 1));
    }
    if (showsDifference() && !m_difference.isEmpty()) {
        m_lines.append({scaled(m_difference.view(kCombinedSpanMs, now, columns), pressureFactor(differenceUnit())),
                        kDifferenceColor, true});
        first = std::min(first, m_difference.firstTime());
        legend << QStringLiteral("<span style=\"color:%1\">■</span> %2")
                      .arg(kDifferenceColor.name(), tr("%1 − %2（%3）")
                                                        .arg(m_differenceA->currentText(), m_differenceB->currentText(),
                                                             pressureSymbol(differenceUnit())));
    }
    const qint64 from = std::max(first, now - kCombinedSpanMs);
    // The difference on the right axis, in its own unit.
    m_combined->setLines(m_lines, m_lines.isEmpty() ? now - kCombinedSpanMs : from, now, pressureSymbol(commonUnit()),
                         tr("差值（%1）").arg(pressureSymbol(differenceUnit())));
    m_legend->setText(legend.join(QStringLiteral("&nbsp;&nbsp;&nbsp;")));
}

void MultiLiveWindow::done(int result)
{
    // Closing the window ends its recording cleanly and leaves every port as it is.
    m_closing = true;
    if (m_hold && m_hold->isRunning())
        m_hold->stop(tr("窗口已关闭"));
    if (m_recording && m_recording->isRunning())
        m_recording->stop();
    stopWatching();
    QDialog::done(result);
}

} // namespace yltx
