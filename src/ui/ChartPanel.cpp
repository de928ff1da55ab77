// The analysis panel: the chart, the statistics of the span shown, the hold test and the report.
#include "ui/ChartPanel.h"

#include "archive/ReadingSeries.h"
#include "archive/WallClock.h"
#include "config/HoldPresets.h"
#include "convert/PressureFactors.h"
#include "ui/AnalysisChartView.h"
#include "ui/HoldCriterionInputs.h"
#include "ui/ReportPrinter.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace yltx {

namespace {

// The times are handled as UTC on both sides, so the clock reading passes through without a local
// zone or summer-time shift. llround takes the nearest millisecond where a plain cast would cut:
// 1499.6 becomes 1500.
QDateTime editTime(double ms)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)), Qt::UTC);
}

} // namespace

ChartPanel::ChartPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chartPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(6);
    static const char *const kBoxNames[] = {"showPressure", "showTemperature", "showSignal"};
    static const char *const kBoxTexts[] = {QT_TR_NOOP("压力"), QT_TR_NOOP("温度"), QT_TR_NOOP("电信号")};
    m_chart = new AnalysisChartView(this);
    for (int c = 0; c < SeriesSet::ChannelCount; ++c) {
        m_showBox[c] = new QCheckBox(tr(kBoxTexts[c]), this);
        m_showBox[c]->setObjectName(QLatin1String(kBoxNames[c]));
        m_showBox[c]->setChecked(true);
        connect(m_showBox[c], &QCheckBox::toggled, this, [this, c](bool on) {
            m_chart->setChannelVisible(c, on);
            updateStats();
        });
        bar->addWidget(m_showBox[c]);
    }
    bar->addStretch(1);
    const auto button = [&](const char *name, const char *text) {
        auto *b = new QPushButton(tr(text), this);
        b->setObjectName(QLatin1String(name));
        bar->addWidget(b);
        return b;
    };
    connect(button("showAll", QT_TR_NOOP("全部显示")), &QPushButton::clicked, m_chart, &AnalysisChartView::showAll);
    m_reportReadings = new QCheckBox(tr("报告含读数"), this);
    m_reportReadings->setObjectName(QStringLiteral("reportReadings"));
    bar->addWidget(m_reportReadings);
    connect(button("pdfReport", QT_TR_NOOP("PDF 报告")), &QPushButton::clicked, this, &ChartPanel::saveReportDialog);
    connect(button("printReport", QT_TR_NOOP("打印")), &QPushButton::clicked, this, &ChartPanel::printReport);
    m_closeButton = button("Button1", QT_TR_NOOP("关闭"));
    connect(m_closeButton, &QPushButton::clicked, this, &ChartPanel::closeRequested);
    layout->addLayout(bar);

    // The chart beside the statistics and the hold test; the readout across
    // the whole panel below them.
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("chartSplitter"));
    split->setChildrenCollapsible(false);
    m_chart->setParent(split);
    m_chart->setMinimumSize(320, 220);
    split->addWidget(m_chart);
    split->addWidget(buildSide());
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    layout->addWidget(split, 1);
    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("readout"));
    m_readout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Two lines kept for it (the crosshair's reading, the two points'
    // difference), wrapped to the panel's width: what it says never
    // widens the window or moves the chart.
    m_readout->setWordWrap(true);
    m_readout->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    m_readout->setToolTip(hintText());
    layout->addWidget(m_readout);
    keepReadoutRoom();

    connect(m_chart, &AnalysisChartView::visibleRangeChanged, this, [this] {
        if (m_scope->currentIndex() == int(StatsScope::Shown))
            updateStats();
    });
    connect(m_chart, &AnalysisChartView::selectionChanged, this, &ChartPanel::onSelection);
    connect(m_chart, &AnalysisChartView::readoutChanged, this, &ChartPanel::showReadout);
    setReadings({});
}

QString ChartPanel::hintText()
{
    return tr("拖动框选放大，滚轮缩放，右键拖动平移，双击或 Home 显示全部；Shift+拖动选定时段，单击两点看差值");
}

void ChartPanel::showReadout(const QString &crosshair, const QString &delta)
{
    // The last reading stays when the mouse leaves the chart (to be selected
    // and copied); a new download shows the hint again (setReadings).
    if (!crosshair.isEmpty() || !delta.isEmpty())
        m_readout->setText(crosshair + u'\n' + delta);
}

void ChartPanel::keepReadoutRoom()
{
    // Two lines of what it shows, measured as the readout measures itself
    // (the difference's Δ may come from a taller font).
    QLabel probe;
    probe.setFont(m_readout->font());
    probe.setWordWrap(true);
    probe.setTextInteractionFlags(m_readout->textInteractionFlags());
    probe.setText(QStringLiteral("2024-05-01 08:00:00 压力 Pressure 0 kPa °C\nΔt 0 s  Δp 0 kPa  Δp/Δt 0 kPa/min"));
    m_readout->setMinimumHeight(probe.heightForWidth(1 << 16));
}

void ChartPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        keepReadoutRoom();
}

int ChartPanel::roomyWidth() const
{
    // The side as narrow as it goes, the chart as wide as it and wide
    // enough for its three value axes and the time labels between them.
    constexpr int kRoomyChart = 540;
    const int side = m_side->minimumSizeHint().width();
    return side + std::max(side, kRoomyChart) + 16;
}

ChartPanel::~ChartPanel() = default;

QWidget *ChartPanel::buildSide()
{
    // The statistics and the hold test as two pages: each gets the side's
    // whole height, so the statistics scroll only downwards.
    auto *side = new QTabWidget(this);
    side->setObjectName(QStringLiteral("analysisSide"));
    m_side = side;

    auto *stats = new QWidget(side);
    auto *sv = new QVBoxLayout(stats);
    sv->setContentsMargins(4, 4, 4, 4);
    auto *row = new QHBoxLayout;
    m_scope = new QComboBox(stats);
    m_scope->setObjectName(QStringLiteral("statsScope"));
    m_scope->addItems({tr("整个下载"), tr("当前显示"), tr("选定时段")});
    m_scope->setCurrentIndex(int(StatsScope::Shown));
    connect(m_scope, &QComboBox::currentIndexChanged, this, &ChartPanel::updateStats);
    row->addWidget(m_scope, 1);
    auto *copy = new QPushButton(tr("复制"), stats);
    copy->setObjectName(QStringLiteral("copyStats"));
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(statsText()); });
    row->addWidget(copy);
    sv->addLayout(row);
    m_statsTable = new QTableWidget(0, 4, stats);
    m_statsTable->setObjectName(QStringLiteral("statsTable"));
    m_statsTable->setObjectName(QStringLiteral("statsTable"));
    m_statsTable->setHorizontalHeaderLabels({tr("量"), tr("项目"), tr("值"), tr("时间")});
    m_statsTable->verticalHeader()->hide();
    m_statsTable->verticalHeader()->setDefaultSectionSize(20);
    m_statsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_statsTable->horizontalHeader()->setStretchLastSection(true);
    m_statsTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_statsTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sv->addWidget(m_statsTable, 1);
    side->addTab(stats, tr("统计"));

    auto *hold = new QWidget(side);
    auto *hv = new QVBoxLayout(hold);
    hv->setContentsMargins(6, 4, 6, 4);
    auto *form = new QFormLayout;
    form->setVerticalSpacing(3);
    m_holdStart = new QDateTimeEdit(hold);
    m_holdStart->setObjectName(QStringLiteral("holdStart"));
    m_holdStart->setTimeSpec(Qt::UTC); // the gauge's wall clock
    m_holdStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    form->addRow(tr("开始"), m_holdStart);
    const auto minutesBox = [&](const char *name) {
        auto *b = new QDoubleSpinBox(hold);
        b->setObjectName(QLatin1String(name));
        b->setRange(0, 1e7);
        b->setDecimals(2);
        b->setSuffix(tr(" 分钟"));
        return b;
    };
    m_holdDuration = minutesBox("holdDuration");
    form->addRow(tr("时长"), m_holdDuration);
    m_holdStabilise = minutesBox("holdStabilise");
    form->addRow(tr("稳定时间"), m_holdStabilise);
    m_criterion = new HoldCriterionInputs(form, hold);
    auto *run = new QPushButton(tr("判定"), hold);
    run->setObjectName(QStringLiteral("holdRun"));
    connect(run, &QPushButton::clicked, this, &ChartPanel::runHoldTest);
    form->addRow(QString(), run);
    hv->addLayout(form);
    m_holdResult = new QLabel(hold);
    m_holdResult->setObjectName(QStringLiteral("holdResult"));
    m_holdResult->setWordWrap(true);
    m_holdResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_holdResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hv->addWidget(m_holdResult, 1);
    side->addTab(hold, tr("保压测试"));
    return side;
}

void ChartPanel::setReadings(const QList<Reading> &readings)
{
    m_readings = readings;
    m_hold.reset();
    m_holdResult->clear();
    SeriesSet series = seriesFromReadings(readings);
    // Made before the chart shows the series: showing it asks for the figures of the span shown.
    m_statsIndex = StatsIndex(series);
    m_chart->setSeries(std::move(series));
    m_readout->setText(hintText()); // nothing of the last download's readings
    const SeriesSet &s = m_chart->series();
    for (int c = 0; c < SeriesSet::ChannelCount; ++c)
        m_showBox[c]->setEnabled(s.channels[c].present);
    // The hold span starts as the whole download; the criterion's unit as the readings'.
    if (!s.isEmpty()) {
        m_holdStart->setDateTime(editTime(s.firstTime()));
        m_holdDuration->setValue((s.lastTime() - s.firstTime()) / 60000.0);
        m_criterion->setUnitSymbol(s.pressure().unit);
    }
    updateStats();
}

// Only stores the values for reportInput() and redraws nothing. It is separate from setReadings(),
// so the caller must keep the two on the same download or the report pairs one download's heading
// with another's figures.
void ChartPanel::setDownload(qint64 id, const QDateTime &time, const ReportDetails &details)
{
    m_downloadId = id;
    m_downloadTime = time;
    m_details = details;
}

void ChartPanel::setPresetFile(IniFile *ini)
{
    m_criterion->setPresetFile(ini);
}

void ChartPanel::setStatsScope(StatsScope scope)
{
    m_scope->setCurrentIndex(int(scope));
    // The combo box signals only when its index changes; this call refreshes the figures when the
    // scope is already the one asked for.
    updateStats();
}

std::pair<double, double> ChartPanel::statsSpan() const
{
    const SeriesSet &s = m_chart->series();
    switch (StatsScope(m_scope->currentIndex())) {
    case StatsScope::Whole:
        return {s.firstTime(), s.lastTime()};
    case StatsScope::Selected:
        if (hasValue(m_chart->selectionFrom()))
            return {m_chart->selectionFrom(), m_chart->selectionTo()};
        return {s.firstTime(), s.lastTime()};
    case StatsScope::Shown:
        break;
    }
    return {m_chart->visibleFrom(), m_chart->visibleTo()};
}

void ChartPanel::updateStats()
{
    const auto [from, to] = statsSpan();
    m_stats = spanStats(m_chart->series(), from, to, &m_statsIndex);
    const QList<StatLine> lines = statLines(m_stats);
    m_statsTable->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const StatLine &l = lines[i];
        const QStringList cells{l.channel, l.label, l.unit.isEmpty() ? l.value : l.value + u' ' + l.unit,
                                hasValue(l.time) ? formatWallClock(l.time).mid(5) : QString()};
        for (int c = 0; c < 4; ++c) {
            auto *item = m_statsTable->item(i, c);
            if (!item) {
                item = new QTableWidgetItem;
                m_statsTable->setItem(i, c, item);
            }
            item->setText(cells[c]);
            item->setTextAlignment(c == 2 ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
        }
    }
    // Every column read whole, in either language: the side is as wide as
    // the table's columns (it never narrows again, so a zoom that gives
    // shorter figures moves nothing).
    int needed = 2 * m_statsTable->frameWidth() + m_statsTable->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 4; ++c) {
        m_statsTable->resizeColumnToContents(c);
        needed += std::max(m_statsTable->columnWidth(c), m_statsTable->horizontalHeader()->sectionSizeHint(c));
    }
    if (needed > m_statsTable->minimumWidth())
        m_statsTable->setMinimumWidth(needed);
}

QString ChartPanel::statsText() const
{
    return yltx::statsText(m_stats);
}

// A from without a value leaves the hold fields and the scope alone and just refreshes the
// figures; under the Selected scope these then cover the whole download.
void ChartPanel::onSelection(double from, double to)
{
    if (hasValue(from)) {
        // A selected span is also the hold span.
        m_holdStart->setDateTime(editTime(from));
        // A selection of 600,000 ms fills in 10 minutes.
        m_holdDuration->setValue((to - from) / 60000.0);
        m_scope->setCurrentIndex(int(StatsScope::Selected));
    }
    // Changing the scope above already updates the table, but a new selection made while the scope
    // is Selected changes no index and relies on this call.
    updateStats();
}

void ChartPanel::runHoldTest()
{
    ReportHold hold;
    hold.criterion = m_criterion->criterion();
    const double start = double(m_holdStart->dateTime().toMSecsSinceEpoch());
    hold.span = HoldSpan{start, start + m_holdDuration->value() * 60000.0, m_holdStabilise->value() * 60000.0};
    hold.result = yltx::runHoldTest(m_chart->series(), hold.span, hold.criterion);
    m_hold = hold;
    showHoldResult();
}

void ChartPanel::showHoldResult()
{
    if (!m_hold) {
        m_holdResult->clear();
        return;
    }
    m_holdResult->setText(holdResultHtml(m_hold->result));
}

bool ChartPanel::saveHoldPreset(const QString &name)
{
    return m_criterion->savePreset(name);
}

ReportInput ChartPanel::reportInput() const
{
    ReportInput in;
    in.downloadId = m_downloadId;
    in.downloadTime = m_downloadTime;
    in.details = m_details;
    in.series = &m_chart->series();
    const auto [from, to] = statsSpan();
    in.from = from;
    in.to = to;
    for (int c = 0; c < SeriesSet::ChannelCount; ++c)
        in.showChannel[c] = m_chart->channelVisible(c);
    in.hold = m_hold;
    in.includeReadings = m_reportReadings->isChecked();
    in.readings = &m_readings;
    return in;
}

bool ChartPanel::writeReport(const QString &path, QString *error) const
{
    return TestReport(reportInput()).writePdf(path, error);
}

FileChoice ChartPanel::reportFileChoice() const
{
    FileChoice c;
    c.kind = FileKind::Report;
    c.save = true;
    c.title = tr("保存报告");
    c.nameFilters = {QStringLiteral("PDF (*.pdf)")};
    c.defaultSuffix = QStringLiteral("pdf");
    // The gauge and the download's time name the file.
    c.suggestedName = tr("压力测试报告") + u'_' +
                      FileFolders::downloadFileStem(m_details.gaugeModel, wallClockText(m_downloadTime)) +
                      QStringLiteral(".pdf");
    c.objectName = QStringLiteral("reportDialog");
    return c;
}

void ChartPanel::saveReportDialog()
{
    const QString path = FileChooser::choose(this, reportFileChoice());
    if (path.isEmpty())
        return;
    QString error;
    if (!writeReport(path, &error))
        QMessageBox::warning(this, tr("提示"), tr("报告保存失败：%1").arg(error));
}

void ChartPanel::printReport()
{
    if (printOnPaper(this, [this](QPainter &painter, QPrinter &printer) {
            TestReport(reportInput()).paint(painter, printer);
        }) == PrintOutcome::NoPrinter)
        QMessageBox::warning(this, tr("提示"), tr("无法开始打印，请检查打印机。"));
}

} // namespace yltx
