// The main window: start state, the first show, the archive browser (detail
// following, deletion, chart).
#include "../ui/appparts.h"
#include "../windowtest.h"

#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "ui/AppIcons.h"
#include "ui/NumberColumns.h"
#include "ui/WaitNotice.h"

#include <QChartView>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace yltx;
using yltx::test::ModalDriver;

class TstMainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    int m_n = 0;
    QList<qint64> m_ids;

    // A program folder with sysfile.ini and an archive of the given downloads.
    QString programDir(const QList<QPair<QDateTime, int>> &downloads)
    {
        const QString dir = m_root.filePath(QStringLiteral("prog%1").arg(++m_n));
        QDir().mkpath(dir);
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return {};
        ini.write("[系统]\n串口号=1\n数据库=bb.db\n");
        ini.close();
        m_ids.clear();
        if (!test::makeArchive(dir + QStringLiteral("/bb.db"), downloads, &m_ids))
            return {};
        return dir;
    }

    QString desktop() const { return m_root.filePath(QStringLiteral("home/Desktop")); }

    template <typename T> static T *child(QWidget &w, const char *name)
    {
        return w.findChild<T *>(QLatin1String(name));
    }

    // Answers every message box with the given button (确定 where there is
    // no such button) and records what it said.
    struct Answerer
    {
        QStringList texts;
        QString answer = QStringLiteral("确定");
        ModalDriver driver{[this](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                texts << box->text();
                if (!test::press(box, answer))
                    test::press(box, QStringLiteral("确定"));
            }
        }};
    };

private Q_SLOTS:
    void initTestCase()
    {
        // The launcher goes to this test's own desktop folder.
        QVERIFY(QDir().mkpath(desktop()));
        qputenv("HOME", m_root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("home/.config")).toUtf8());
    }

    void startState()
    {
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir({}));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        QCOMPARE(w.windowTitle(), QStringLiteral("压力通信软件"));
        const QList<std::tuple<const char *, QString, bool>> buttons = {
            {"RzBitBtn1", QStringLiteral("联机"), true},      {"RzBitBtn4", QStringLiteral("实时控制"), false},
            {"RzBitBtn5", QStringLiteral("数据下载"), false}, {"RzBitBtn6", QStringLiteral("串口设定"), true},
            {"RzBitBtn8", QStringLiteral("数据分析"), true},  {"RzBitBtn7", QStringLiteral("删除"), true},
            {"RzBitBtn2", QStringLiteral("Excel"), true},     {"RzBitBtn9", QStringLiteral("转换工具"), true},
            {"RzBitBtn3", QStringLiteral("关闭"), true}};
        int lastX = -1;
        for (const auto &[name, caption, enabled] : buttons) {
            auto *b = child<QPushButton>(w, name);
            QVERIFY2(b, name);
            QCOMPARE(b->text(), caption);
            QCOMPARE(b->isEnabled(), enabled);
            QVERIFY(b->font().bold());
            QCOMPARE(b->font().pixelSize(), 16);
            w.show();
            QVERIFY(b->mapTo(&w, QPoint(0, 0)).x() > lastX); // left to right in this order
            lastX = b->mapTo(&w, QPoint(0, 0)).x();
        }
        QVERIFY(child<QWidget>(w, "Image1"));
        QCOMPARE(child<QWidget>(w, "RzToolbar1")->height(), 41);
        QVERIFY(!child<QChartView>(w, "DBChart1")->isVisible());
        // Without a download: time, pressure and unit; the gauge model is only for files.
        auto *grid = child<QTableView>(w, "DBGridEh1");
        QCOMPARE(grid->model()->columnCount(), 7);
        for (int c = 0; c < 7; ++c)
            QVERIFY2(grid->isColumnHidden(c) == (c > RecordTableModel::ColUnit), qPrintable(QString::number(c)));
        QCOMPARE(child<QWidget>(w, "RzSizePanel1")->width(), 470);
    }

    // A window narrower than the whole toolbar keeps its width: the last
    // buttons wait in the "»" menu, each with its state, and do there what
    // they do in the row; every button left in the row is whole. Given room
    // again, every button is back in the row.
    void narrowWindowFoldsTheToolbar()
    {
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(programDir({})));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.resize(800, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *toolbar = child<QWidget>(w, "RzToolbar1");
        auto *more = child<QToolButton>(w, "toolbarMore");
        QTRY_VERIFY(more->isVisible());
        QCOMPARE(w.width(), 800);
        const char *const order[] = {"RzBitBtn1", "RzBitBtn4", "calibrationButton", "RzBitBtn5", "RzBitBtn6",
                                     "RzBitBtn8", "RzBitBtn7", "RzBitBtn2",         "RzBitBtn9", "importButton"};
        QStringList folded;
        bool foldedBefore = false;
        for (const char *name : order) {
            auto *b = child<QPushButton>(w, name);
            if (b->isVisible()) {
                QVERIFY2(!foldedBefore, name); // folded from the end
                QVERIFY2(toolbar->rect().contains(b->geometry()), name);
                QVERIFY2(b->geometry().right() < more->geometry().left(), name);
            } else {
                foldedBefore = true;
                folded << QLatin1String(name);
            }
        }
        QVERIFY(!folded.isEmpty());
        Q_EMIT more->menu()->aboutToShow();
        const QList<QAction *> actions = more->menu()->actions();
        QCOMPARE(actions.size(), folded.size());
        for (qsizetype i = 0; i < actions.size(); ++i) {
            auto *b = child<QPushButton>(w, folded[i].toLatin1().constData());
            QCOMPARE(actions[i]->objectName(), folded[i]);
            QCOMPARE(actions[i]->text(), b->text());
            QCOMPARE(actions[i]->isEnabled(), b->isEnabled());
        }
        // A button turned off meanwhile is off in the menu the next time it opens.
        auto *last = child<QPushButton>(w, folded.last().toLatin1().constData());
        last->setEnabled(false);
        Q_EMIT more->menu()->aboutToShow();
        QVERIFY(!more->menu()->actions().last()->isEnabled());
        last->setEnabled(true);
        Q_EMIT more->menu()->aboutToShow();
        const QList<QAction *> again = more->menu()->actions();
        QVERIFY(again.last()->isEnabled());
        QSignalSpy clicked(last, &QPushButton::clicked);
        test::ModalDriver driver([](QWidget *m) {
            if (auto *d = qobject_cast<QDialog *>(m))
                d->reject();
        });
        again.last()->trigger();
        QCOMPARE(clicked.size(), 1);

        w.resize(1500, 700);
        QTRY_VERIFY(!more->isVisible());
        for (const char *name : order)
            QVERIFY2(child<QPushButton>(w, name)->isVisible(), name);
    }

    void noArchiveEndsWithoutSplash()
    {
        const QString dir = programDir({});
        QFile::remove(dir + QStringLiteral("/bb.db"));
        Answerer answers;
        answers.answer = QStringLiteral("取消"); // no new archive
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(!parts.start(dir));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        SplashScreen splash(&w);
        w.setSplash(&splash);
        QSignalSpy terminate(&w, &MainWindow::terminateRequested);
        QFile::remove(desktop() + QStringLiteral("/KV3600控制.desktop"));
        w.show();
        QCOMPARE(terminate.size(), 1);
        QCOMPARE(splash.tickCount(), 0);
        QVERIFY(!splash.isVisible());
        QVERIFY(w.pressureUnits().isEmpty());
        QVERIFY(!QFileInfo::exists(desktop() + QStringLiteral("/KV3600control.desktop")));
        QVERIFY(!QFileInfo::exists(desktop() + QStringLiteral("/KV3600控制.desktop")));
        QCOMPARE(answers.texts.size(), 2);
        QVERIFY(answers.texts.at(0).startsWith(QStringLiteral("找不到数据库文件：")));
        QCOMPARE(answers.texts.at(1), QStringLiteral("数据库连接出错，系统自动退出！"));
    }

    void firstShowSteps()
    {
        const QDateTime t(QDate(2024, 5, 1), QTime(14, 30));
        const QString dir = programDir({{t, 3}, {t.addDays(1), 2}});
        const QString launcher = desktop() + QStringLiteral("/KV3600控制.desktop");
        QFile::remove(launcher);
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(dir));
        {
            MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
            SplashScreen splash(&w);
            w.setSplash(&splash);
            w.show(); // returns after the splash closed itself
            QCOMPARE(splash.tickCount(), SplashScreen::kTicks);
            QVERIFY(!w.deviceLink().receiver().blockModeActive());
            QCOMPARE(w.pressureUnits().size(), 11);
            QCOMPARE(w.pressureUnits().first(), QStringLiteral("Pa"));
            QCOMPARE(w.pressureUnits().last(), QStringLiteral("inHg"));
            QCOMPARE(w.downloadList()->rowCount(), 2);
            QCOMPARE(w.currentDownloadId(), m_ids[1]); // newest first and current
            QCOMPARE(w.recordTable()->rowCount(), 2);
            QVERIFY(QFileInfo::exists(launcher));
            QVERIFY(QFileInfo(launcher).isExecutable());
        }
        // The next start finds the launcher and leaves it alone.
        QFile f(launcher);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("kept");
        f.close();
        MainWindow again(parts.settings, parts.archive, parts.dialogs, icons);
        again.show();
        QFile g(launcher);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QCOMPARE(g.readAll(), QByteArray("kept"));
    }

    void detailFollowsTheList()
    {
        const QDateTime t(QDate(2024, 5, 1), QTime(14, 30));
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir({{t, 4}, {t.addDays(1), 0}, {t.addDays(2), 2}}));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        auto *list = child<QTableView>(w, "DBGridEh2");
        QCOMPARE(list->model()->data(list->model()->index(2, 0)).toString(), QStringLiteral("2024-05-01 14:30:00"));
        QCOMPARE(list->model()->data(list->model()->index(2, 1)).toInt(), 4);
        QCOMPARE(w.recordTable()->downloadId(), m_ids[2]);
        QCOMPARE(w.recordTable()->rowCount(), 2);
        list->setCurrentIndex(list->model()->index(2, 0));
        QCOMPARE(w.recordTable()->downloadId(), m_ids[0]);
        QCOMPARE(w.recordTable()->rowCount(), 4);
        for (const Reading &r : w.recordTable()->rows())
            QCOMPARE(r.downloadId, m_ids[0]);
        list->setCurrentIndex(list->model()->index(1, 1));
        QCOMPARE(w.recordTable()->downloadId(), m_ids[1]);
        QCOMPARE(w.recordTable()->rowCount(), 0);
        QVERIFY(w.recordTable()->isOpen());
    }

    // The question names what is deleted: a download, an import, a live
    // recording (an older archive's download without details is a download).
    void deleteQuestionNamesTheKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("question");
        QTest::newRow("block download") << int(DownloadKind::Block)
                                        << QStringLiteral("确定要删除 2024-05-02 14:30:00 下载的所有记录吗？");
        QTest::newRow("text-record download")
            << int(DownloadKind::TextRecord) << QStringLiteral("确定要删除 2024-05-02 14:30:00 下载的所有记录吗？");
        QTest::newRow("import") << int(DownloadKind::Import)
                                << QStringLiteral("确定要删除 2024-05-02 14:30:00 导入的所有记录吗？");
        QTest::newRow("live recording") << int(DownloadKind::Live)
                                        << QStringLiteral("确定要删除 2024-05-02 14:30:00 开始的实时记录吗？");
    }
    void deleteQuestionNamesTheKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, question);
        const QDateTime t(QDate(2024, 5, 2), QTime(14, 30));
        const QString dir = programDir({});
        {
            Archive a(QStringLiteral("tst-kind"));
            QVERIFY(a.open(dir + QStringLiteral("/bb.db")));
            DownloadSource source;
            source.kind = DownloadKind(kind);
            QVERIFY(a.addDownloadWithReadings(t, test::sampleReadings(t), nullptr, nullptr, source) > 0);
        }
        AppIcons icons;
        test::AppParts parts;
        parts.start(dir);
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        Answerer declined;
        declined.answer = QStringLiteral("取消");
        w.deleteClicked();
        QCOMPARE(declined.texts, QStringList{question});
        QCOMPARE(w.downloadList()->rowCount(), 1);
    }

    void deleteDownloads()
    {
        const QDateTime t(QDate(2024, 5, 1), QTime(14, 30));
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir({{t, 3}, {t.addDays(1), 2}}));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        auto *list = child<QTableView>(w, "DBGridEh2");
        list->setCurrentIndex(list->model()->index(1, 0)); // the older download

        {
            Answerer declined;
            declined.answer = QStringLiteral("取消");
            w.deleteClicked();
            QCOMPARE(declined.texts, QStringList{QStringLiteral("确定要删除 2024-05-01 14:30:00 下载的所有记录吗？")});
            QCOMPARE(w.downloadList()->rowCount(), 2);
        }

        {
            Answerer yes;
            w.deleteClicked();
            QCOMPARE(yes.texts, QStringList({QStringLiteral("确定要删除 2024-05-01 14:30:00 下载的所有记录吗？"),
                                             QStringLiteral("删除成功！")}));
        }
        QCOMPARE(w.downloadList()->rowCount(), 1);
        QCOMPARE(w.currentDownloadId(), m_ids[1]); // the new last row is current
        QCOMPARE(w.recordTable()->rowCount(), 2);
        QCOMPARE(parts.archive.archive().readings(m_ids[0]).size(), 0);

        {
            Answerer yes;
            w.deleteClicked();
            QCOMPARE(yes.texts.last(), QStringLiteral("删除成功！"));
        }
        // Deleting the last download empties both grids.
        QCOMPARE(w.downloadList()->rowCount(), 0);
        QVERIFY(!w.recordTable()->isOpen());
        QCOMPARE(w.recordTable()->rowCount(), 0);
        {
            Answerer yes;
            w.deleteClicked();
            QCOMPARE(yes.texts, QStringList{QStringLiteral("没有数据可以删除！")});
        }
    }

    // The window writes the download's columns as yltx-cli export does: an
    // ordinary gauge's download has no signal columns (nor does the grid show
    // them) and its temperature is a number with its decimals.
    void excelExportsTheDownloadsColumns()
    {
        const QDateTime t(QDate(2024, 5, 1), QTime(14, 30));
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir({{t, 2}}));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        const QString target = m_root.filePath(QStringLiteral("报表"));
        QStringList texts;
        QString filter;
        ModalDriver driver([&](QWidget *m) {
            if (auto *dlg = qobject_cast<QFileDialog *>(m)) {
                filter = dlg->nameFilters().value(0);
                dlg->setDirectory(m_root.path());
                dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("报表"));
                QMetaObject::invokeMethod(dlg, "accept");
            } else if (auto *box = qobject_cast<QMessageBox *>(m)) {
                texts << box->text();
                test::press(box, QStringLiteral("取消")); // do not open it
            }
        });
        child<QPushButton>(w, "RzBitBtn2")->click();
        QCOMPARE(filter, QStringLiteral("EXCEL (*.xls)"));
        QCOMPARE(texts, QStringList{QStringLiteral("数据导出成功，是否要打开该文件？")});

        // Read back with an independent reader.
        const QJsonObject book = test::readSpreadsheet(target + QStringLiteral(".xls"));
        const QJsonArray sheets = book.value(QStringLiteral("sheets")).toArray();
        QCOMPARE(sheets.size(), 1);
        const QJsonObject sheet = sheets[0].toObject();
        QCOMPARE(sheet.value(QStringLiteral("nrows")).toInt(), 3);
        QVERIFY(child<QTableView>(w, "DBGridEh1")->isColumnHidden(3));
        QCOMPARE(sheet.value(QStringLiteral("ncols")).toInt(), 4);
        const QJsonArray header = sheet.value(QStringLiteral("rows")).toObject().value(QStringLiteral("0")).toArray();
        QStringList captions;
        for (const QJsonValue &cell : header)
            captions << cell.toArray()[1].toString();
        QCOMPARE(captions, QStringList({QStringLiteral("时间"), QStringLiteral("压力"), QStringLiteral("单位"),
                                        QStringLiteral("温度 ℃")}));
        const QJsonArray first = sheet.value(QStringLiteral("rows")).toObject().value(QStringLiteral("1")).toArray();
        QCOMPARE(first[0].toArray()[0].toString(), QStringLiteral("date"));
        QCOMPARE(first[0].toArray()[1].toString(), QStringLiteral("2024-05-01 14:28:00"));
        QCOMPARE(first[1].toArray()[1].toDouble(), 100.0);
        QCOMPARE(first[3].toArray()[0].toString(), QStringLiteral("number"));
        QCOMPARE(first[3].toArray()[1].toDouble(), 25.0);
        QCOMPARE(sheet.value(QStringLiteral("formats")).toArray(),
                 QJsonArray({QStringLiteral("0.0"), QStringLiteral("yyyy-mm-dd hh:mm:ss")}));
        QCOMPARE(sheet.value(QStringLiteral("fonts")).toArray()[0].toArray()[0].toString(), QStringLiteral("宋体"));
    }

    // Every toolbar button says what it does (and its key); the keys do what
    // the buttons do; Tab leaves the grids.
    void toolbarTipsKeysAndTab()
    {
        const QDateTime t(QDate(2024, 5, 1), QTime(14, 30));
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir({{t, 2}}));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        for (const char *name : {"RzBitBtn1", "RzBitBtn4", "RzBitBtn5", "RzBitBtn6", "RzBitBtn8", "RzBitBtn7",
                                 "RzBitBtn2", "RzBitBtn9", "RzBitBtn3"})
            QVERIFY2(!child<QPushButton>(w, name)->toolTip().isEmpty(), name);
        QVERIFY(child<QPushButton>(w, "RzBitBtn1")->toolTip().contains(QStringLiteral("F5")));
        QVERIFY(child<QPushButton>(w, "RzBitBtn2")->toolTip().contains(QStringLiteral("Ctrl+E")));
        QVERIFY(child<QPushButton>(w, "RzBitBtn7")->toolTip().contains(QStringLiteral("Delete")));
        QVERIFY(child<QWidget>(w, "Image1")->toolTip().contains(QStringLiteral("F1")));

        // Each key opens what its button opens; the handler closes it.
        QStringList seen;
        ModalDriver driver([&](QWidget *m) {
            if (auto *box = qobject_cast<QMessageBox *>(m)) {
                seen << box->text();
                if (!test::press(box, QStringLiteral("取消")))
                    test::press(box, QStringLiteral("确定"));
            } else {
                seen << QString::fromLatin1(m->metaObject()->className());
                QMetaObject::invokeMethod(m, "reject");
            }
        });
        auto *records = child<QTableView>(w, "DBGridEh1");
        const QList<std::tuple<QKeySequence, QWidget *, QString>> keys{
            {QKeySequence(Qt::Key_F1), records, QStringLiteral("yltx::AboutBox")},
            {QKeySequence(Qt::CTRL | Qt::Key_E), records, QStringLiteral("QFileDialog")},
            {QKeySequence(Qt::Key_Delete), child<QTableView>(w, "DBGridEh2"), QStringLiteral("确定要删除 ")},
            {QKeySequence(Qt::Key_F5), records, QString()}, // 联机: port 1 here answers with some message
        };
        for (const auto &[key, target, expected] : keys) {
            seen.clear();
            // Back to the main window after the dialog of the key before.
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            target->setFocus();
            QTest::keySequence(target, key);
            QTRY_VERIFY2_WITH_TIMEOUT(seen.size() == 1, qPrintable(key.toString()), 5000);
            QVERIFY2(seen.first().startsWith(expected), qPrintable(seen.first()));
        }
        QCOMPARE(w.downloadList()->rowCount(), 1); // the deletion was declined

        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        for (const char *grid : {"DBGridEh2", "DBGridEh1"}) {
            auto *g = child<QTableView>(w, grid);
            g->setFocus();
            QVERIFY(g->hasFocus());
            QTest::keyClick(g, Qt::Key_Tab);
            QVERIFY2(!g->hasFocus(), grid);
        }
    }

    // The window fits the screen it opens on, remembers its size and place,
    // and the record grid's columns share its width; numbers line up.
    void windowPlaceAndGrid()
    {
        const QDateTime t(QDate(2024, 5, 1), QTime(14, 30));
        const QString dir = programDir({{t, 3}});
        AppIcons icons;
        test::AppParts parts;
        parts.start(dir);
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        QSize chosen;
        {
            MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
            QVERIFY(avail.contains(w.frameGeometry().topLeft()));
            QVERIFY(w.height() <= avail.height());
            w.show();
            // Lower than at the start, as narrow as the toolbar allows.
            chosen = QSize(w.minimumSizeHint().width(), 450);
            QVERIFY(chosen != w.size());
            w.resize(chosen);
            w.move(avail.topLeft() + QPoint(0, 40));
            QTest::qWait(20);
            w.close();
        }
        {
            MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
            w.show();
            QCOMPARE(w.size(), chosen);
            // (x 0: on a narrow test screen the toolbar is as wide as the screen)
            QVERIFY2((w.pos() - (avail.topLeft() + QPoint(0, 40))).manhattanLength() <= 4,
                     qPrintable(QStringLiteral("%1,%2").arg(w.pos().x()).arg(w.pos().y())));
            // Larger than any screen: at the next start it is cut to the screen.
            w.resize(avail.width() + 900, avail.height() + 700);
            w.close();
        }
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        // As large as the screen at most (never narrower than its toolbar), on it.
        QVERIFY2(w.height() <= avail.height() && w.width() <= std::max(avail.width(), w.minimumSizeHint().width()),
                 qPrintable(QStringLiteral("%1x%2").arg(w.width()).arg(w.height())));
        QVERIFY(avail.contains(w.frameGeometry().topLeft()));

        auto *grid = child<QTableView>(w, "DBGridEh1");
        int sum = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            sum += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
        // The width shared out, each column at least its standard width (the
        // grid scrolls when it is narrower than their sum).
        int standard = 0;
        for (int c = 0; c < RecordTableModel::ColumnCount; ++c)
            standard += grid->isColumnHidden(c) ? 0 : RecordTableModel::kColumnWidths[c];
        const int expected = std::max(grid->viewport()->width(), standard);
        QVERIFY2(qAbs(sum - expected) <= 6, qPrintable(QStringLiteral("%1 of %2").arg(sum).arg(expected)));
        w.resize(w.width(), w.height()); // and after a resize to a wider window, if the screen has room
        if (avail.width() > w.width() + 200) {
            w.resize(w.width() + 200, w.height());
            QTRY_VERIFY(grid->columnWidth(0) > RecordTableModel::kColumnWidths[0]);
        }
        // 100, 100.5, 101: one decimal for all, right-aligned.
        auto *numbers = qobject_cast<NumberColumns *>(grid->itemDelegateForColumn(RecordTableModel::ColPressure));
        QVERIFY(numbers);
        QStringList shown;
        for (int r = 0; r < 3; ++r)
            shown << numbers->shownText(grid->model()->index(r, RecordTableModel::ColPressure));
        QCOMPARE(shown, QStringList({QStringLiteral("100.0"), QStringLiteral("100.5"), QStringLiteral("101.0")}));
        QCOMPARE(numbers->shownText(grid->model()->index(0, RecordTableModel::ColTemperature)), QStringLiteral("25.0"));
        QCOMPARE(numbers->shownText(grid->model()->index(0, RecordTableModel::ColUnit)), QStringLiteral("kPa"));
    }

    void converterOpensAnewEachTime()
    {
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir({}));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        QStringList titles;
        QList<QWidget *> windows;
        ModalDriver driver([&](QWidget *m) {
            titles << m->windowTitle();
            windows << m;
            QMetaObject::invokeMethod(m, "reject");
        });
        child<QPushButton>(w, "RzBitBtn9")->click();
        child<QPushButton>(w, "RzBitBtn9")->click();
        QCOMPARE(titles, QStringList({QStringLiteral("压力转换"), QStringLiteral("压力转换")}));
        // Each opening made its own window, freed when it closed.
        QVERIFY(!w.findChild<QDialog *>(QStringLiteral("fmylzh")));
    }

    void chartToggleAndTimeOrder()
    {
        const QString dir = programDir({});
        {
            Archive a(QStringLiteral("chart-setup"));
            QVERIFY(a.open(dir + QStringLiteral("/bb.db")));
            const qint64 id = a.addDownload(QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
            QList<Reading> rows(3);
            const int minutes[] = {10, 0, 5}; // stored out of time order
            for (int i = 0; i < 3; ++i) {
                rows[i].time = QDateTime(QDate(2024, 5, 1), QTime(11, minutes[i]));
                rows[i].pressure = minutes[i] * 1.5;
                rows[i].unit = QStringLiteral("kPa");
            }
            QVERIFY(a.addReadings(id, rows));
        }
        AppIcons icons;
        test::AppParts parts;
        parts.start(dir);
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        auto *chart = child<QChartView>(w, "DBChart1");
        auto *toggle = child<QPushButton>(w, "RzBitBtn8");
        QVERIFY(!chart->isVisible());
        toggle->click();
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->chart()->title(), QStringLiteral("数据分析"));
        auto *series = qobject_cast<QLineSeries *>(chart->chart()->series().value(0));
        QVERIFY(series);
        QCOMPARE(series->pen().color(), QColor(Qt::red));
        const QList<QPointF> points = series->points();
        QCOMPARE(points.size(), 3);
        QVERIFY(points[0].x() < points[1].x() && points[1].x() < points[2].x());
        QCOMPARE(points[0].y(), 0.0);
        QCOMPARE(points[2].y(), 15.0);
        // The record grid keeps the stored order.
        QCOMPARE(w.recordTable()->rows().first().pressure, 15.0);

        // Docked below the record grid, as wide as it, growing with the window.
        auto *panel = w.findChild<QWidget *>(QStringLiteral("chartPanel"));
        auto *grid = child<QTableView>(w, "DBGridEh1");
        QCOMPARE(panel->parentWidget(), grid->parentWidget());
        QCOMPARE(panel->width(), grid->width());
        QVERIFY(panel->mapTo(&w, QPoint(0, 0)).y() >= grid->mapTo(&w, QPoint(0, grid->height())).y());
        QVERIFY(panel->height() > grid->height());
        QVERIFY(!panel->isWindow());
        const QSize before = panel->size();
        w.resize(w.width() + 200, w.height() + 100);
        QApplication::processEvents();
        QVERIFY(panel->width() >= before.width() + 150);
        QVERIFY(panel->height() > before.height());
        QVERIFY(panel->geometry().bottom() < panel->parentWidget()->height());

        toggle->click();
        QVERIFY(!chart->isVisible());
        toggle->click();
        child<QPushButton>(w, "Button1")->click();
        QVERIFY(!chart->isVisible());
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
