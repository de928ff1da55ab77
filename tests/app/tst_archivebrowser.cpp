// The main window as a records browser: the list's columns and their sort,
// the search above it, the details dialog with its history, and importing a
// CSV file.
#include "../localzone.h"
#include "../ui/appparts.h"
#include "../windowtest.h"

#include "../testutil.h"
#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "archive/WallClock.h"
#include "config/AppConfig.h"
#include "config/IniFile.h"
#include "ui/AppIcons.h"
#include "ui/ArchiveSearchBar.h"
#include "ui/ChartPanel.h"
#include "windows/ArchiveSettings.h"
#include "windows/DownloadInfoDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;
using yltx::test::ModalDriver;

namespace {

QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, 0));
}

QList<Reading> readingsFrom(const QDateTime &first, int n)
{
    QList<Reading> rows;
    for (int i = 0; i < n; ++i) {
        Reading r;
        r.time = first.addSecs(60 * i);
        r.pressure = 10 + i;
        r.unit = QStringLiteral("kPa");
        rows.append(r);
    }
    return rows;
}

} // namespace

class TstArchiveBrowser : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    int m_n = 0;

    // A program folder whose archive holds three downloads: 1 KV3600 at
    // 泵站 A on day 1, 2 KV5100 at 罐区 B on day 2, 3 KV3600 without fields on day 3.
    QString programDir()
    {
        const QString dir = m_root.filePath(QStringLiteral("prog%1").arg(++m_n));
        QDir().mkpath(dir);
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return {};
        ini.write("[系统]\n串口号=1\n数据库=bb.db\n");
        ini.close();
        const QString path = dir + QStringLiteral("/bb.db");
        Archive a(QStringLiteral("tst-make"));
        if (!Archive::createEmpty(path) || !a.open(path))
            return {};
        const auto source = [](const char *model, const char *high) {
            DownloadSource s;
            s.kind = DownloadKind::Block;
            s.model = QLatin1String(model);
            s.rangeLow = QStringLiteral("0");
            s.rangeHigh = QLatin1String(high);
            s.rangeUnit = QStringLiteral("kPa");
            return s;
        };
        if (a.addDownloadWithReadings(at(1, 12), readingsFrom(at(1, 8), 3), nullptr, nullptr, source("KV3600", "1600"),
                                      {QStringLiteral("泵站 A"), QStringLiteral("王工"), {}}) != 1 ||
            a.addDownloadWithReadings(at(2, 12), readingsFrom(at(2, 8), 5), nullptr, nullptr, source("KV5100", "60000"),
                                      {QStringLiteral("罐区 B"), {}, QStringLiteral("复检")}) != 2 ||
            a.addDownloadWithReadings(at(3, 12), readingsFrom(at(3, 8), 1), nullptr, nullptr, source("KV3600", "1600"),
                                      {}) != 3)
            return {};
        return dir;
    }

    static QList<qint64> listed(const MainWindow &w)
    {
        QList<qint64> ids;
        for (const DownloadDetails &d : w.downloadList()->rows())
            ids << d.id;
        return ids;
    }

    // Answers every message box with 确定 and records what it said.
    struct Boxes
    {
        QList<test::BoxRecord> seen;
        ModalDriver driver{[this](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                seen << test::describe(box);
                test::press(box, QStringLiteral("确定"));
            }
        }};
    };

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("home/Desktop"))));
        qputenv("HOME", m_root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("home/.config")).toUtf8());
    }

    // The list shows the job in its columns and sorts by a click on a
    // header; the current download stays current through the sort.
    void columnsAndHeaderSort()
    {
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir());
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        QTableView *grid = w.downloadGrid();
        QCOMPARE(listed(w), (QList<qint64>{3, 2, 1}));
        const QStringList titles{QStringLiteral("下载时间"), QStringLiteral("记录数"),   QStringLiteral("仪表型号"),
                                 QStringLiteral("量程"),     QStringLiteral("时间范围"), QStringLiteral("位置/标签"),
                                 QStringLiteral("备注")};
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        const auto cell = [&](int row, int column) { return grid->model()->index(row, column).data().toString(); };
        QCOMPARE(cell(1, 0), QStringLiteral("2025-03-02 12:00:00"));
        QCOMPARE(cell(1, 1), QStringLiteral("5"));
        QCOMPARE(cell(1, 2), QStringLiteral("KV5100"));
        QCOMPARE(cell(1, 3), QStringLiteral("0～60000 kPa"));
        QCOMPARE(cell(1, 4), QStringLiteral("2025-03-02 08:00:00 – 2025-03-02 08:04:00"));
        QCOMPARE(cell(1, 5), QStringLiteral("罐区 B"));
        QCOMPARE(cell(1, 6), QStringLiteral("复检"));

        grid->setCurrentIndex(grid->model()->index(1, 0)); // download 2
        QHeaderView *header = grid->horizontalHeader();
        const auto click = [&](int section) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
        };
        click(DownloadListModel::ColReadingCount);
        const QList<qint64> first = listed(w);
        click(DownloadListModel::ColReadingCount);
        const QList<qint64> second = listed(w);
        // One click sorts one way, the next the other way.
        QCOMPARE(QSet<QList<qint64>>({first, second}),
                 QSet<QList<qint64>>({QList<qint64>{3, 1, 2}, QList<qint64>{2, 1, 3}}));
        QCOMPARE(w.currentDownloadId(), 2);
        QCOMPARE(w.recordTable()->downloadId(), 2);
        click(DownloadListModel::ColSite);
        QCOMPARE(listed(w).last(), 3); // without a site: last
        QCOMPARE(w.currentDownloadId(), 2);
    }

    // Typing, days and a model narrow the list; the readings follow the
    // first download left; clearing brings every download back.
    void searchNarrowsTheList()
    {
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir());
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        ArchiveSearchBar *bar = w.searchBar();
        QCOMPARE(bar->modelBox()->count(), 3); // 全部型号, KV3600, KV5100
        QCOMPARE(bar->modelBox()->itemText(1), QStringLiteral("KV3600"));

        bar->textEdit()->insert(QStringLiteral("王")); // typed through an input method
        QTRY_COMPARE(listed(w), QList<qint64>{1});
        QCOMPARE(w.currentDownloadId(), 1);
        QCOMPARE(w.recordTable()->rowCount(), 3);
        bar->textEdit()->clear();
        QTRY_COMPARE(listed(w), (QList<qint64>{3, 2, 1}));
        QTest::keyClicks(bar->textEdit(), QStringLiteral("kv36"));
        QTRY_COMPARE(listed(w), (QList<qint64>{3, 1}));
        bar->textEdit()->clear();
        QTRY_COMPARE(listed(w), (QList<qint64>{3, 2, 1}));

        bar->fromEdit()->setDate(QDate(2025, 3, 2));
        bar->toEdit()->setDate(QDate(2025, 3, 3));
        QCOMPARE(listed(w), (QList<qint64>{3, 2, 1})); // the days count once ticked
        bar->daysBox()->setChecked(true);
        QTRY_COMPARE(listed(w), (QList<qint64>{3, 2}));
        bar->modelBox()->setCurrentIndex(bar->modelBox()->findText(QStringLiteral("KV5100")));
        QCOMPARE(listed(w), QList<qint64>{2});
        QCOMPARE(w.recordTable()->downloadId(), 2);
        bar->textEdit()->setText(QStringLiteral("nothing like it"));
        QTRY_COMPARE(w.downloadList()->rowCount(), 0);
        QVERIFY(!w.recordTable()->isOpen());
        bar->textEdit()->clear();
        bar->daysBox()->setChecked(false);
        bar->modelBox()->setCurrentIndex(0);
        QTRY_COMPARE(listed(w), (QList<qint64>{3, 2, 1}));
    }

    // Days chosen in the search are the gauge's days: in Santiago midnight
    // of 2022-09-11 is skipped, and that day still starts there; a reading
    // at the last half second of the last day is in it.
    void searchDaysAreTheGaugesDays()
    {
        const test::LocalZoneForTest santiago("America/Santiago");
        const QString dir = m_root.filePath(QStringLiteral("prog%1").arg(++m_n));
        QDir().mkpath(dir);
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[系统]\n串口号=1\n数据库=bb.db\n");
        ini.close();
        {
            Archive a(QStringLiteral("tst-make-gap"));
            QVERIFY(Archive::createEmpty(dir + QStringLiteral("/bb.db")) && a.open(dir + QStringLiteral("/bb.db")));
            for (int day = 10; day <= 12; ++day) {
                Reading r;
                r.time = wallClock(QDate(2022, 9, day), QTime(23, 59, 59, 500));
                r.pressure = day;
                r.unit = QStringLiteral("kPa");
                QVERIFY(a.addDownloadWithReadings(wallClock(QDate(2022, 9, 13), QTime(9, 0)), {r}) == day - 9);
            }
        }
        AppIcons icons;
        test::AppParts parts;
        parts.start(dir);
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        ArchiveSearchBar *bar = w.searchBar();
        bar->daysBox()->setChecked(true);
        bar->fromEdit()->setDate(QDate(2022, 9, 11));
        bar->toEdit()->setDate(QDate(2022, 9, 11));
        QCOMPARE(bar->fromEdit()->date(), QDate(2022, 9, 11));
        QTRY_COMPARE(listed(w), QList<qint64>{2});
        QCOMPARE(bar->filter().from, QDate(2022, 9, 11));
    }

    // A double-click opens the download's details; 位置/标签, 操作员 and 备注
    // are saved, the list shows them, and the next opening lists the change.
    void detailsEditWithHistory()
    {
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir());
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        QTableView *grid = w.downloadGrid();
        QString facts;
        int historyRows = -1;
        QStringList lastChange;
        int openings = 0;
        ModalDriver driver([&](QWidget *m) {
            auto *dialog = qobject_cast<DownloadInfoDialog *>(m);
            if (!dialog)
                return;
            ++openings;
            facts = dialog->factsLabel()->text();
            QTableWidget *h = dialog->historyTable();
            historyRows = h->rowCount();
            lastChange.clear();
            if (historyRows > 0) {
                for (int c = 0; c < h->columnCount(); ++c)
                    lastChange << h->item(historyRows - 1, c)->text();
            }
            if (openings == 1) {
                dialog->siteEdit()->setText(QStringLiteral("罐区 C"));
                dialog->noteEdit()->setPlainText(QStringLiteral("复检：合格"));
                QTimer::singleShot(0, dialog->saveButton(), &QPushButton::click);
            } else {
                QTimer::singleShot(0, dialog, &QDialog::reject);
            }
        });
        const QRect row2 = grid->visualRect(grid->model()->index(1, 0));
        QSignalSpy doubleClicks(grid, &QAbstractItemView::doubleClicked);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row2.center());
        // The analysis is open on download 2: its report names what the archive knows of it.
        w.analysisClicked();
        auto *chart = w.findChild<ChartPanel *>();
        QVERIFY(chart && chart->isVisible());
        QCOMPARE(chart->reportInput().downloadId, 2);
        QCOMPARE(chart->reportInput().details.gaugeModel, QStringLiteral("KV5100"));
        QCOMPARE(chart->reportInput().details.site, QStringLiteral("罐区 B"));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row2.center());
        QCOMPARE(doubleClicks.size(), 1);
        QCOMPARE(openings, 1);
        // A report made after the edit names the fields as they are now.
        const ReportDetails edited = chart->reportInput().details;
        QCOMPARE(edited.gaugeModel, QStringLiteral("KV5100"));
        QCOMPARE(edited.range, QStringLiteral("0～60000 kPa"));
        QCOMPARE(edited.kind, QStringLiteral("块下载"));
        QCOMPARE(edited.site, QStringLiteral("罐区 C"));
        QCOMPARE(edited.note, QStringLiteral("复检：合格"));
        QVERIFY(edited.operatorName.isEmpty());
        const QString pdf = m_root.filePath(QStringLiteral("details.pdf"));
        QString error;
        QVERIFY2(chart->writeReport(pdf, &error), qPrintable(error));
        const test::CliRun text = test::runProgram(QStringLiteral("/usr/bin/pdftotext"),
                                                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QCOMPARE(text.code, 0);
        for (const QString &expected :
             {QStringLiteral("KV5100"), QStringLiteral("罐区 C"), QStringLiteral("复检：合格")})
            QVERIFY2(text.out.contains(expected), qPrintable(expected + QStringLiteral("\n") + text.out));
        QVERIFY(facts.contains(QStringLiteral("KV5100")));
        QVERIFY(facts.contains(QStringLiteral("0～60000 kPa")));
        QCOMPARE(historyRows, 0);
        QCOMPARE(w.currentDownloadId(), 2);
        QCOMPARE(grid->model()->index(1, DownloadListModel::ColSite).data().toString(), QStringLiteral("罐区 C"));
        QCOMPARE(grid->model()->index(1, DownloadListModel::ColNote).data().toString(), QStringLiteral("复检：合格"));

        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(openings, 2);
        QCOMPARE(historyRows, 2);
        QCOMPARE(lastChange.mid(1),
                 (QStringList{QStringLiteral("备注"), QStringLiteral("复检"), QStringLiteral("复检：合格")}));
        // The readings are as they were.
        QCOMPARE(parts.archive.archive().readings(2).size(), 5);
    }

    // 导入 stores a CSV file as a new download, current at once; a broken
    // line is told with its number and nothing is stored.
    void importFromTheWindow()
    {
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir());
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("importButton"))->isEnabled());
        const QString good = m_root.filePath(QStringLiteral("good.csv"));
        const QString bad = m_root.filePath(QStringLiteral("bad.csv"));
        for (const auto &[path, bytes] : {std::pair{good, QByteArray("时间,压力,单位\n2025-04-01 10:00:00,1.5,MPa\n"
                                                                     "2025-04-01 10:01:00,1.6,MPa\n")},
                                          std::pair{bad, QByteArray("时间,压力,单位\n2025-04-01 10:00:00,1.5,MPa\n"
                                                                    "2025-04-01 10:01:00,,MPa\n")}}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        {
            Boxes boxes;
            QVERIFY(!w.importCsvFile(bad));
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].text, QStringLiteral("导入失败，没有导入任何记录。"));
            QCOMPARE(boxes.seen[0].detail, QStringLiteral("第 3 行：压力“”不是数；没有导入任何读数"));
            QCOMPARE(listed(w), (QList<qint64>{3, 2, 1}));
        }
        {
            Boxes boxes;
            QVERIFY(w.importCsvFile(good));
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].text, QStringLiteral("导入完成：2 条记录"));
        }
        QCOMPARE(listed(w), (QList<qint64>{4, 3, 2, 1}));
        QCOMPARE(w.currentDownloadId(), 4);
        QCOMPARE(w.recordTable()->rowCount(), 2);
        DownloadDetails d;
        QVERIFY(parts.archive.archive().details(4, &d));
        QCOMPARE(d.source.kind, DownloadKind::Import);
        QCOMPARE(d.source.port, QStringLiteral("good.csv"));
    }

    // 数据库设定 tells whether the archive chosen can be used, and why not.
    void archiveSettingsTestsTheConnection_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("told");
        QTest::newRow("the configured file, read beside the configuration") << false << "bb.db" << true << "3 次下载";
        QTest::newRow("nothing entered") << false << "" << false << "请填写数据库文件。";
        QTest::newRow("no such file") << false << "/nonexistent/x.db" << false << "找不到数据库文件：/nonexistent/x.db";
        QTest::newRow("a file typed as a server") << true << "bb.db" << false << "postgresql://";
        QTest::newRow("a password in the URL")
            << true << "postgresql://u:secret@127.0.0.1/x" << false << "数据库设定中不能写密码";
    }
    void archiveSettingsTestsTheConnection()
    {
        QFETCH(bool, server);
        QFETCH(QString, setting);
        QFETCH(bool, usable);
        QFETCH(QString, told);
        const QString dir = programDir();
        QVERIFY(!dir.isEmpty());
        ArchiveSettings dialog(QStringLiteral("bb.db"), dir + QStringLiteral("/sysfile.ini"));
        QVERIFY(dialog.fileChoice()->isChecked());
        QCOMPARE(dialog.fileEdit()->text(), QStringLiteral("bb.db"));
        (server ? dialog.serverChoice() : dialog.fileChoice())->setChecked(true);
        (server ? dialog.serverEdit() : dialog.fileEdit())->setText(setting);
        QCOMPARE(dialog.setting(), setting);
        QCOMPARE(dialog.testConnection(), usable);
        const QString shown = dialog.resultLabel()->text();
        QVERIFY2(shown.startsWith(usable ? QStringLiteral("连接成功") : QStringLiteral("无法使用")), qPrintable(shown));
        QVERIFY2(shown.contains(told), qPrintable(shown));
        // A new setting that cannot be used is not taken: the dialog stays
        // open. The setting in use is kept as it is.
        dialog.show();
        dialog.accept();
        QCOMPARE(dialog.isVisible(), !usable && setting != QLatin1String("bb.db"));
        QVERIFY(!shown.contains(QStringLiteral("secret")));
    }

    // A reason that runs to several lines (a server that cannot be reached,
    // with the hint after it) shows whole: the dialog grows to it.
    void archiveSettingsShowsTheWholeReason_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("setting");
        QTest::newRow("a server that is not there") << true << "postgresql://nobody@127.0.0.1:1/yltx_nowhere";
        QTest::newRow("a file in a folder that is not there")
            << false << "/nonexistent/a/folder/with/a/rather/long/name/that/wraps/in/the/dialog/archive.db";
    }
    void archiveSettingsShowsTheWholeReason()
    {
        QFETCH(bool, server);
        QFETCH(QString, setting);
        const QString dir = programDir();
        QVERIFY(!dir.isEmpty());
        ArchiveSettings dialog(QStringLiteral("bb.db"), dir + QStringLiteral("/sysfile.ini"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QSize before = dialog.size();
        (server ? dialog.serverChoice() : dialog.fileChoice())->setChecked(true);
        (server ? dialog.serverEdit() : dialog.fileEdit())->setText(setting);
        QVERIFY(!dialog.testConnection());
        QLabel *result = dialog.resultLabel();
        QVERIFY2(result->text().startsWith(QStringLiteral("无法使用")), qPrintable(result->text()));
        QVERIFY2(result->height() >= result->heightForWidth(result->width()),
                 qPrintable(QStringLiteral("%1 px for %2 px of text: %3")
                                .arg(result->height())
                                .arg(result->heightForWidth(result->width()))
                                .arg(result->text())));
        QVERIFY(dialog.rect().contains(result->geometry()));
        QCOMPARE(dialog.width(), before.width());
    }

    // A setting that holds a password (user:password@, a password key in any
    // case or encoding, among keyword=value pairs) is refused before anything
    // else is checked, and a malformed one is refused without being quoted:
    // no message shows the password, not 数据库设定's test (typed as a server
    // or as a file), not the start-up with it in sysfile.ini, not yltx-cli
    // wherever the setting goes.
    void secretsAreNeverShown_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("password"); // recognised as holding one
        QTest::newRow("user:password, a bad path") << "postgresql://alice:S3cretPw@db.example/yltx/extra" << true;
        QTest::newRow("user:password, a bad port") << "postgresql://alice:S3cretPw@db.example:54x/yltx" << true;
        QTest::newRow("user:password, an unclosed [") << "postgresql://alice:S3cretPw@[::1/yltx" << true;
        QTest::newRow("user:password holding @ and /") << "postgres://alice:S3c@re/tPw@db.example/yltx" << true;
        QTest::newRow("one slash after the scheme") << "postgresql:/alice:S3cretPw@db.example/yltx" << true;
        QTest::newRow("service with a password") << "service=prod password=S3cretPw" << true;
        QTest::newRow("keyword=value pairs") << "host=db.example password = S3cretPw dbname=yltx" << true;
        QTest::newRow("key in another case")
            << "postgresql://db.example/yltx?sslmode=require&PassWord=S3cretPw" << true;
        QTest::newRow("key percent-encoded") << "postgresql://db.example/yltx?pass%77ord=S3cretPw" << true;
        QTest::newRow("the key's password") << "postgresql://db.example/yltx?sslpassword=S3cretPw" << true;
        QTest::newRow("the password typed as the port") << "postgresql://alice@db.example:S3cretPw/yltx" << false;
        QTest::newRow("the password typed as a parameter") << "postgresql://alice@db.example/yltx?S3cretPw" << false;
        QTest::newRow("the password in a parameter's value")
            << "postgresql://alice@db.example/yltx?sslmode=S3cretPw;x" << false;
    }
    void secretsAreNeverShown()
    {
        QFETCH(QString, setting);
        QFETCH(bool, password);
        const QString secret = QStringLiteral("S3cretPw");
        const QString refused = QStringLiteral("password does not belong");
        const QString dir = programDir();
        QVERIFY(!dir.isEmpty());
        const QString ini = dir + QStringLiteral("/sysfile.ini");

        for (const bool server : {true, false}) {
            ArchiveSettings dialog(QStringLiteral("bb.db"), ini);
            (server ? dialog.serverChoice() : dialog.fileChoice())->setChecked(true);
            (server ? dialog.serverEdit() : dialog.fileEdit())->setText(setting);
            QVERIFY(!dialog.testConnection());
            const QString shown = dialog.resultLabel()->text();
            QVERIFY2(!shown.contains(secret), qPrintable(shown));
        }

        const QString file = dir + QStringLiteral("/bb.db");
        const QList<QStringList> runs{{QStringLiteral("--db"), setting, QStringLiteral("list")},
                                      {QStringLiteral("--db"), setting, QStringLiteral("tag"), QStringLiteral("1"),
                                       QStringLiteral("--site"), QStringLiteral("x")},
                                      {QStringLiteral("init-archive"), setting},
                                      {QStringLiteral("copy-archive"), setting, dir + QStringLiteral("/copy.db")},
                                      {QStringLiteral("copy-archive"), file, setting}};
        for (const QStringList &args : runs) {
            const test::CliRun r = test::runCli(args);
            QCOMPARE(r.code, 1);
            QVERIFY2(!r.err.contains(secret) && !r.out.contains(secret), qPrintable(r.err + r.out));
            if (password)
                QVERIFY2(r.err.contains(refused), qPrintable(r.err));
        }
        QCOMPARE(QDir(dir).entryList(QDir::Files),
                 (QStringList{QStringLiteral("bb.db"), QStringLiteral("sysfile.ini")}));

        // The program's start with the setting in its configuration.
        IniFile config(ini);
        QVERIFY(AppConfig::writeDatabase(config, setting));
        Boxes boxes;
        test::AppParts parts;
        QVERIFY(!parts.start(dir));
        QVERIFY(!boxes.seen.isEmpty());
        for (const test::BoxRecord &b : std::as_const(boxes.seen))
            QVERIFY2(!b.text.contains(secret) && !b.detail.contains(secret), qPrintable(b.text + b.detail));
    }

    // An archive of an older version is left as it was on disk (its bytes
    // and its time) by 测试连接 and by yltx-cli list, show and export: each
    // reads it as it is and says it will be upgraded when something is
    // stored; the first command that stores upgrades it.
    void olderArchiveLookedAtUnchanged()
    {
        const QString dir = programDir();
        QVERIFY(!dir.isEmpty());
        const QString path = dir + QStringLiteral("/v1.db");
        QVERIFY(QFile::copy(QStringLiteral(YLTX_SOURCE_DIR "/tests/data/archive-v1.db"), path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
        }
        const auto state = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly)
                       ? QPair<QByteArray, QDateTime>(f.readAll(), f.fileTime(QFileDevice::FileModificationTime))
                       : QPair<QByteArray, QDateTime>();
        };
        const auto before = state();
        QVERIFY(!before.first.isEmpty());

        ArchiveSettings dialog(QStringLiteral("bb.db"), dir + QStringLiteral("/sysfile.ini"));
        dialog.fileEdit()->setText(path);
        QVERIFY(dialog.testConnection());
        const QString shown = dialog.resultLabel()->text();
        QVERIFY2(shown.contains(QStringLiteral("3 次下载")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("此数据库是旧版本，保存数据时会自动升级")), qPrintable(shown));
        QCOMPARE(state(), before);

        const QString pending =
            QStringLiteral("this archive is of an older version; it will be upgraded when something is stored\n");
        test::CliRun r = test::runCli({QStringLiteral("--db"), path, QStringLiteral("list")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, pending);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith(QStringLiteral("3\t")) && lines[0].contains(QStringLiteral("\t0\t")),
                 qPrintable(lines[0]));
        QVERIFY2(lines[2].startsWith(QStringLiteral("1\t")) && lines[2].contains(QStringLiteral("\t20\t")),
                 qPrintable(lines[2]));
        r = test::runCli({QStringLiteral("--db"), path, QStringLiteral("show"), QStringLiteral("2")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.count(u'\n'), 10);
        r = test::runCli({QStringLiteral("--db"), path, QStringLiteral("export"), QStringLiteral("1"),
                          dir + QStringLiteral("/v1.csv")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, pending);
        QCOMPARE(state(), before);
        QVERIFY(!QFile::exists(path + QStringLiteral(".bak-v1")));

        r = test::runCli({QStringLiteral("--db"), path, QStringLiteral("tag"), QStringLiteral("1"),
                          QStringLiteral("--site"), QStringLiteral("泵站")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.startsWith(QStringLiteral("archive upgraded from version 1 to %1").arg(Archive::kSchemaVersion)),
                 qPrintable(r.err));
        QCOMPARE(QFile(path + QStringLiteral(".bak-v1")).size(), before.first.size());
    }

    // A download whose readings cannot be read whole (a damaged page of the
    // file) shows none of them, in the grid or the chart, and the reason;
    // the others show as before.
    void damagedDownloadShowsNothing()
    {
        const QString dir = programDir();
        QVERIFY(!dir.isEmpty());
        const QString path = dir + QStringLiteral("/bb.db");
        {
            Archive a(QStringLiteral("tst-big"));
            QVERIFY(a.open(path));
            QVERIFY(a.addDownloadWithReadings(at(4, 12), readingsFrom(at(4, 0), 4000)) == 4);
        }
        // Downloads 1 to 3 hold 9 readings on the first leaf; 4 the rest.
        QVERIFY(test::damageLeafPage(path, QStringLiteral("sub"), 0.5));
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(dir));
        Boxes boxes;
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        QCOMPARE(listed(w), (QList<qint64>{4, 3, 2, 1}));
        QTRY_VERIFY(!boxes.seen.isEmpty());
        QCOMPARE(boxes.seen.size(), 1); // told once
        QVERIFY2(boxes.seen.first().text.contains(QStringLiteral("malformed")), qPrintable(boxes.seen.first().text));
        QCOMPARE(w.currentDownloadId(), 4);
        QVERIFY(!w.recordTable()->isOpen());
        QCOMPARE(w.recordTable()->rowCount(), 0);
        w.downloadGrid()->setCurrentIndex(w.downloadGrid()->model()->index(2, 0)); // download 2
        QCOMPARE(w.recordTable()->downloadId(), 2);
        QCOMPARE(w.recordTable()->rowCount(), 5);
        QCOMPARE(boxes.seen.size(), 1);
        // Back to it: the grid empties again, and the reason is told again.
        w.downloadGrid()->setCurrentIndex(w.downloadGrid()->model()->index(0, 0));
        QCOMPARE(w.currentDownloadId(), 4);
        QCOMPARE(w.recordTable()->rowCount(), 0);
        QTRY_COMPARE(boxes.seen.size(), 2);
    }

    // Another archive chosen is opened at once and saved; one that cannot be
    // opened leaves the archive in use and the configuration as they were.
    void switchingArchives()
    {
        const QString dir = programDir();
        const QString other = programDir();
        QVERIFY(!dir.isEmpty() && !other.isEmpty());
        {
            Archive a(QStringLiteral("tst-other"));
            QVERIFY(a.open(other + QStringLiteral("/bb.db")));
            QVERIFY(a.deleteDownload(2));
        }
        AppIcons icons;
        test::AppParts parts;
        parts.start(dir);
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        QCOMPARE(listed(w), (QList<qint64>{3, 2, 1}));
        Boxes boxes;
        QVERIFY(!w.switchArchive(QStringLiteral("/nonexistent/x.db")));
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(boxes.seen.first().text.contains(QStringLiteral("仍使用原来的数据库")));
        QCOMPARE(listed(w), (QList<qint64>{3, 2, 1}));
        QCOMPARE(AppConfig::read(IniFile(parts.settings.fileName())).database, QStringLiteral("bb.db"));

        const QString otherFile = other + QStringLiteral("/bb.db");
        QVERIFY(w.switchArchive(otherFile));
        QCOMPARE(listed(w), (QList<qint64>{3, 1}));
        QCOMPARE(AppConfig::read(IniFile(parts.settings.fileName())).database, otherFile);
        QCOMPARE(parts.archive.archive().path(), QFileInfo(otherFile).absoluteFilePath());
    }
};

QTEST_MAIN(TstArchiveBrowser)
#include "tst_archivebrowser.moc"
