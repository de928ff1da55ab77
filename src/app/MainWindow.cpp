// The main window: its commands, the download list and the record grid
// kept current, and what it tells the user of the archive and the gauge.
#include "app/MainWindow.h"

#include "app/AboutBox.h"
#include "app/DesktopShortcut.h"
#include "app/GaugeConnector.h"
#include "app/SplashScreen.h"
#include "archive/CurrentArchive.h"
#include "archive/PressureUnits.h"
#include "base/Version.h"
#include "config/AppSettings.h"
#include "config/FileFolders.h"
#include "device/GaugeBench.h"
#include "device/Protocol.h"
#include "ui/AppDialogs.h"
#include "ui/ArchiveSearchBar.h"
#include "ui/ChartPanel.h"
#include "ui/Fonts.h"
#include "ui/GridExport.h"
#include "windows/CalibrationWindow.h"
#include "windows/GaugePanel.h"
#include "windows/LiveWindow.h"
#include "windows/PortSettingsDialog.h"
#include "windows/PressureConverter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace yltx {

MainWindow::MainWindow(AppSettings &settings, CurrentArchive &archive, AppDialogs &dialogs, AppIcons &icons,
                       QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_current(archive), m_dialogs(dialogs), m_icons(icons)
{
    setObjectName(QStringLiteral("fmain"));
    setWindowTitle(tr(kAppTitle));
    setFont(songti(12));
    // The standard size, wider where the screen has room: the analysis then
    // gets its chart beside the statistics without the list giving up all.
    int width = 1024;
    if (QScreen *s = QGuiApplication::primaryScreen())
        width = std::clamp(s->availableGeometry().width() - 40, width, 1280);
    resize(width, 700);

    m_downloadList = new DownloadListModel(this);
    m_downloadList->setObjectName(QStringLiteral("q_show"));
    m_recordTable = new RecordTableModel(this);
    m_recordTable->setObjectName(QStringLiteral("q_sub"));

    // The gauges of the list, one link each; the window's link is the
    // selected gauge's (attachLink), the first until another is chosen.
    m_bench = new GaugeBench(this);
    m_bench->setObjectName(QStringLiteral("gaugeBench"));
    readGaugeList();
    connect(&m_settings, &AppSettings::gaugesChanged, this, &MainWindow::readGaugeList);

    // 联机: the configured port, and the other ports when the user agrees.
    // The link is asked anew each time: a port the search saves reads the
    // list again.
    m_connector =
        new GaugeConnector([this]() -> DeviceLink & { return m_bench->link(0); }, m_settings, m_dialogs, this);
    connect(m_connector, &GaugeConnector::gaugeAnswered, this, [this](bool answered) {
        setDeviceButtons(answered);
        if (m_gaugePanel)
            m_gaugePanel->refreshRow(0);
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

void MainWindow::closeEvent(QCloseEvent *e)
{
    // Size and place are kept for the next start (not the program's
    // configuration: they belong to the user and the screen).
    if (m_shown && m_current.isOpen()) {
        QSettings settings(QString::fromUtf8(kUserSettingsOrganization), QString::fromUtf8(kUserSettingsApplication));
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
    if (!m_current.isOpen()) {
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
    connect(&m_current, &CurrentArchive::changedElsewhere, this, &MainWindow::archiveChangedElsewhere,
            Qt::UniqueConnection);
    // Calibrations stored elsewhere, or another archive, may change the count of gauges overdue.
    connect(&m_current, &CurrentArchive::changedElsewhere, this, &MainWindow::updateOverdueCount, Qt::UniqueConnection);
    connect(&m_current, &CurrentArchive::opened, this, &MainWindow::updateOverdueCount, Qt::UniqueConnection);
    updateOverdueCount();
    m_current.startWatching();
    m_pressureUnits = pressureUnitNames();
    setArchiveButtons();
    if (!archiveWritable())
        m_dialogs.infoBox(tr(kReadOnlyArchiveText));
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
    return !m_current.archive().isReadOnly();
}

void MainWindow::chooseLanguage(const QString &setting)
{
    if (setting == m_settings.language())
        return;
    if (!m_settings.writeLanguage(setting)) {
        m_dialogs.infoBox(tr("无法保存语言设置：配置文件不能写入。"));
        return;
    }
    m_dialogs.infoBox(tr("语言设置已保存，重新启动程序后生效。"));
}

void MainWindow::setPortLister(PortLister lister)
{
    m_lister = lister;
    m_bench->setPortLister(lister);
    m_connector->setPortLister(std::move(lister));
    // The panel names adapters by the serial numbers the lister gives.
    m_gaugePanel->reload();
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
    m_search->setModels(m_current.archive().models());
    m_downloadList->reload(m_current.archive(), &error);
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
    m_downloadList->reload(m_current.archive(), &error);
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
            !m_recordTable->load(m_current.archive(), current, &error))
            reportError(error);
        return;
    }
    if (m_downloadList->rowCount() > 0)
        m_downloadGrid->setCurrentIndex(m_downloadList->index(0, 0));
    showCurrentDownload();
    // It may only have left the search's results (its fields were edited
    // elsewhere): told only when it is gone.
    if (current != 0 && !m_current.archive().hasDownload(current))
        m_dialogs.infoBox(tr(kDeletedElsewhereText));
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
    if (!m_recordTable->load(m_current.archive(), id, &error)) {
        m_unreadable = id;
        reportError(error);
    }
}

void MainWindow::setDeviceButtons(bool enabled)
{
    // A download needs an archive it can store into.
    m_downloadButton->setEnabled(enabled && archiveWritable());
    m_liveButton->setEnabled(enabled);
    m_calibrationButton->setEnabled(enabled);
}

void MainWindow::connectClicked()
{
    if (m_bench->count() > 1) {
        connectAllGauges();
        return;
    }
    m_link->setSignalModel(false);
    m_connector->connectGauge();
}

void MainWindow::portSettingsClicked()
{
    PortSettingsDialog dialog(m_settings, this);
    if (m_link->isPortOpen())
        dialog.setPortInUse(m_link->portName());
    if (dialog.exec() == QDialog::Accepted)
        m_connector->connectGauge();
}

void MainWindow::onPortLost(bool tellUser)
{
    // The port is closed already; what is stored stays as it is.
    setDeviceButtons(false);
    if (tellUser)
        m_dialogs.infoBox(tr("与仪表的连接已断开（串口不可用），请检查连接后重新联机。"));
}

void MainWindow::exportClicked()
{
    // The columns of the download as yltx-cli export writes them, whatever the grid hides.
    QList<ModelColumn> columns;
    for (int c : m_recordTable->exportColumns())
        columns.append({c, RecordTableModel::kColumnWidths[c]});
    // The file is named for the gauge and the download's time.
    QString suggested;
    if (const int row = m_downloadList->rowOfId(m_recordTable->downloadId()); row >= 0 && m_recordTable->isOpen())
        suggested = FileFolders::downloadFileStem(
            m_recordTable->gaugeModel(), DownloadListModel::listTime(m_downloadList->rows().at(row).downloadedAt));
    GridExport::exportModel(m_dialogs, *m_recordTable, columns, m_exportDialog, suggested);
}

void MainWindow::deleteClicked()
{
    if (!archiveWritable())
        return; // the button stays off; nothing to delete from a read-only archive
    if (m_downloadList->rowCount() == 0) {
        m_dialogs.infoBox(tr("没有数据可以删除！"));
        return;
    }
    const QModelIndex cur = m_downloadGrid->currentIndex();
    const int row = cur.isValid() ? cur.row() : 0;
    const DownloadDetails download = m_downloadList->rows().at(row);
    if (!m_dialogs.confirmBox(deleteQuestion(download)))
        return;
    QString error;
    if (!m_current.archive().deleteDownload(download.id, &error)) {
        reportError(error);
        return;
    }
    // The row after the deleted one becomes current (or the new last row).
    QString listError;
    m_downloadList->reload(m_current.archive(), &listError);
    if (m_downloadList->rowCount() > 0)
        m_downloadGrid->setCurrentIndex(m_downloadList->index(std::min(row, m_downloadList->rowCount() - 1), 0));
    showCurrentDownload();
    m_dialogs.infoBox(tr("删除成功！"));
}

QString MainWindow::deleteQuestion(const DownloadDetails &listed) const
{
    // The list does not carry the kind: asked of the archive (an older one knows none).
    DownloadDetails d;
    const DownloadKind kind = m_current.archive().details(listed.id, &d) ? d.source.kind : DownloadKind::Unknown;
    const QString when = Archive::toDbText(listed.downloadedAt);
    switch (kind) {
    case DownloadKind::Import:
        return tr("确定要删除 %1 导入的所有记录吗？").arg(when);
    case DownloadKind::Live:
        return tr("确定要删除 %1 开始的实时记录吗？").arg(when);
    case DownloadKind::Block:
    case DownloadKind::TextRecord:
    case DownloadKind::Unknown:
        break;
    }
    return tr("确定要删除 %1 下载的所有记录吗？").arg(when);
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
    // Once the record area has laid itself out with the analysis or without.
    QMetaObject::invokeMethod(this, &MainWindow::shareBrowserWidth, Qt::QueuedConnection);
}

void MainWindow::chartCloseClicked()
{
    m_chart->hide();
    QMetaObject::invokeMethod(this, &MainWindow::shareBrowserWidth, Qt::QueuedConnection);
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
    LiveWindow live(m_settings, m_current, m_dialogs, *m_link, m_icons, this);
    m_live = &live;
    live.exec();
    m_live = nullptr;
    // The window may have got a lost gauge back.
    if (selectedAnswers())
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
    m_chart->setDownload(id, when, id != 0 ? reportDetailsOf(m_current.archive(), id) : ReportDetails{});
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_recordGrid && watched == m_recordGrid->viewport() && event->type() == QEvent::Resize)
        fitRecordColumns();
    if (watched == m_splitter && event->type() == QEvent::Resize)
        shareBrowserWidth();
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
