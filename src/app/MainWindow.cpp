#include "app/MainWindow.h"
#include "ui/ChartPanel.h"

#include "app/AboutBox.h"
#include "app/DesktopShortcut.h"
#include "app/SplashScreen.h"
#include "archive/PressureUnits.h"
#include "base/Language.h"
#include "base/Version.h"
#include "config/AppConfig.h"
#include "device/Connection.h"
#include "device/GaugeFinder.h"
#include "device/PortProblem.h"
#include "device/Protocol.h"
#include "ui/AppIcons.h"
#include "ui/ArchiveSearchBar.h"
#include "ui/ExportDialog.h"
#include "ui/Fonts.h"
#include "ui/NumberColumns.h"
#include "ui/Tdm.h"
#include "windows/ArchiveSettings.h"
#include "windows/LiveWindow.h"
#include "windows/PortSettingsDialog.h"
#include "windows/PressureConverter.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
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

MainWindow::MainWindow(Tdm &dm, AppIcons &icons, QWidget *parent) : QMainWindow(parent), m_dm(dm), m_icons(icons)
{
    setObjectName(QStringLiteral("fmain"));
    setWindowTitle(tr(kAppTitle));
    setFont(songti(12));
    resize(1024, 700);

    m_downloadList = new DownloadListModel(this);
    m_downloadList->setObjectName(QStringLiteral("q_show"));
    m_recordTable = new RecordTableModel(this);
    m_recordTable->setObjectName(QStringLiteral("q_sub"));

    m_link = new DeviceLink(this);
    connect(m_link, &DeviceLink::rangeTitleChanged, this, &QWidget::setWindowTitle);
    // Queued: the user is told from the event loop, not from inside the port's notification.
    // Whether a download was running is decided when the loss happens; the
    // notice itself waits until the serial error handling has returned.
    connect(m_link, &DeviceLink::portLost, this, [this] {
        // A running download reports the loss itself; the real-time window,
        // while it reads continuously or records, gets the gauge back itself.
        const bool tellUser = !m_downloadRunning && !(m_live && m_live->keepsConnection());
        QMetaObject::invokeMethod(
            this, [this, tellUser] { onPortLost(tellUser); }, Qt::QueuedConnection);
    });

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);
    buildToolbar();
    buildBrowser();

    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    restoreWindowPlace();
}

MainWindow::~MainWindow() = default;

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
    button(m_downloadButton, "RzBitBtn5", QT_TR_NOOP("数据下载"), AppIcons::kDownload,
           QT_TR_NOOP("把仪表中存储的数据下载到数据库（联机后可用）"));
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
    row->addStretch(1);

    // The device buttons wait for a gauge to answer.
    m_liveButton->setEnabled(false);
    m_downloadButton->setEnabled(false);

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
    auto *languageMenu = new QMenu(m_languageButton);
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
        const QString current = m_dm.languageSetting();
        for (QAction *a : languageMenu->actions())
            a->setChecked(a->data().toString() == current);
    });
    m_languageButton->setMenu(languageMenu);
    rightRow->addWidget(m_languageButton);
    m_closeButton = new QPushButton(m_icons.icon(AppIcons::kExit), tr("关闭"), right);
    m_closeButton->setObjectName(QStringLiteral("RzBitBtn3"));
    m_closeButton->setFont(songti(16, true));
    m_closeButton->setMinimumHeight(34);
    m_closeButton->setToolTip(tr("退出程序"));
    rightRow->addWidget(m_closeButton);
    row->addWidget(right);

    m_exportDialog = createExportDialog(this);
    connect(m_connectButton, &QPushButton::clicked, this, &MainWindow::connectClicked);
    connect(m_portButton, &QPushButton::clicked, this, &MainWindow::portSettingsClicked);
    connect(m_downloadButton, &QPushButton::clicked, this, &MainWindow::downloadClicked);
    connect(m_exportButton, &QPushButton::clicked, this, &MainWindow::exportClicked);
    connect(m_converterButton, &QPushButton::clicked, this, &MainWindow::converterClicked);
    connect(m_liveButton, &QPushButton::clicked, this, &MainWindow::liveClicked);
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
    key(QKeySequence(Qt::CTRL | Qt::Key_E), this, Qt::WindowShortcut, clickIfEnabled(m_exportButton));
    key(QKeySequence(Qt::Key_F1), this, Qt::WindowShortcut, [this] { logoClicked(); });

    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(toolbar);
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
    m_downloadGrid->setColumnWidth(DownloadListModel::ColXzsj, 150);
    m_downloadGrid->setColumnWidth(DownloadListModel::ColSl, 60);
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
    new NumberColumns(m_recordGrid, {RecordTableModel::ColYl, RecordTableModel::ColDxh, RecordTableModel::ColWd});
    // The columns share the grid's width (see fitRecordColumns).
    m_recordGrid->viewport()->installEventFilter(this);
    // The record grid above, the analysis below it (hidden until asked for),
    // sharing the right side through a splitter.
    m_recordSplitter = new QSplitter(Qt::Vertical, m_recordArea);
    m_recordSplitter->setObjectName(QStringLiteral("recordSplitter"));
    m_recordSplitter->setChildrenCollapsible(false);
    m_recordSplitter->addWidget(m_recordGrid);
    m_chart = new ChartPanel(m_recordSplitter);
    m_chart->setPresetFile(&m_dm.ini);
    m_recordSplitter->addWidget(m_chart);
    m_recordSplitter->setStretchFactor(0, 1);
    m_recordSplitter->setStretchFactor(1, 3);
    m_chart->hide();
    rightLayout->addWidget(m_recordSplitter);

    m_splitter->addWidget(m_browserPanel);
    m_splitter->addWidget(m_recordArea);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({470, 554});
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(m_splitter, 1);

    connect(m_chart, &ChartPanel::closeRequested, this, &MainWindow::chartCloseClicked);

    connect(m_recordTable, &QAbstractItemModel::modelReset, this, &MainWindow::refreshChart);
    connect(m_recordTable, &QAbstractItemModel::rowsInserted, this, &MainWindow::refreshChart);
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
    QSettings settings(QStringLiteral("yltx"), QStringLiteral("yltx"));
    const QByteArray saved = settings.value(QStringLiteral("mainWindow/geometry")).toByteArray();
    if (!saved.isEmpty())
        restoreGeometry(saved);
    fitToScreen();
}

void MainWindow::closeEvent(QCloseEvent *e)
{
    // Size and place are kept for the next start (not the program's
    // configuration: they belong to the user and the screen).
    if (m_shown && m_dm.archiveOpen) {
        QSettings settings(QStringLiteral("yltx"), QStringLiteral("yltx"));
        settings.setValue(QStringLiteral("mainWindow/geometry"), saveGeometry());
    }
    QMainWindow::closeEvent(e);
}

void MainWindow::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        firstShow();
    }
}

void MainWindow::reportError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, tr(kAppTitle), text, QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("errorReport"));
    box.addButton(tr("确定"), QMessageBox::AcceptRole);
    box.exec();
}

void MainWindow::firstShow()
{
    if (!m_dm.archiveOpen) {
        Q_EMIT terminateRequested();
        return;
    }
    const QString shortcut = QString::fromUtf8(kShortcutName);
    try {
        if (!shortcutExists(shortcut + DesktopShortcut::extension()))
            createShortcut(shortcut);
    } catch (const std::exception &ex) {
        reportError(QString::fromUtf8(ex.what()));
    }
    if (m_splash)
        m_splash->exec();
    reopenList();
    // Other computers (or another program here) store and delete too.
    connect(&m_watcher, &ArchiveWatcher::changed, this, &MainWindow::archiveChangedElsewhere, Qt::UniqueConnection);
    m_watcher.start(m_dm.archive);
    m_pressureUnits = pressureUnitNames();
    setArchiveButtons();
    if (!archiveWritable())
        m_dm.infoBox(tr(kReadOnlyArchiveText));
}

void MainWindow::setArchiveButtons()
{
    const bool writable = archiveWritable();
    m_deleteButton->setEnabled(writable);
    m_importButton->setEnabled(writable);
    // Download stays with the gauge's answer (live is on while one answers).
    m_downloadButton->setEnabled(m_liveButton->isEnabled() && writable);
}

bool MainWindow::archiveWritable() const
{
    return !m_dm.archive.isReadOnly();
}

void MainWindow::chooseLanguage(const QString &setting)
{
    if (setting == m_dm.languageSetting())
        return;
    if (!m_dm.writeLanguage(setting)) {
        m_dm.infoBox(tr("无法保存语言设置：配置文件不能写入。"));
        return;
    }
    m_dm.infoBox(tr("语言设置已保存，重新启动程序后生效。"));
}

void MainWindow::chooseArchive()
{
    const QString current = AppConfig::read(m_dm.ini).database;
    ArchiveSettings dialog(current, m_dm.ini.fileName(), this);
    if (dialog.exec() != QDialog::Accepted || dialog.setting() == current.trimmed())
        return;
    switchArchive(dialog.setting());
}

bool MainWindow::switchArchive(const QString &setting)
{
    const QString path = AppConfig::resolveDatabase(setting, m_dm.ini.fileName());
    const QString oldPath = m_dm.archive.path();
    m_watcher.stop();
    QString why;
    if (!m_dm.archive.open(path, &why, Archive::OpenMode::Browse)) {
        // The archive in use stays in use.
        QString again;
        m_dm.archive.open(oldPath, &again, Archive::OpenMode::Browse);
        m_watcher.start(m_dm.archive);
        m_dm.infoBox(tr("无法打开该数据库，仍使用原来的数据库。"), why);
        return false;
    }
    if (!AppConfig::writeDatabase(m_dm.ini, setting))
        m_dm.infoBox(tr("数据库已打开，但配置文件不能写入：下次启动仍使用原来的数据库。"));
    if (m_dm.archive.upgrade().happened())
        m_dm.infoBox(m_dm.archive.upgrade().message());
    reopenList();
    m_watcher.start(m_dm.archive);
    setArchiveButtons();
    if (!archiveWritable())
        m_dm.infoBox(tr(kReadOnlyArchiveText));
    return true;
}

bool MainWindow::shortcutExists(const QString &fileName) const
{
    return DesktopShortcut::exists(DesktopShortcut::desktopDir(), fileName);
}

void MainWindow::createShortcut(const QString &name)
{
    DesktopShortcut::create(DesktopShortcut::desktopDir(), name, QCoreApplication::applicationFilePath(),
                            tr(kAppTitle));
}

qint64 MainWindow::currentDownloadId() const
{
    const QModelIndex cur = m_downloadGrid->currentIndex();
    if (!cur.isValid() || cur.row() >= m_downloadList->rowCount())
        return 0;
    return m_downloadList->rows().at(cur.row()).id;
}

void MainWindow::reopenList(qint64 currentId)
{
    m_unreadable = 0; // a new list tries every download again
    QString error;
    m_search->setModels(m_dm.archive.models());
    m_downloadList->reload(m_dm.archive, &error);
    int row = currentId ? m_downloadList->rowOfId(currentId) : 0;
    if (row < 0)
        row = 0;
    if (m_downloadList->rowCount() > 0)
        m_downloadGrid->setCurrentIndex(m_downloadList->index(row, 0));
    // A reset leaves no current row behind, so follow explicitly.
    showCurrentDownload();
    if (!error.isEmpty())
        reportError(error);
}

void MainWindow::archiveChangedElsewhere()
{
    // A running download reopens the list itself when it ends.
    if (m_downloadRunning) {
        m_refreshAfterDownload = true;
        return;
    }
    if (m_refreshing)
        return;
    m_refreshing = true;
    const auto done = qScopeGuard([this] { m_refreshing = false; });
    const qint64 current = currentDownloadId();
    const qint64 shownReadings = m_recordTable->isOpen() ? m_recordTable->rowCount() : -1;
    QString error;
    m_downloadList->reload(m_dm.archive, &error);
    if (!error.isEmpty()) {
        // The server may be gone for a moment; the next change tries again.
        statusBar()->showMessage(error, 10000);
        return;
    }
    const int row = current ? m_downloadList->rowOfId(current) : -1;
    if (row >= 0) {
        m_downloadGrid->setCurrentIndex(m_downloadList->index(row, 0));
        // Readings added to it elsewhere (a live recording) show too.
        if (m_downloadList->rows().at(row).readings != shownReadings &&
            !m_recordTable->load(m_dm.archive, current, &error))
            reportError(error);
        return;
    }
    if (m_downloadList->rowCount() > 0)
        m_downloadGrid->setCurrentIndex(m_downloadList->index(0, 0));
    showCurrentDownload();
    // It may only have left the search's results (its fields were edited
    // elsewhere): told only when it is gone.
    if (current != 0 && !m_dm.archive.hasDownload(current))
        m_dm.infoBox(QString::fromUtf8(kDeletedElsewhereText));
}

void MainWindow::showCurrentDownload()
{
    if (m_downloadList->rowCount() == 0) {
        m_recordTable->close();
        return;
    }
    const qint64 id = currentDownloadId();
    if (m_recordTable->isOpen() && m_recordTable->downloadId() == id && id != 0)
        return;
    // Its readings could not be read just now: the grid stays empty, and
    // the reason is not told twice for the same row.
    if (id != 0 && id == m_unreadable && m_recordTable->downloadId() == id)
        return;
    QString error;
    if (!m_recordTable->load(m_dm.archive, id, &error)) {
        m_unreadable = id;
        reportError(error);
    }
}

void MainWindow::setDeviceButtons(bool enabled)
{
    // A download needs an archive it can store into.
    m_downloadButton->setEnabled(enabled && archiveWritable());
    m_liveButton->setEnabled(enabled);
}

QString MainWindow::noAnswerText(const QString &port)
{
    return tr("仪表无应答（端口 %1）：请检查连接线、仪表电源和串口设定。").arg(port);
}

QString MainWindow::portErrorText(const QString &port, const QString &systemReason)
{
    QString advice;
    switch (diagnosePort(port)) {
    case PortProblem::NotFound:
        advice = tr("找不到该设备（%1）。请插好连接线，或在“串口设定”中选择存在的端口。");
        break;
    case PortProblem::NoPermission:
#ifdef Q_OS_LINUX
        advice = tr("没有读写该端口的权限（%1）。请把当前用户加入 dialout 组"
                    "（sudo usermod -aG dialout 用户名），重新登录后再试。");
#else
        advice = tr("没有读写该端口的权限（%1）。");
#endif
        break;
    case PortProblem::Busy:
        advice = tr("端口正被其他程序使用（%1）。请关闭该程序后再试。");
        break;
    case PortProblem::Unknown:
        advice = QStringLiteral("%1");
        break;
    }
    return tr("端口号错误，请重新设置\n端口 %1：").arg(port) + advice.arg(systemReason);
}

void MainWindow::connectGauge()
{
    Connection connection(*m_link);
    QString why;
    Connection::Result result = Connection::Result::NoAnswer;
    {
        // The attempt waits for the gauge's reply; show that it runs.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        result = connection.identify(m_dm.portNumber, m_dm.portPath, &why);
    }
    // The port as configured, the way the system names it.
    const QString port = m_link->portName();
    QString reason;
    switch (result) {
    case Connection::Result::Connected:
        m_dm.infoBox(tr("联机成功，机器编号：") + m_link->state().modelCode);
        connection.decideKind();
        setDeviceButtons(true);
        // The range reply sets the title, scale and format whenever it comes.
        connection.requestRange();
        return;
    case Connection::Result::NoAnswer:
        reason = noAnswerText(port);
        break;
    case Connection::Result::EchoOnly:
        reason = Connection::echoOnlyText(port);
        break;
    case Connection::Result::PortError:
        reason = portErrorText(port, why);
        break;
    }
    setDeviceButtons(false);
    if (!findGaugeElsewhere(reason))
        m_dm.infoBox(reason);
}

QString MainWindow::portListText(const QStringList &ports, const QList<PortEntry> &present)
{
    QStringList lines;
    for (const QString &name : ports) {
        QString line = QStringLiteral("  ") + name;
        for (const PortEntry &e : present) {
            if (e.name != name)
                continue;
            const QString kind = e.usb ? tr("USB 适配器") : e.bluetooth ? tr("蓝牙") : tr("电脑自带串口");
            line += e.description.isEmpty() ? tr("（%1）").arg(kind) : tr("（%1：%2）").arg(kind, e.description);
            break;
        }
        lines << line;
    }
    return lines.join(u'\n');
}

bool MainWindow::askToSearch(const QString &text, const QString &searchButton)
{
    QMessageBox box(QMessageBox::Question, tr("注意"), text, QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("findGaugeQuestion"));
    QPushButton *search = box.addButton(searchButton, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(tr("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(search);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == search;
}

QString MainWindow::probePorts(const QStringList &ports, QString *model, QStringList *notes)
{
    GaugeFinder finder;
    QString port;
    QEventLoop loop;
    connect(&finder, &GaugeFinder::passedOver, &loop, [notes](const QString &p, GaugeFinder::PassedOver why) {
        if (why == GaugeFinder::PassedOver::NotOpened)
            *notes << tr("%1 无法打开（不存在或正被其他程序使用），未向其发送任何内容").arg(p);
        else if (why == GaugeFinder::PassedOver::EchoOnly)
            *notes << Connection::echoOnlyText(p);
    });
    connect(&finder, &GaugeFinder::found, &loop, [&](const QString &p, const QString &m) {
        port = p;
        *model = m;
        loop.quit();
    });
    connect(&finder, &GaugeFinder::notFound, &loop, &QEventLoop::quit);
    m_dm.showWait();
    finder.find(ports);
    if (finder.isRunning())
        loop.exec();
    m_dm.hideWait();
    return port;
}

bool MainWindow::findGaugeElsewhere(const QString &reason)
{
    if (m_finding)
        return false; // the connect that follows a find does not search again
    const QString configured = protocol::portName(m_dm.portNumber, m_dm.portPath);
    const QList<PortEntry> present = m_portLister();
    const PortSearchPlan plan = planPortSearch(present, configured, m_dm.portSerial);
    if (plan.isEmpty())
        return false;

    QString port;
    QString model;
    QStringList notes;
    // The remembered adapter is the configured one under another name: asked
    // as the configured port is, without a question.
    if (!plan.remembered.isEmpty())
        port = probePorts({plan.remembered}, &model, &notes);
    // Nothing is written to any other port before the user says so: the
    // adapters first, the computer's own ports only on a second question.
    bool searched = false;
    if (port.isEmpty() && !plan.adapters.isEmpty()) {
        const QString question = reason + u'\n' + u'\n' + tr("可以在其他串口上查找仪表，将向以下串口发送询问：") +
                                 u'\n' + portListText(plan.adapters, present);
        if (!askToSearch(question, tr("在其他串口上查找仪表")))
            return true; // the user has been told why; nothing was sent
        searched = true;
        port = probePorts(plan.adapters, &model, &notes);
    }
    if (port.isEmpty() && !plan.builtIn.isEmpty()) {
        const QString first = searched ? tr("USB 和蓝牙串口上都没有找到仪表。") : reason;
        const QString question = first + u'\n' + u'\n' + tr("是否也在电脑自带的串口上查找？将向以下串口发送询问：") +
                                 u'\n' + portListText(plan.builtIn, present);
        if (!askToSearch(question, tr("查找电脑自带的串口"))) {
            if (!notes.isEmpty())
                m_dm.infoBox(notes.join(u'\n'));
            return true;
        }
        searched = true;
        port = probePorts(plan.builtIn, &model, &notes);
    }
    if (port.isEmpty()) {
        if (!searched && notes.isEmpty())
            return false; // only the remembered adapter was asked: the reason stands
        QString text = searched ? tr("其他串口上也没有找到仪表。") : reason;
        if (!notes.isEmpty())
            text += u'\n' + notes.join(u'\n');
        m_dm.infoBox(text);
        return true;
    }

    const QString serial = serialNumberOfPort(present, port);
    const bool sameAdapter = !serial.isEmpty() && serial == m_dm.portSerial;
    if (!sameAdapter && !m_dm.confirmBox(tr("在 %1 上找到仪表 %2，是否使用此端口？").arg(port, model)))
        return true; // the user has been told of the gauge; no second box
    if (!m_dm.writePort(m_dm.portNumber, port, serial)) {
        m_dm.infoBox(tr("无法保存串口设置，本次仍使用 %1。").arg(port));
        m_dm.portPath = port;
    }
    m_finding = true;
    const auto done = qScopeGuard([this] { m_finding = false; });
    connectGauge();
    return true;
}

void MainWindow::connectClicked()
{
    m_link->setSignalModel(false);
    connectGauge();
    const bool signal = m_link->state().signalModel;
    m_recordGrid->setColumnHidden(RecordTableModel::ColDxh, !signal);
    m_recordGrid->setColumnHidden(RecordTableModel::ColDw1, !signal);
    fitRecordColumns();
}

void MainWindow::portSettingsClicked()
{
    PortSettingsDialog dialog(m_dm, this);
    if (dialog.exec() == QDialog::Accepted)
        connectGauge();
}

void MainWindow::onPortLost(bool tellUser)
{
    // The port is closed already; what is stored stays as it is.
    setDeviceButtons(false);
    if (tellUser)
        m_dm.infoBox(tr("与仪表的连接已断开（串口不可用），请检查连接后重新联机。"));
}

void MainWindow::exportClicked()
{
    // The columns of the download as yltx-cli export writes them, whatever the grid hides.
    QList<ModelColumn> columns;
    for (int c : m_recordTable->exportColumns())
        columns.append({c, RecordTableModel::kColumnWidths[c]});
    m_dm.exportModel(*m_recordTable, columns, m_exportDialog);
}

void MainWindow::deleteClicked()
{
    if (!archiveWritable())
        return; // the button stays off; nothing to delete from a read-only archive
    if (m_downloadList->rowCount() == 0) {
        m_dm.infoBox(tr("没有数据可以删除！"));
        return;
    }
    const QModelIndex cur = m_downloadGrid->currentIndex();
    const int row = cur.isValid() ? cur.row() : 0;
    const DownloadDetails download = m_downloadList->rows().at(row);
    const QString when = Archive::toDbText(download.downloadedAt);
    if (!m_dm.confirmBox(tr("确定要删除 ") + when + tr(" 导出的所有记录吗？")))
        return;
    QString error;
    if (!m_dm.archive.deleteDownload(download.id, &error)) {
        reportError(error);
        return;
    }
    // The row after the deleted one becomes current (or the new last row).
    QString listError;
    m_downloadList->reload(m_dm.archive, &listError);
    if (m_downloadList->rowCount() > 0)
        m_downloadGrid->setCurrentIndex(m_downloadList->index(std::min(row, m_downloadList->rowCount() - 1), 0));
    showCurrentDownload();
    m_dm.infoBox(tr("删除成功！"));
}

void MainWindow::analysisClicked()
{
    m_chart->setVisible(!m_chart->isVisible());
    if (m_chart->isVisible()) {
        // The grid keeps a quarter of the height, the chart the rest.
        const int h = m_recordSplitter->height();
        m_recordSplitter->setSizes({h / 4, h - h / 4});
        refreshChart();
    }
}

void MainWindow::chartCloseClicked()
{
    m_chart->hide();
}

void MainWindow::logoClicked()
{
    AboutBox about(m_icons, this);
    about.exec();
}

void MainWindow::converterClicked()
{
    // A new converter each time: nothing typed survives its closing.
    PressureConverter converter(this);
    converter.exec();
}

void MainWindow::liveClicked()
{
    // A new real-time window each time, freed when it closes: nothing of it
    // survives.
    LiveWindow live(m_dm, *m_link, m_icons, this);
    m_live = &live;
    live.exec();
    m_live = nullptr;
    // The window may have got a lost gauge back.
    if (m_link->isPortOpen() && !protocol::stripControl(m_link->state().modelCode).isEmpty())
        setDeviceButtons(true);
    // A recording made in the window is a download like any other.
    if (live.recordingId() != 0)
        reopenList(live.recordingId());
}

void MainWindow::closeClicked()
{
    close();
}

void MainWindow::refreshChart()
{
    if (!m_chart->isVisible())
        return;
    updateChartDownload();
    m_chart->setReadings(m_recordTable->rows());
}

void MainWindow::updateChartDownload()
{
    const qint64 id = m_recordTable->isOpen() ? m_recordTable->downloadId() : 0;
    QDateTime when;
    if (const int row = m_downloadList->rowOfId(id); row >= 0)
        when = m_downloadList->rows().at(row).downloadedAt;
    // The report names the gauge, its range, site, operator and note as the archive knows them.
    m_chart->setDownload(id, when, id != 0 ? reportDetailsOf(m_dm.archive, id) : ReportDetails{});
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_recordGrid && watched == m_recordGrid->viewport() && event->type() == QEvent::Resize)
        fitRecordColumns();
    if (watched == m_downloadGrid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Delete)) {
        if (m_deleteButton->isEnabled())
            m_deleteButton->click();
        return true;
    }
    if (watched == m_logo && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (m_logo->rect().contains(me->position().toPoint()))
            logoClicked();
        return true;
    }
    if (watched == m_downloadGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openDownloadDetails();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace yltx
