// The main window's layout: the toolbar with its keys and menus, the
// download list beside the record grid and the analysis, and the window's
// size and place on the screen.
#include "app/MainWindow.h"
#include "app/SplashScreen.h"

#include "base/Language.h"
#include "config/AppSettings.h"
#include "config/FileFolders.h"
#include "device/GaugeBench.h"
#include "ui/AppIcons.h"
#include "ui/ArchiveSearchBar.h"
#include "ui/ChartPanel.h"
#include "ui/Fonts.h"
#include "ui/GridExport.h"
#include "ui/NumberColumns.h"
#include "ui/ToolbarOverflow.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace yltx {

namespace {

QPixmap logoPicture()
{
    QPixmap pm(96, 36);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1E, 0x4A, 0x8C), 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3, 3, 30, 30));
    p.setPen(QPen(Qt::red, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 18), QPointF(27, 10));
    p.setPen(QColor(0x1E, 0x4A, 0x8C));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(38, 0, 58, 36), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("KV36"));
    return pm;
}

} // namespace

void MainWindow::buildToolbar()
{
    auto *toolbar = new QFrame(centralWidget());
    toolbar->setObjectName(QStringLiteral("RzToolbar1"));
    toolbar->setFixedHeight(41);
    toolbar->setStyleSheet(QStringLiteral(
        "#RzToolbar1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FDFEFF, stop:1 #C9D8EE);"
        " border-bottom: 1px solid #8FA6C8; }"
        "#RzToolbar1 QPushButton { border: 1px solid transparent; border-radius: 3px; padding: 2px 4px; }"
        "#RzToolbar1 QPushButton:hover { border-color: #7C98C0; background: #EAF1FB; }"
        "#RzToolbar1 QPushButton:pressed { background: #D2E0F4; }"
        "#RzToolbar1 QPushButton:disabled { color: #8A8A8A; }"));
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);

    const auto button = [&](QPushButton *&b, const char *name, const char *caption, int icon, const char *tip) {
        b = new QPushButton(m_icons.icon(icon), tr(caption), toolbar);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tr(tip));
        b->setFont(songti(16, true));
        b->setIconSize(QSize(16, 16));
        b->setFocusPolicy(Qt::TabFocus);
        b->setMinimumHeight(34);
        row->addWidget(b);
    };
    button(m_connectButton, "RzBitBtn1", QT_TR_NOOP("联机"), AppIcons::kConnect,
           QT_TR_NOOP("连接仪表，读取型号和量程（F5）"));
    button(m_liveButton, "RzBitBtn4", QT_TR_NOOP("实时控制"), AppIcons::kLive,
           QT_TR_NOOP("实时读取压力，设定仪表的时钟、关机、滤波和背光（联机后可用）"));
    button(m_multiLiveButton, "multiLiveButton", QT_TR_NOOP("多表监测"), AppIcons::kLive,
           QT_TR_NOOP("同时监测、记录多台仪表并做保压测试（联机多台仪表后可用）"));
    button(m_calibrationButton, "calibrationButton", QT_TR_NOOP("检定/校准"), AppIcons::kChart,
           QT_TR_NOOP("以联机的仪表为标准器，检定压力表、数字压力表或变送器（联机后可用）"));
    button(m_downloadButton, "RzBitBtn5", QT_TR_NOOP("数据下载"), AppIcons::kDownload,
           QT_TR_NOOP("把仪表中存储的数据下载到数据库（联机后可用，F6）"));
    button(m_portButton, "RzBitBtn6", QT_TR_NOOP("串口设定"), AppIcons::kPortSettings,
           QT_TR_NOOP("选择仪表连接的串口，然后联机"));
    button(m_analysisButton, "RzBitBtn8", QT_TR_NOOP("数据分析"), AppIcons::kChart,
           QT_TR_NOOP("显示或隐藏当前下载数据的曲线图"));
    button(m_deleteButton, "RzBitBtn7", QT_TR_NOOP("删除"), AppIcons::kDelete,
           QT_TR_NOOP("删除选中的下载及其全部记录（Delete）"));
    button(m_exportButton, "RzBitBtn2", "Excel", AppIcons::kExcel,
           QT_TR_NOOP("把当前下载的记录导出为 Excel 或 CSV 文件（Ctrl+E）"));
    button(m_converterButton, "RzBitBtn9", QT_TR_NOOP("转换工具"), AppIcons::kConverter, QT_TR_NOOP("压力单位换算"));
    button(m_importButton, "importButton", QT_TR_NOOP("导入"), AppIcons::kDownload,
           QT_TR_NOOP("把 CSV 文件中的记录导入为一次新的下载"));
    // On a screen too narrow for every button, the last ones wait in a "»" menu.
    new ToolbarOverflow(toolbar, row,
                        {m_connectButton, m_liveButton, m_multiLiveButton, m_calibrationButton, m_downloadButton,
                         m_portButton, m_analysisButton, m_deleteButton, m_exportButton, m_converterButton,
                         m_importButton});
    row->addStretch(1);
    buildOverdueBadge(toolbar);

    // The device buttons wait for a gauge to answer.
    m_liveButton->setEnabled(false);
    m_calibrationButton->setEnabled(false);
    m_multiLiveButton->setEnabled(false);
    m_downloadButton->setEnabled(false);

    row->addWidget(buildToolbarEnd(toolbar));

    m_exportDialog = createExportDialog(this);
    connect(m_connectButton, &QPushButton::clicked, this, &MainWindow::connectClicked);
    connect(m_portButton, &QPushButton::clicked, this, &MainWindow::portSettingsClicked);
    connect(m_downloadButton, &QPushButton::clicked, this, &MainWindow::downloadClicked);
    connect(m_exportButton, &QPushButton::clicked, this, &MainWindow::exportClicked);
    connect(m_converterButton, &QPushButton::clicked, this, &MainWindow::converterClicked);
    connect(m_liveButton, &QPushButton::clicked, this, &MainWindow::liveClicked);
    connect(m_calibrationButton, &QPushButton::clicked, this, &MainWindow::calibrationClicked);
    connect(m_multiLiveButton, &QPushButton::clicked, this, &MainWindow::multiLiveClicked);
    // 多表监测 watches the gauges the bench has connected: on while any is.
    connect(m_bench, &GaugeBench::stateChanged, m_multiLiveButton,
            [this] { m_multiLiveButton->setEnabled(!m_bench->connected().isEmpty()); });
    connect(m_analysisButton, &QPushButton::clicked, this, &MainWindow::analysisClicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &MainWindow::deleteClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &MainWindow::closeClicked);
    connect(m_importButton, &QPushButton::clicked, this, &MainWindow::importClick);

    // Keys for the commands a technician uses most; a key does what a click on
    // its button does, and nothing while the button is off.
    const auto key = [this](const QKeySequence &seq, QWidget *scope, Qt::ShortcutContext context, auto action) {
        auto *sc = new QShortcut(seq, scope);
        sc->setContext(context);
        sc->setObjectName(QStringLiteral("shortcut ") + seq.toString());
        connect(sc, &QShortcut::activated, this, action);
    };
    const auto clickIfEnabled = [](QPushButton *b) {
        return [b] {
            if (b->isEnabled())
                b->click();
        };
    };
    key(QKeySequence(Qt::Key_F5), this, Qt::WindowShortcut, clickIfEnabled(m_connectButton));
    key(QKeySequence(Qt::Key_F6), this, Qt::WindowShortcut, clickIfEnabled(m_downloadButton));
    key(QKeySequence(Qt::CTRL | Qt::Key_E), this, Qt::WindowShortcut, clickIfEnabled(m_exportButton));
    key(QKeySequence(Qt::Key_F1), this, Qt::WindowShortcut, [this] { logoClicked(); });

    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(toolbar);
}

// The logo, 数据库, 语言 and 关闭 at the toolbar's right end.
QWidget *MainWindow::buildToolbarEnd(QWidget *toolbar)
{
    auto *right = new QFrame(toolbar);
    right->setObjectName(QStringLiteral("RzPanel3"));
    auto *rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    rightRow->setSpacing(6);
    m_logo = new QLabel(right);
    m_logo->setObjectName(QStringLiteral("Image1"));
    m_logo->setPixmap(logoPicture());
    m_logo->setCursor(Qt::PointingHandCursor);
    m_logo->setToolTip(tr("关于本软件（F1）"));
    m_logo->installEventFilter(this);
    rightRow->addWidget(m_logo);
    m_archiveButton = new QToolButton(right);
    m_archiveButton->setObjectName(QStringLiteral("archiveButton"));
    m_archiveButton->setText(tr("数据库"));
    m_archiveButton->setToolTip(tr("数据库设定：本机文件或 PostgreSQL 服务器，可测试连接（立即生效）"));
    m_archiveButton->setMinimumHeight(34);
    connect(m_archiveButton, &QToolButton::clicked, this, &MainWindow::chooseArchive);
    rightRow->addWidget(m_archiveButton);
    m_languageButton = new QToolButton(right);
    m_languageButton->setObjectName(QStringLiteral("languageButton"));
    m_languageButton->setText(tr("语言"));
    m_languageButton->setToolTip(tr("界面语言（重新启动程序后生效）"));
    m_languageButton->setPopupMode(QToolButton::InstantPopup);
    m_languageButton->setMinimumHeight(34);
    m_languageButton->setMenu(buildLanguageMenu(m_languageButton));
    rightRow->addWidget(m_languageButton);
    m_closeButton = new QPushButton(m_icons.icon(AppIcons::kExit), tr("关闭"), right);
    m_closeButton->setObjectName(QStringLiteral("RzBitBtn3"));
    m_closeButton->setFont(songti(16, true));
    m_closeButton->setMinimumHeight(34);
    m_closeButton->setToolTip(tr("退出程序"));
    rightRow->addWidget(m_closeButton);
    return right;
}

// 语言: the interface language for the next start, the one saved checked.
QMenu *MainWindow::buildLanguageMenu(QWidget *parent)
{
    auto *languageMenu = new QMenu(parent);
    languageMenu->setObjectName(QStringLiteral("languageMenu"));
    auto *languageGroup = new QActionGroup(languageMenu);
    const struct
    {
        const char *name;
        const char *text;
        QString setting;
    } languages[] = {{"languageSystem", QT_TR_NOOP("跟随系统"), QString()},
                     {"languageChinese", QT_TR_NOOP("中文"), languageSetting(UiLanguage::Chinese)},
                     {"languageEnglish", QT_TR_NOOP("英文"), languageSetting(UiLanguage::English)}};
    for (const auto &l : languages) {
        QAction *a = languageMenu->addAction(tr(l.text));
        a->setObjectName(QLatin1String(l.name));
        a->setCheckable(true);
        a->setData(l.setting);
        languageGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, setting = l.setting] { chooseLanguage(setting); });
    }
    connect(languageMenu, &QMenu::aboutToShow, this, [this, languageMenu] {
        const QString current = m_settings.language();
        for (QAction *a : languageMenu->actions())
            a->setChecked(a->data().toString() == current);
    });
    return languageMenu;
}

void MainWindow::buildBrowser()
{
    m_splitter = new QSplitter(Qt::Horizontal, centralWidget());
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);

    m_browserPanel = new QFrame(m_splitter);
    m_browserPanel->setObjectName(QStringLiteral("RzSizePanel1"));
    auto *left = new QVBoxLayout(m_browserPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    m_search = new ArchiveSearchBar(m_browserPanel);
    left->addWidget(m_search);
    m_downloadGrid = new QTableView(m_browserPanel);
    m_downloadGrid->setObjectName(QStringLiteral("DBGridEh2"));
    m_downloadGrid->setModel(m_downloadList);
    m_downloadGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_downloadGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_downloadGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_downloadGrid->verticalHeader()->setDefaultSectionSize(20);
    m_downloadGrid->setColumnWidth(DownloadListModel::ColDownloadedAt, 150);
    m_downloadGrid->setColumnWidth(DownloadListModel::ColReadingCount, 60);
    m_downloadGrid->setColumnWidth(DownloadListModel::ColModel, 80);
    m_downloadGrid->setColumnWidth(DownloadListModel::ColRange, 100);
    m_downloadGrid->setColumnWidth(DownloadListModel::ColSpan, 290);
    m_downloadGrid->setColumnWidth(DownloadListModel::ColSite, 110);
    m_downloadGrid->horizontalHeader()->setStretchLastSection(true);
    // Tab moves on to the next control instead of through the cells.
    m_downloadGrid->setTabKeyNavigation(false);
    // Sorted by a header click; until then newest first.
    m_downloadGrid->horizontalHeader()->setSectionsClickable(true);
    m_downloadGrid->horizontalHeader()->setSortIndicatorShown(true);
    m_downloadGrid->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
    connect(m_downloadGrid->horizontalHeader(), &QHeaderView::sortIndicatorChanged, m_downloadList,
            [this](int column, Qt::SortOrder order) { m_downloadList->sort(column, order); });
    connect(m_downloadGrid, &QTableView::doubleClicked, this, [this] { openDownloadDetails(); });
    left->addWidget(m_downloadGrid);
    // The gauges of the list below the downloads: the analysis keeps its room.
    left->addWidget(buildGaugePanel(m_browserPanel));
    // Enter on the download list opens the details; Delete deletes the
    // selected download (with the question); taken as key presses, as the
    // list does not use the keys.
    m_downloadGrid->installEventFilter(this);
    connect(m_downloadGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrentDownload(); });
    connect(m_search, &ArchiveSearchBar::filterChanged, this, [this](const DownloadFilter &f) {
        m_downloadList->setFilter(f);
        reopenList(currentDownloadId());
    });

    m_recordArea = new QWidget(m_splitter);
    m_recordArea->setObjectName(QStringLiteral("recordArea"));
    auto *rightLayout = new QVBoxLayout(m_recordArea);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_recordGrid = new QTableView(m_recordArea);
    m_recordGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_recordGrid->setModel(m_recordTable);
    m_recordGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_recordGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_recordGrid->verticalHeader()->setDefaultSectionSize(20);
    m_recordGrid->setTabKeyNavigation(false);
    for (int c = 0; c < RecordTableModel::ColumnCount; ++c)
        m_recordGrid->setColumnWidth(c, RecordTableModel::kColumnWidths[c]);
    // Numbers right-aligned, one number of decimals per column.
    new NumberColumns(m_recordGrid,
                      {RecordTableModel::ColPressure, RecordTableModel::ColSignal, RecordTableModel::ColTemperature});
    // The columns share the grid's width (see fitRecordColumns).
    m_recordGrid->viewport()->installEventFilter(this);
    // The record grid above, the analysis below it (hidden until asked for),
    // sharing the right side through a splitter.
    m_recordSplitter = new QSplitter(Qt::Vertical, m_recordArea);
    m_recordSplitter->setObjectName(QStringLiteral("recordSplitter"));
    m_recordSplitter->setChildrenCollapsible(false);
    m_recordSplitter->addWidget(m_recordGrid);
    m_chart = new ChartPanel(m_recordSplitter);
    m_chart->setPresetFile(&m_settings.file());
    m_recordSplitter->addWidget(m_chart);
    m_recordSplitter->setStretchFactor(0, 1);
    m_recordSplitter->setStretchFactor(1, 3);
    m_chart->hide();
    rightLayout->addWidget(m_recordSplitter);

    m_splitter->addWidget(m_browserPanel);
    m_splitter->addWidget(m_recordArea);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({kListWidth, kRecordWidth});
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(m_splitter, 1);
    // The split follows the window's width and the analysis, until the user
    // drags it (kept for the view it was dragged in).
    m_splitter->installEventFilter(this);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        if (!m_sharing)
            m_dragged[!m_chart->isHidden()] = {m_browserPanel->width(), m_splitter->width()};
    });
    connect(m_downloadList, &QAbstractItemModel::modelReset, this, &MainWindow::fitListColumns);
    // The grid's row numbers take the room their digits need.
    connect(m_recordTable, &QAbstractItemModel::modelReset, this, &MainWindow::shareBrowserWidth);
    fitListColumns();

    connect(m_chart, &ChartPanel::closeRequested, this, &MainWindow::chartCloseClicked);

    connect(m_recordTable, &QAbstractItemModel::modelReset, this, &MainWindow::refreshChart);
    connect(m_recordTable, &QAbstractItemModel::rowsInserted, this, &MainWindow::refreshChart);
    // The columns follow the download shown, never the gauge connected.
    connect(m_recordTable, &QAbstractItemModel::modelReset, this, &MainWindow::showRecordColumns);
    connect(m_recordTable, &QAbstractItemModel::rowsInserted, this, &MainWindow::showRecordColumns);
    showRecordColumns();
}

void MainWindow::showRecordColumns()
{
    const QList<int> shown = m_recordTable->shownColumns();
    bool changed = false;
    for (int c = 0; c < RecordTableModel::ColumnCount; ++c) {
        const bool hide = !shown.contains(c);
        if (m_recordGrid->isColumnHidden(c) != hide) {
            m_recordGrid->setColumnHidden(c, hide);
            changed = true;
        }
    }
    if (changed) {
        fitRecordColumns();
        shareBrowserWidth();
    }
}

void MainWindow::fitRecordColumns()
{
    // Each shown column gets its share of the width by its standard width,
    // never less than that (the grid scrolls when the window is too narrow).
    int total = 0;
    for (int c = 0; c < RecordTableModel::ColumnCount; ++c) {
        if (!m_recordGrid->isColumnHidden(c))
            total += RecordTableModel::kColumnWidths[c];
    }
    const int width = m_recordGrid->viewport()->width();
    if (total <= 0 || width <= 0)
        return;
    for (int c = 0; c < RecordTableModel::ColumnCount; ++c) {
        if (!m_recordGrid->isColumnHidden(c))
            m_recordGrid->setColumnWidth(
                c, std::max(RecordTableModel::kColumnWidths[c], RecordTableModel::kColumnWidths[c] * width / total));
    }
}

void MainWindow::fitListColumns()
{
    // The standard widths at least; more where a title or a text in sight
    // (the rows' formats are fixed, so the first rows tell) needs it. Once
    // the list has had rows, its columns are the user's to resize.
    if (m_listColumnsFitted)
        return;
    m_listColumnsFitted = m_downloadList->rowCount() > 0;
    static const int kStandard[DownloadListModel::ColumnCount] = {150, 60, 80, 100, 290, 110, 0};
    const QHeaderView *header = m_downloadGrid->horizontalHeader();
    const int rows = std::min(m_downloadList->rowCount(), 50);
    for (int c = 0; c < DownloadListModel::ColNote; ++c) {
        int width = std::max(kStandard[c], header->sectionSizeHint(c));
        if (c != DownloadListModel::ColSite) {
            for (int r = 0; r < rows; ++r)
                width = std::max(width, m_downloadGrid->sizeHintForIndex(m_downloadList->index(r, c)).width());
        }
        m_downloadGrid->setColumnWidth(c, width);
    }
    shareBrowserWidth();
}

int MainWindow::listFullWidth() const
{
    // Every column whole, 备注 as wide as its title.
    const QHeaderView *header = m_downloadGrid->horizontalHeader();
    int width = m_downloadGrid->verticalHeader()->sizeHint().width() + 2 * m_downloadGrid->frameWidth() +
                m_downloadGrid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < DownloadListModel::ColNote; ++c)
        width += header->sectionSize(c);
    width += header->sectionSizeHint(DownloadListModel::ColNote);
    return std::max(width, m_browserPanel->minimumSizeHint().width());
}

int MainWindow::listNarrowestWidth() const
{
    // The download times whole: what the list is chosen by.
    const int width = m_downloadGrid->verticalHeader()->sizeHint().width() + 2 * m_downloadGrid->frameWidth() +
                      m_downloadGrid->verticalScrollBar()->sizeHint().width() +
                      m_downloadGrid->columnWidth(DownloadListModel::ColDownloadedAt);
    return std::max(width, m_browserPanel->minimumSizeHint().width());
}

int MainWindow::gridReadingsWidth() const
{
    // The first four columns shown: the time, the pressure and its unit, and
    // the signal (or, without one, the temperature).
    int width = m_recordGrid->verticalHeader()->sizeHint().width() + 2 * m_recordGrid->frameWidth() +
                m_recordGrid->verticalScrollBar()->sizeHint().width();
    int kept = 0;
    for (int c = 0; c < RecordTableModel::ColumnCount && kept < 4; ++c) {
        if (!m_recordGrid->isColumnHidden(c)) {
            width += RecordTableModel::kColumnWidths[c];
            ++kept;
        }
    }
    return width;
}

// The browser's width between the download list and the record area. At the
// standard width the list has kListWidth and the record area kRecordWidth;
// a wider window gives the list the rest first, until every column of it
// shows whole up to 备注, and then the grid. Maximised, the list comes first
// even before the grid's last columns: it shows them all as long as the grid
// keeps its first four (gridReadingsWidth) — on a 1366-pixel screen it does.
// With the analysis open the chart comes first: the list narrows (down to
// what its own controls need) until the chart is as wide as it should be
// beside the statistics. A split the user dragged is kept for that view
// while the window keeps its width.
void MainWindow::shareBrowserWidth()
{
    if (!m_splitter || m_sharing)
        return;
    const int total = m_splitter->width() - m_splitter->handleWidth();
    if (total <= 0)
        return;
    const bool analysis = !m_chart->isHidden();
    int list = 0;
    if (m_dragged[analysis].total == m_splitter->width())
        list = m_dragged[analysis].list;
    else if (analysis)
        list =
            std::clamp(total - m_chart->roomyWidth(), listNarrowestWidth(), std::max(kListWidth, listNarrowestWidth()));
    else
        list = std::clamp(total - (isMaximized() || isFullScreen() ? gridReadingsWidth() : kRecordWidth), kListWidth,
                          std::max(kListWidth, listFullWidth()));
    list = std::min(list, total - m_recordArea->minimumSizeHint().width());
    list = std::max(list, m_browserPanel->minimumSizeHint().width());
    if (list == m_browserPanel->width() && total - list == m_recordArea->width())
        return;
    m_sharing = true;
    m_splitter->setSizes({list, total - list});
    m_sharing = false;
}

void MainWindow::fitToScreen()
{
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect avail = s->availableGeometry();
    // The frame is not known before the first show: leave room for it.
    const QSize frame(frameGeometry().width() - width(), frameGeometry().height() - height());
    const QSize room(avail.width() - std::max(frame.width(), 0), avail.height() - std::max(frame.height(), 32));
    resize(size().boundedTo(room));
    // Moved only as far as it takes to be on the screen (from its top-left
    // corner when it is wider or taller than the screen).
    const QRect r = frameGeometry();
    const int x = std::clamp(r.left(), avail.left(), std::max(avail.left(), avail.right() + 1 - r.width()));
    const int y = std::clamp(r.top(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - r.height()));
    if (QPoint(x, y) != r.topLeft())
        move(x, y);
}

void MainWindow::restoreWindowPlace()
{
    QSettings settings(QString::fromUtf8(kUserSettingsOrganization), QString::fromUtf8(kUserSettingsApplication));
    const QByteArray saved = settings.value(QStringLiteral("mainWindow/geometry")).toByteArray();
    if (!saved.isEmpty())
        restoreGeometry(saved);
    fitToScreen();
}

} // namespace yltx
