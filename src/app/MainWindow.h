#pragma once
// The main window of the program (declared here; its parts in MainWindow*.cpp).

#include "archive/ArchiveModels.h"
#include "device/DeviceLink.h"
#include "device/PortCatalog.h"
#include "download/MdataDownload.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class QFileDialog;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class QToolButton;

namespace yltx {

class CalibrationWindow;
class GaugeBench;
class GaugeConnector;
class GaugeDownloads;
class GaugePanel;
class LiveWindow;

class ArchiveSearchBar;
class BlockDownload;
class ChartPanel;
class AppDialogs;
class AppSettings;
class CurrentArchive;
class AppIcons;
class SplashScreen;

// The main window: the toolbar, and below it the archive browser (download
// list, record grid, chart). It owns the device link and the device state.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr const char *kShortcutName = "KV3600控制";
    // The download list's and the record area's widths at the standard
    // window width (1024): the list's width when the window is narrower.
    static constexpr int kListWidth = 470;
    static constexpr int kRecordWidth = 554;
    // Told once at start-up when the archive cannot be written.
    static constexpr const char *kReadOnlyArchiveText =
        QT_TR_NOOP("数据库文件为只读，只能浏览和导出数据，不能下载或删除数据。");

    MainWindow(AppSettings &settings, CurrentArchive &archive, AppDialogs &dialogs, AppIcons &icons,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // The splash shown by the first show (created at start-up).
    void setSplash(SplashScreen *splash) { m_splash = splash; }

    // The steps of the first show.
    void firstShow();

    bool shortcutExists(const QString &fileName) const;
    void createShortcut(const QString &name);

    // Detail following: the record grid shows the readings of the list's current row.
    void showCurrentDownload();
    // Runs the list statement again; the newest download becomes current.
    void reopenList(qint64 currentId = 0);
    // Opens the archive setting names (a file or a server) in place of the
    // one in use, saves it to 数据库 and shows its list (ArchiveSwitch);
    // false, with the old archive kept and the reason told, when it cannot
    // be opened.
    bool switchArchive(const QString &setting);

    // The device link of the gauge selected in the 仪表 panel (the first
    // by default): the port, the receive path and the device state. It is
    // the bench's link of that gauge, so that no port is opened twice; the
    // real-time window and the download of one gauge work on it.
    DeviceLink &deviceLink() { return *m_link; }
    // The gauges of the list, one link each (AppSettings::gauges()).
    GaugeBench &gaugeBench() { return *m_bench; }
    GaugePanel *gaugePanel() const { return m_gaugePanel; }
    // Where the serial devices present are listed for a search of the
    // gauge (the system by default).
    void setPortLister(PortLister lister);
    // 联机: connects to the gauge on the configured port (GaugeConnector);
    // with several gauges listed, every one of them at once, one box at the
    // end naming each that did not connect.
    void connectClicked();
    // The 仪表 panel's commands: a gauge added (its port picked or typed),
    // the selected one removed or moved, more gauges found on the other
    // ports with the user's consent for each stage.
    void addGaugeClicked();
    void removeGaugeClicked(qsizetype gauge);
    void moveGaugeClicked(qsizetype from, qsizetype to);
    void findGaugesClicked();
    // 串口设定: the port settings dialog; on OK, connects there.
    void portSettingsClicked();

    // 数据下载: the block download of an ordinary gauge through its dialog, or
    // the text-record download of a signal-capable one. Returns once the
    // transfer is over; the readings are stored afterwards from the event
    // loop (downloadRunning() is true until then).
    void downloadClicked();
    // Whether a download is running or being stored (its commands are off).
    bool downloadRunning() const { return m_downloadRunning; }

    // Excel: exports the current download's readings to a spreadsheet file.
    void exportClicked();
    // 删除: deletes the current download after asking.
    void deleteClicked();
    // 数据分析: opens (or closes) the analysis below the record grid.
    void analysisClicked();
    // The analysis's 关闭.
    void chartCloseClicked();
    // The logo: the about box.
    void logoClicked();
    // 关闭: ends the program.
    void closeClicked();
    // 转换工具: the pressure converter.
    void converterClicked();
    // 实时控制: the real-time window on the connected gauge.
    void liveClicked();
    // 检定/校准: the calibration window, the connected gauge as the standard.
    void calibrationClicked();
    // 多表监测: the several-gauges window on the gauges the bench has connected.
    void multiLiveClicked();
    // The count of gauges overdue on the toolbar: the register filtered to
    // those gauges (仪表台账).
    void overdueClicked();
    // Reads the count of gauges overdue again and shows it.
    void updateOverdueCount();
    // The count shown (-1 when it could not be read).
    int overdueShown() const { return m_overdueShown; }

    // The id of the download the list shows as current; 0 when the list is empty.
    qint64 currentDownloadId() const;

    // Told when another program deleted the download this window showed.
    static constexpr const char *kDeletedElsewhereText = QT_TR_NOOP("当前选中的下载已被其他电脑删除，列表已刷新。");
    // Another program stored, deleted or added readings: the list is read
    // again, keeping the current download; if it was deleted, the user is
    // told and the newest one becomes current.
    void archiveChangedElsewhere();

    // 下载信息 of the current download (double-click or Enter on the list).
    void openDownloadDetails();
    // 导入: asks for a CSV file and imports it.
    void importClick();
    // Imports a CSV file as a new download, which becomes current; a bad line
    // is told and nothing is stored. False when nothing was imported.
    bool importCsvFile(const QString &path);
    // After a download is stored: tells which of its readings were archived
    // already and removes them if the user says so.
    void checkDuplicates(qint64 id);
    ArchiveSearchBar *searchBar() const { return m_search; }
    QTableView *downloadGrid() const { return m_downloadGrid; }

    // The download list and the current download's readings (the record grid's models).
    DownloadListModel *downloadList() const { return m_downloadList; }
    RecordTableModel *recordTable() const { return m_recordTable; }
    // The unit names a text record's unit byte indexes.
    const QStringList &pressureUnits() const { return m_pressureUnits; }

Q_SIGNALS:
    // The first show found no configuration or no archive: the program must end.
    void terminateRequested();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    QWidget *buildToolbarEnd(QWidget *toolbar);
    // The count of gauges overdue, a badge on the calibration button that opens the register.
    void buildOverdueBadge(QWidget *toolbar);
    QMenu *buildLanguageMenu(QWidget *parent);
    // Saves 语言 (empty: follow the system) for the next start, and says so.
    void chooseLanguage(const QString &setting);
    // 数据库设定: another archive, saved to 数据库 and opened at once (the old
    // one kept when the new one cannot be opened).
    void chooseArchive();
    // The window at most as large as the screen it opens on, and on it.
    void fitToScreen();
    // The size and place of the last run, kept fitting the screen.
    void restoreWindowPlace();
    // The question before deleting a download, naming it for what it is: a
    // download, an import or a live recording.
    QString deleteQuestion(const DownloadDetails &listed) const;
    // Shows the record grid's columns the current download carries.
    void showRecordColumns();
    void fitRecordColumns();
    // The download list's columns as wide as their titles and the texts of
    // the rows in sight (位置/标签 and 备注, free texts, keep theirs).
    void fitListColumns();
    // The browser's width shared between the download list and the record
    // grid (with the analysis below it) by what each shows; see the .cpp.
    void shareBrowserWidth();
    int listFullWidth() const;
    int listNarrowestWidth() const;
    int gridReadingsWidth() const;
    void buildBrowser();
    void refreshChart();
    // The chart panel's download and its details (for the report), its readings left as they are.
    void updateChartDownload();
    void reportError(const QString &text);
    // tellUser is false when a running download reports the loss itself.
    void onPortLost(bool tellUser);
    void setDeviceButtons(bool enabled);
    // False on a read-only archive: no download, no deletion.
    bool archiveWritable() const;
    // Delete, import and download follow whether the archive can be written.
    void setArchiveButtons();
    // The bench's gauges from the list, when the list changed.
    void readGaugeList();
    // The window's link becomes the selected gauge's.
    void attachLink();
    void selectGauge(qsizetype gauge);
    // Whether the selected gauge answers now (its device commands on).
    bool selectedAnswers() const;
    QWidget *buildGaugePanel(QWidget *parent);
    void connectAllGauges();
    // 数据下载 with several gauges connected: this one or all of them.
    enum class DownloadChoice
    {
        Cancel,
        ThisGauge,
        AllAtOnce,
        AllInTurn
    };
    DownloadChoice askWhichDownload();
    void downloadAllGauges(bool atOnce);
    void finishGaugeDownloads(GaugeDownloads &downloads);
    // The repeated readings of a stored download told, and removed if the user says so.
    bool dropRepeated(qint64 id, const DuplicateReport &report);
    void startMdataDownload();
    void finishMdataDownload(MdataDownload::Outcome outcome);
    void finishBlockDownload(BlockDownload *download);
    void setDownloadRunning(bool running);
    // The one place the end of a stored download is told: "下载完成：N 条记录"
    // and, one per line, what was left out.
    // The end of a download that stored: the count, each record left out,
    // and what the user can do about them.
    void reportDownloadFinished(int stored, const QList<LeftOutRecord> &leftOut, const QString &advice = {});
    static QString leftOutPart(const QList<LeftOutRecord> &leftOut);
    static constexpr int kLeftOutLinesShown = 20;

    AppSettings &m_settings;
    CurrentArchive &m_current;
    AppDialogs &m_dialogs;
    AppIcons &m_icons;
    QPointer<SplashScreen> m_splash;
    bool m_shown = false;
    bool m_refreshing = false;           // archiveChangedElsewhere is running (it may show a box)
    qint64 m_unreadable = 0;             // the download whose readings could not be read, told once per list
    bool m_refreshAfterDownload = false; // a change came in while a download ran
    GaugeBench *m_bench = nullptr;
    DeviceLink *m_link = nullptr; // the selected gauge's link of m_bench
    QList<QMetaObject::Connection> m_linkConnections;
    GaugePanel *m_gaugePanel = nullptr;
    PortLister m_lister = systemPortLister();
    GaugeConnector *m_connector = nullptr;
    MdataDownload *m_mdata = nullptr;
    bool m_downloadRunning = false;
    bool m_deviceButtonsBefore = false;
    QPointer<LiveWindow> m_live;               // the real-time window while it is open
    QPointer<CalibrationWindow> m_calibration; // the calibration window while it is open
    int m_overdueShown = 0;

    DownloadListModel *m_downloadList = nullptr;
    RecordTableModel *m_recordTable = nullptr;
    QStringList m_pressureUnits;

    QPushButton *m_connectButton = nullptr;
    QPushButton *m_liveButton = nullptr;
    QPushButton *m_calibrationButton = nullptr;
    QPushButton *m_multiLiveButton = nullptr;
    QPushButton *m_overdueBadge = nullptr;
    QPushButton *m_downloadButton = nullptr;
    QPushButton *m_portButton = nullptr;
    QPushButton *m_analysisButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_converterButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_logo = nullptr;

    QSplitter *m_splitter = nullptr;
    QFrame *m_browserPanel = nullptr;
    QTableView *m_downloadGrid = nullptr;
    ArchiveSearchBar *m_search = nullptr;
    QPushButton *m_importButton = nullptr;
    // 语言: the interface language, saved in sysfile.ini for the next start.
    QToolButton *m_languageButton = nullptr;
    QToolButton *m_archiveButton = nullptr;
    QTableView *m_recordGrid = nullptr;
    QWidget *m_recordArea = nullptr;
    QSplitter *m_recordSplitter = nullptr;
    QFileDialog *m_exportDialog = nullptr;

    ChartPanel *m_chart = nullptr;
    // The list's width the user dragged the splitter to, without and with
    // the analysis open, and the browser's width then: kept while the
    // browser keeps that width (otherwise the width is shared by its rule).
    struct DraggedSplit
    {
        int list = -1;
        int total = -1;
    };
    DraggedSplit m_dragged[2];
    bool m_sharing = false;           // shareBrowserWidth is setting the splitter
    bool m_listColumnsFitted = false; // fitted to the first rows the list had
};

} // namespace yltx
