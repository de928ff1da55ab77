// The 仪表 panel: the bench's gauges as rows, kept current from its signals.
#include "windows/GaugePanel.h"

#include "device/GaugeBench.h"
#include "device/Protocol.h"
#include "ui/Fonts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace yltx {

GaugePanel::GaugePanel(GaugeBench &bench, QWidget *parent) : QFrame(parent), m_bench(bench)
{
    setObjectName(QStringLiteral("gaugePanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    m_title = new QLabel(tr("仪表"), this);
    m_title->setFont(songti(12, true));
    row->addWidget(m_title);
    row->addStretch(1);
    const auto button = [&](QPushButton *&b, const char *name, const QString &caption, const QString &tip) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::TabFocus);
        row->addWidget(b);
    };
    button(m_add, "gaugeAdd", tr("添加"), tr("把另一个串口上的仪表加入列表"));
    button(m_remove, "gaugeRemove", tr("移除"), tr("从列表中移除选中的仪表"));
    // The moves as arrows: the row fits the list at its narrowest.
    const auto arrow = [&](QToolButton *&b, const char *name, Qt::ArrowType type, const QString &tip) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(type);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::TabFocus);
        row->addWidget(b);
    };
    arrow(m_up, "gaugeUp", Qt::UpArrow, tr("把选中的仪表上移；第一台仪表即串口号"));
    arrow(m_down, "gaugeDown", Qt::DownArrow, tr("把选中的仪表下移"));
    button(m_find, "gaugeFind", tr("查找仪表"), tr("在列表以外的串口上查找仪表（发送询问前先征得同意）"));
    layout->addLayout(row);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("gaugeTable"));
    m_table->setHorizontalHeaderLabels({tr("串口"), tr("状态"), tr("型号"), tr("量程"), tr("电量")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Three rows in sight; more scroll. The panel never widens the list.
    m_table->setMinimumWidth(0);
    m_table->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Room for the sideways scroll bar too, so that it never hides the third row.
    m_table->setFixedHeight(m_table->horizontalHeader()->sizeHint().height() + 3 * 20 + 2 * m_table->frameWidth() +
                            m_table->horizontalScrollBar()->sizeHint().height());
    layout->addWidget(m_table);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int current) {
        if (m_filling || current < 0 || current == m_selected)
            return;
        m_selected = current;
        updateButtons();
        Q_EMIT selectionChanged(m_selected);
    });
    connect(m_add, &QPushButton::clicked, this, &GaugePanel::addRequested);
    connect(m_find, &QPushButton::clicked, this, &GaugePanel::findRequested);
    connect(m_remove, &QPushButton::clicked, this, [this] { Q_EMIT removeRequested(m_selected); });
    connect(m_up, &QToolButton::clicked, this, [this] { Q_EMIT moveRequested(m_selected, m_selected - 1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Q_EMIT moveRequested(m_selected, m_selected + 1); });

    connect(&m_bench, &GaugeBench::stateChanged, this, [this](qsizetype g) { refreshRow(g); });
    connect(&m_bench, &GaugeBench::identified, this, [this](qsizetype g) { refreshRow(g); });
    connect(&m_bench, &GaugeBench::rangeReceived, this, [this](qsizetype g) { refreshRow(g); });
    connect(&m_bench, &GaugeBench::batteryReceived, this, [this](qsizetype g) { refreshRow(g); });
    reload();
}

void GaugePanel::reload()
{
    m_filling = true;
    m_table->setRowCount(int(m_bench.count()));
    for (qsizetype i = 0; i < m_bench.count(); ++i)
        refreshRow(i);
    m_selected = std::clamp<qsizetype>(m_selected, 0, std::max<qsizetype>(0, m_bench.count() - 1));
    if (m_bench.count() > 0)
        m_table->setCurrentCell(int(m_selected), 0);
    m_filling = false;
    updateButtons();
}

void GaugePanel::setSelected(qsizetype gauge)
{
    if (gauge < 0 || gauge >= m_bench.count())
        return;
    m_table->setCurrentCell(int(gauge), 0);
}

void GaugePanel::setCommandsEnabled(bool enabled)
{
    m_enabled = enabled;
    m_table->setEnabled(enabled);
    updateButtons();
}

void GaugePanel::updateButtons()
{
    const qsizetype n = m_bench.count();
    m_add->setEnabled(m_enabled);
    m_find->setEnabled(m_enabled);
    // The last gauge left stays: the configuration always names one port.
    m_remove->setEnabled(m_enabled && n > 1);
    m_up->setEnabled(m_enabled && m_selected > 0);
    m_down->setEnabled(m_enabled && m_selected + 1 < n);
}

void GaugePanel::setCell(int row, Column column, const QString &text, const QString &tip)
{
    QTableWidgetItem *item = m_table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        m_table->setItem(row, column, item);
    }
    item->setText(text);
    item->setToolTip(tip.isEmpty() ? text : tip);
}

void GaugePanel::refreshRow(qsizetype gauge)
{
    if (gauge < 0 || gauge >= m_bench.count() || gauge >= m_table->rowCount())
        return;
    const int row = int(gauge);
    const DeviceLink &link = m_bench.link(gauge);
    const GaugeBench::Gauge &g = m_bench.gauge(gauge);
    const QString serial = m_bench.serialNumber(gauge);
    const QString port = link.portName().isEmpty() ? g.port : link.portName();
    setCell(row, ColPort, serial.isEmpty() ? port : tr("%1（%2）").arg(port, serial),
            gauge == 0 ? tr("%1：配置中的串口号").arg(port) : QString());

    const QString model = m_bench.model(gauge);
    GaugeBench::State state = m_bench.state(gauge);
    // The single gauge's 联机 connects its link directly (with the search
    // on other ports and its questions): the gauge answered there.
    if (state == GaugeBench::State::Disconnected && link.isPortOpen() && !model.isEmpty())
        state = GaugeBench::State::Connected;
    const bool known = state == GaugeBench::State::Connected || state == GaugeBench::State::Lost ||
                       state == GaugeBench::State::Reconnecting;
    setCell(row, ColModel, known && !model.isEmpty() ? model : QStringLiteral("-"));
    const DeviceState &s = link.state();
    const bool ranged = known && s.rangeScale != 0 && !s.rangeHighText.isEmpty();
    setCell(row, ColRange, ranged ? tr("%1～%2").arg(s.rangeLowText, s.rangeHighText) : QStringLiteral("-"));
    const QString battery = m_bench.battery(gauge);
    setCell(row, ColBattery, known && !battery.isEmpty() ? battery : QStringLiteral("-"));
    const QString reason = m_bench.reason(gauge);
    const QString text = GaugeBench::stateText(state);
    setCell(row, ColState, text, reason.isEmpty() ? text : tr("%1：%2").arg(text, reason));
    // Every text whole; a narrow list scrolls the panel sideways.
    for (int c = 0; c < ColumnCount; ++c)
        m_table->resizeColumnToContents(c);
}

QString GaugePanel::cellText(qsizetype gauge, Column column) const
{
    const QTableWidgetItem *item = m_table->item(int(gauge), column);
    return item ? item->text() : QString();
}

} // namespace yltx
