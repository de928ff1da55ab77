// The instrument register window: the filter, the grid and the export.
#include "windows/InstrumentRegisterWindow.h"

#include "archive/CurrentArchive.h"
#include "ui/AppDialogs.h"
#include "ui/Fonts.h"
#include "ui/GridExport.h"
#include "windows/CalibrationPageParts.h"
#include "windows/CalibrationWindowNames.h"

#include <QBrush>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace yltx {

using Names = CalibrationWindowNames;

namespace {

// The register's grid: an overdue gauge's row in red.
class OverdueRows : public QIdentityProxyModel
{
public:
    explicit OverdueRows(InstrumentRegisterModel &source, QObject *parent)
        : QIdentityProxyModel(parent), m_source(source)
    {
        setSourceModel(&source);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole && m_source.isOverdue(index.row()))
            return QBrush(QColor(0xC0, 0x00, 0x00));
        return QIdentityProxyModel::data(index, role);
    }

private:
    InstrumentRegisterModel &m_source;
};

} // namespace

InstrumentRegisterWindow::InstrumentRegisterWindow(CurrentArchive &archive, AppDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_archive(archive), m_dialogs(dialogs)
{
    setObjectName(QString::fromLatin1(Names::kRegister));
    setWindowTitle(tr("仪表台账"));
    auto *top = new QVBoxLayout(this);
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(tr("显示"), this));
    m_show = calpage::named(new QComboBox(this), Names::kRegisterShow);
    m_show->addItem(tr("全部仪表"), int(Show::All));
    m_show->addItem(tr("即将到期"), int(Show::DueWithin));
    m_show->addItem(tr("已过期"), int(Show::Overdue));
    m_days = calpage::named(new QSpinBox(this), Names::kRegisterDays);
    m_days->setRange(0, 3650);
    m_days->setValue(kDefaultDays);
    m_days->setPrefix(tr("天数 "));
    m_days->setToolTip(tr("即将到期：有效期在今天起这么多天之内、尚未过期的仪表"));
    filter->addWidget(m_show);
    filter->addWidget(m_days);
    filter->addStretch(1);
    m_count = calpage::label(Names::kRegisterCount, QString(), this);
    filter->addWidget(m_count);
    top->addLayout(filter);

    m_grid = calpage::named(new QTableView(this), Names::kRegisterGrid);
    m_grid->setModel(new OverdueRows(m_model, this));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->verticalHeader()->hide();
    for (int c = 0; c < InstrumentRegisterModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, InstrumentRegisterModel::kColumnWidths[c]);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    top->addWidget(m_grid, 1);

    auto *foot = new QHBoxLayout;
    foot->addStretch(1);
    m_export = calpage::button(Names::kRegisterExport, tr("导出 Excel"), this);
    m_export->setToolTip(tr("把列出的仪表导出为 Excel（.xlsx、.xls）或 CSV 文件"));
    auto *close = calpage::button(Names::kRegisterClose, tr("关闭"), this);
    foot->addWidget(m_export);
    foot->addWidget(close);
    top->addLayout(foot);

    m_exportDialog = createExportDialog(this);
    m_exportDialog->selectNameFilter(QString::fromUtf8(kFilterXlsx));
    connect(m_export, &QPushButton::clicked, this, &InstrumentRegisterWindow::exportClicked);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_show, &QComboBox::currentIndexChanged, this, &InstrumentRegisterWindow::reload);
    connect(m_days, &QSpinBox::valueChanged, this, &InstrumentRegisterWindow::reload);
    setFont(songti(12));
    resize(1100, 520);
    if (const QScreen *s = QGuiApplication::primaryScreen())
        resize(size().boundedTo(s->availableGeometry().size() - QSize(16, 48)));
    reload();
}

void InstrumentRegisterWindow::setShow(Show show, int days)
{
    const QSignalBlocker b1(m_show), b2(m_days);
    m_show->setCurrentIndex(m_show->findData(int(show)));
    m_days->setValue(days);
    reload();
}

InstrumentRegisterWindow::Show InstrumentRegisterWindow::show() const
{
    return Show(m_show->currentData().toInt());
}

void InstrumentRegisterWindow::reload()
{
    m_days->setEnabled(show() == Show::DueWithin);
    CalibrationFilter filter;
    if (show() == Show::DueWithin)
        filter.dueWithinDays = m_days->value();
    filter.overdue = show() == Show::Overdue;
    QString error;
    if (!m_archive.isOpen() || !m_archive.archive().hasCalibrations()) {
        m_model.clear();
        m_count->setText(tr("数据库中没有检定记录"));
        m_export->setEnabled(false);
        return;
    }
    if (!m_model.reload(m_archive.archive(), filter, &error)) {
        m_count->setText(tr("台账未能读出：%1").arg(error));
        m_count->setStyleSheet(QStringLiteral("color: #c00000;"));
        return;
    }
    updateCount();
    // Each column as wide as what it lists, so that the register fits a small screen.
    m_grid->resizeColumnsToContents();
}

void InstrumentRegisterWindow::updateCount()
{
    int overdue = 0;
    for (int r = 0; r < m_model.rowCount(); ++r)
        overdue += m_model.isOverdue(r) ? 1 : 0;
    m_count->setText(tr("共 %1 台，其中已过期 %2 台").arg(m_model.rowCount()).arg(overdue));
    m_count->setStyleSheet(overdue > 0 ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
    m_export->setEnabled(m_model.rowCount() > 0);
}

void InstrumentRegisterWindow::exportClicked()
{
    QList<ModelColumn> columns;
    for (int c = 0; c < InstrumentRegisterModel::ColumnCount; ++c)
        columns.append({c, InstrumentRegisterModel::kColumnWidths[c]});
    GridExport::exportModel(m_dialogs, m_model, columns, m_exportDialog);
}

} // namespace yltx
