// The real-time window's live record list: the grid, its switch and its export.
#include "windows/LiveRecordsPage.h"

#include "live/LiveRecordModel.h"
#include "ui/AppDialogs.h"
#include "ui/AppIcons.h"
#include "ui/GridExport.h"
#include "windows/LivePageParts.h"
#include "windows/LiveWindowNames.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace yltx {

using Names = LiveWindowNames;

LiveRecordsPage::LiveRecordsPage(AppDialogs &dialogs, AppIcons &icons, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs)
{
    setObjectName(QString::fromLatin1(Names::kRecordsPage));
    m_records = new live::LiveRecordModel(this);
    m_records->setDecimalPoint(livepage::decimalPoint(this));

    m_recordSwitch = new QCheckBox(tr("开启记录功能"), parent);
    m_recordSwitch->setObjectName(QString::fromLatin1(Names::kRecordSwitch));
    m_recordSwitch->setChecked(false);
    connect(m_recordSwitch, &QCheckBox::toggled, this, &LiveRecordsPage::switchToggled);
    m_exportButton = livepage::button(Names::kExportRecords, tr("导出记录"), parent);
    m_exportButton->setIcon(icons.icon(AppIcons::kExcel));
    connect(m_exportButton, &QPushButton::clicked, this, &LiveRecordsPage::exportClicked);

    auto *v = new QVBoxLayout(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QString::fromLatin1(Names::kRecordGrid));
    m_grid->setModel(m_records);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The fields are number, unit, pressure, signal, signalUnit, time; the grid shows the time after
    // the number, then the pressure before its unit.
    m_grid->horizontalHeader()->moveSection(live::LiveRecordModel::kPressure, 1);
    m_grid->horizontalHeader()->moveSection(live::LiveRecordModel::kTime, 1);
    m_grid->setColumnWidth(live::LiveRecordModel::kTime, 70);
    m_grid->setColumnWidth(live::LiveRecordModel::kNumber, 43);
    m_grid->setColumnWidth(live::LiveRecordModel::kPressure, 110);
    m_grid->setColumnWidth(live::LiveRecordModel::kUnit, 51);
    connect(m_grid, &QTableView::clicked, this, &LiveRecordsPage::gridClicked);
    v->addWidget(m_grid);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QString::fromLatin1(Names::kRecordMenu));
    QAction *exportAction = m_menu->addAction(tr("导出"));
    exportAction->setObjectName(QString::fromLatin1(Names::kExportAction));
    connect(exportAction, &QAction::triggered, this, &LiveRecordsPage::exportClicked);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_grid->viewport()->mapToGlobal(pos)); });

    m_exportDialog = createExportDialog(this);
}

LiveRecordsPage::~LiveRecordsPage() = default;

void LiveRecordsPage::showSignalColumns(bool signal)
{
    m_grid->setColumnHidden(live::LiveRecordModel::kSignal, !signal);
    m_grid->setColumnHidden(live::LiveRecordModel::kSignalUnit, !signal);
}

void LiveRecordsPage::add(const live::StampedReading &reading)
{
    if (!m_records->isOpen())
        return;
    live::LiveRecord rec;
    rec.number = m_nextNumber++;
    rec.pressure = reading.shown.pressureText;
    rec.unit = reading.shown.unit;
    rec.signal = reading.shown.signalText;
    rec.signalUnit = reading.shown.signalUnit;
    rec.time = reading.time;
    m_records->append(rec);
    m_grid->setCurrentIndex(m_records->index(m_records->rowCount() - 1, live::LiveRecordModel::kNumber));
}

void LiveRecordsPage::switchToggled(bool on)
{
    m_nextNumber = 1;
    if (on)
        m_records->open();
    else
        m_records->close();
}

void LiveRecordsPage::gridClicked()
{
    if (m_records->rowCount() == 0)
        return;
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    Q_EMIT recordChosen(m_records->data(m_records->index(current.row(), live::LiveRecordModel::kPressure)).toString());
}

void LiveRecordsPage::exportClicked()
{
    GridExport::exportGrid(m_dialogs, m_grid, m_exportDialog);
}

} // namespace yltx
