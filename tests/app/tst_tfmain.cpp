// The main window: start state, the first show, the archive browser (detail
// following, deletion, chart).
#include "../windowtest.h"

#include "app/Tfmain.h"
#include "app/Tfmfirst.h"
#include "ui/TFmwait.h"
#include "ui/Tdm.h"
#include "ui/Tfmico.h"

#include <QChartView>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;
using yltx::test::ModalDriver;

class TstTfmain : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Counts the folders handed out, so that prog1, prog2 and so on do not collide within the one
    // temporary folder.
    int m_n = 0;
    // In the order the test listed its downloads, not in the window's order: with {t, 3} and {t +
    // 1 day, 2}, m_ids[1] is the newer download, which the window lists first.
    QList<qint64> m_ids;

    // A program folder with sysfile.ini and an archive of the given downloads.
    QString programDir(const QList<QPair<QDateTime, int>> &downloads)
    {
        const QString dir = m_root.filePath(QStringLiteral("prog%1").arg(++m_n));
        QDir().mkpath(dir);
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return {};
        // The name after 数据库 is the file created below in the same folder; change both together.
        ini.write("[系统]\n串口号=1\n数据库=bb.db\n");
        // Closed here so that the text is on disk before a Tdm is made on this folder.
        ini.close();
        // Drops the ids of the folder made before, so that an index cannot reach into an older
        // archive.
        m_ids.clear();
        // Called for an empty list too: the window then finds an archive without downloads, which
        // is a different case from no archive at all.
        if (!test::makeArchive(dir + QStringLiteral("/bb.db"), downloads, &m_ids))
            return {};
        return dir;
    }

    // Has to agree with the HOME set in initTestCase, because the launcher checks look here.
    QString desktop() const { return m_root.filePath(QStringLiteral("home/Desktop")); }

    // Searches the whole widget tree by object name. The result is null when the name or the type
    // does not match, so T has to be the widget's own class or a base of it.
    template <typename T> static T *child(QWidget &w, const char *name)
    {
        return w.findChild<T *>(QLatin1String(name));
    }

    // Answers every message box with the given button and records what it said.
    struct Answerer
    {
        QStringList texts;
        QString answer = QStringLiteral("确定");
        ModalDriver driver{[this](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                texts << box->text();
                test::press(box, answer);
            }
        }};
    };

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the variables are set before a Tdm or a
    // window looks for the home folder.
    void initTestCase()
    {
        // The launcher goes to this test's own desktop folder.
        QVERIFY(QDir().mkpath(desktop()));
        qputenv("HOME", m_root.filePath(QStringLiteral("home")).toUtf8());
        // Shared by the whole run, not set per test: what one window saves can be found by a
        // window of a later test.
        qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("home/.config")).toUtf8());
    }

    void startState()
    {
        Tfmico icons;
        Tdm dm(programDir({}));
        dm.DataModuleCreate();
        Tfmain w(dm, icons);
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
        auto *grid = child<QTableView>(w, "DBGridEh1");
        QCOMPARE(grid->model()->columnCount(), 6);
        for (int c = 0; c < 6; ++c)
            QVERIFY(!grid->isColumnHidden(c));
        QCOMPARE(child<QWidget>(w, "RzSizePanel1")->width(), 284);
    }

    void noArchiveEndsWithoutSplash()
    {
        const QString dir = programDir({});
        QFile::remove(dir + QStringLiteral("/bb.db"));
        Answerer answers;
        Tfmico icons;
        Tdm dm(dir);
        dm.DataModuleCreate();
        QVERIFY(!dm.db_ok);
        Tfmain w(dm, icons);
        Tfmfirst splash(&w);
        w.setSplash(&splash);
        QSignalSpy terminate(&w, &Tfmain::terminateRequested);
        QFile::remove(desktop() + QStringLiteral("/KV3600控制.desktop"));
        w.show();
        QCOMPARE(terminate.size(), 1);
        QCOMPARE(splash.tickCount(), 0);
        QVERIFY(!splash.isVisible());
        QVERIFY(w.pressure_units.isEmpty());
        QVERIFY(!QFileInfo::exists(desktop() + QStringLiteral("/KV3600control.desktop")));
        QVERIFY(!QFileInfo::exists(desktop() + QStringLiteral("/KV3600控制.desktop")));
        QCOMPARE(answers.texts, QStringList{QStringLiteral("数据库连接出错，系统自动退出!")});
    }

    // One show with a splash goes through the whole start: the splash runs out, the units are
    // filled, the list is loaded with its newest download current and the launcher is written. A
    // second window then checks that an existing launcher is not written again.
    void firstShowSteps()
    {
        const QDateTime t(QDate(2024, 5, 1), QTime(14, 30));
        const QString dir = programDir({{t, 3}, {t.addDays(1), 2}});
        const QString launcher = desktop() + QStringLiteral("/KV3600控制.desktop");
        // Removed so that finding it afterwards is the work of this show.
        QFile::remove(launcher);
        Tfmico icons;
        Tdm dm(dir);
        dm.DataModuleCreate();
        QVERIFY(dm.db_ok);
        {
            Tfmain w(dm, icons);
            // Declared after the window on purpose: it is destroyed first and leaves the window's
            // list of children. In the other order the window would delete an object on the stack.
            Tfmfirst splash(&w);
            w.setSplash(&splash);
            w.show(); // returns after the splash closed itself
            // The full number of ticks shows that the splash ran to its end inside show and was
            // not cut short.
            QCOMPARE(splash.tickCount(), Tfmfirst::kTicks);
            QVERIFY(!w.deviceLink().receiver().blockModeActive());
            QCOMPARE(w.pressure_units.size(), 11);
            QCOMPARE(w.pressure_units.first(), QStringLiteral("Pa"));
            QCOMPARE(w.pressure_units.last(), QStringLiteral("inHg"));
            QCOMPARE(w.q_show->rowCount(), 2);
            // m_ids[1] is the download of 2 May with two readings, hence the 2 expected from q_sub
            // as well.
            QCOMPARE(w.currentDownloadId(), m_ids[1]); // newest first and current
            QCOMPARE(w.q_sub->rowCount(), 2);
            QVERIFY(QFileInfo::exists(launcher));
            QVERIFY(QFileInfo(launcher).isExecutable());
        }
        // The next start finds the launcher and leaves it alone.
        QFile f(launcher);
        // A marker text takes the launcher's place; if the next show wrote the file again, it
        // would be lost.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("kept");
        f.close();
        // No splash is set this time, so show also has to work without one.
        Tfmain again(dm, icons);
        again.show();
        QFile g(launcher);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QCOMPARE(g.readAll(), QByteArray("kept"));
    }

    void detailFollowsTheList()
    {
        const QDateTime t(QDate(2024, 5, 1), QTime(14, 30));
        Tfmico icons;
        Tdm dm(programDir({{t, 4}, {t.addDays(1), 0}, {t.addDays(2), 2}}));
        dm.DataModuleCreate();
        Tfmain w(dm, icons);
        w.show();
        auto *list = child<QTableView>(w, "DBGridEh2");
        QCOMPARE(list->model()->data(list->model()->index(2, 0)).toString(), QStringLiteral("2024-05-01 14-30"));
        QCOMPARE(list->model()->data(list->model()->index(2, 1)).toInt(), 4);
        QCOMPARE(w.q_sub->fid(), m_ids[2]);
        QCOMPARE(w.q_sub->rowCount(), 2);
        list->setCurrentIndex(list->model()->index(2, 0));
        QCOMPARE(w.q_sub->fid(), m_ids[0]);
        QCOMPARE(w.q_sub->rowCount(), 4);
        for (const Reading &r : w.q_sub->rows())
            QCOMPARE(r.fid, m_ids[0]);
        list->setCurrentIndex(list->model()->index(1, 1));
        QCOMPARE(w.q_sub->fid(), m_ids[1]);
        QCOMPARE(w.q_sub->rowCount(), 0);
        QVERIFY(w.q_sub->isOpen());
    }

    // Calls the handler directly and takes it through four outcomes: declined, confirmed with a
    // download left, confirmed on the last download, and nothing to delete.
    void deleteDownloads()
    {
        const QDateTime t(QDate(2024, 5, 1), QTime(14, 30));
        Tfmico icons;
        Tdm dm(programDir({{t, 3}, {t.addDays(1), 2}}));
        dm.DataModuleCreate();
        Tfmain w(dm, icons);
        w.show();
        auto *list = child<QTableView>(w, "DBGridEh2");
        // Row 1 is m_ids[0]. The show had made row 0 current, so the question below must follow
        // this choice and name the time of the older download.
        list->setCurrentIndex(list->model()->index(1, 0)); // the older download

        {
            Answerer declined;
            declined.answer = QStringLiteral("取消");
            w.RzBitBtn7Click();
            // The whole list is compared, so a second box after 取消 would fail here too.
            QCOMPARE(declined.texts, QStringList{QStringLiteral("确定要删除 2024-05-01 14:30:00 导出的所有记录吗？")});
            QCOMPARE(w.q_show->rowCount(), 2);
        }

        {
            Answerer yes;
            w.RzBitBtn7Click();
            QCOMPARE(yes.texts, QStringList({QStringLiteral("确定要删除 2024-05-01 14:30:00 导出的所有记录吗？"),
                                             QStringLiteral("删除成功！")}));
        }
        QCOMPARE(w.q_show->rowCount(), 1);
        QCOMPARE(w.currentDownloadId(), m_ids[1]); // the new last row is current
        QCOMPARE(w.q_sub->rowCount(), 2);
        // Asks the archive itself, because the models could have dropped the rows while the table
        // still held them.
        QCOMPARE(dm.adocacess.readings(m_ids[0]).size(), 0);

        {
            Answerer yes;
            // No row is chosen first; the handler takes the download that became current after the
            // deletion before.
            w.RzBitBtn7Click();
            QCOMPARE(yes.texts.last(), QStringLiteral("删除成功！"));
        }
        // Deleting the last download empties both grids.
        QCOMPARE(w.q_show->rowCount(), 0);
        QVERIFY(!w.q_sub->isOpen());
        QCOMPARE(w.q_sub->rowCount(), 0);
        {
            Answerer yes;
            w.RzBitBtn7Click();
            // With an empty list the handler must not ask at all: a question would turn up as the
            // first text.
            QCOMPARE(yes.texts, QStringList{QStringLiteral("没有数据可以删除！")});
        }
    }

    void excelExportsTheVisibleRecordColumns()
    {
        const QDateTime t(QDate(2024, 5, 1), QTime(14, 30));
        Tfmico icons;
        Tdm dm(programDir({{t, 2}}));
        dm.DataModuleCreate();
        Tfmain w(dm, icons);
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
        QCOMPARE(texts, QStringList{QStringLiteral("数据导出成功,是否要打开该文件?")});

        // Read back with an independent reader.
        const QJsonObject book = test::readSpreadsheet(target + QStringLiteral(".xls"));
        const QJsonArray sheets = book.value(QStringLiteral("sheets")).toArray();
        QCOMPARE(sheets.size(), 1);
        const QJsonObject sheet = sheets[0].toObject();
        QCOMPARE(sheet.value(QStringLiteral("nrows")).toInt(), 3);
        QCOMPARE(sheet.value(QStringLiteral("ncols")).toInt(), 6);
        const QJsonArray header = sheet.value(QStringLiteral("rows")).toObject().value(QStringLiteral("0")).toArray();
        QCOMPARE(header[5].toArray()[1].toString(), QStringLiteral("温度 ℃"));
        const QJsonArray first = sheet.value(QStringLiteral("rows")).toObject().value(QStringLiteral("1")).toArray();
        QCOMPARE(first[0].toArray()[0].toString(), QStringLiteral("date"));
        QCOMPARE(first[0].toArray()[1].toString(), QStringLiteral("2024-05-01 14:28:00"));
        QCOMPARE(first[1].toArray()[1].toDouble(), 100.0);
        QCOMPARE(first[3].toArray()[0].toString(), QStringLiteral("empty"));
        QCOMPARE(sheet.value(QStringLiteral("fonts")).toArray()[0].toArray()[0].toString(), QStringLiteral("宋体"));
    }

    void converterOpensAnewEachTime()
    {
        Tfmico icons;
        Tdm dm(programDir({}));
        dm.DataModuleCreate();
        Tfmain w(dm, icons);
        w.show();
        QStringList titles;
        QList<QWidget *> windows;
        ModalDriver driver([&](QWidget *m) {
            titles << m->windowTitle();
            windows << m;
            // Ends the modal dialog, which lets click return and the second click follow.
            QMetaObject::invokeMethod(m, "reject");
        });
        child<QPushButton>(w, "RzBitBtn9")->click();
        child<QPushButton>(w, "RzBitBtn9")->click();
        QCOMPARE(titles, QStringList({QStringLiteral("压力转换"), QStringLiteral("压力转换")}));
        // Each opening made its own window, freed when it closed.
        QVERIFY(!w.findChild<QDialog *>(QStringLiteral("fmylzh")));
    }

    // Stores three readings out of time order, then checks that the chart sorts them by time while
    // the record grid does not. The rest concerns the chart panel's place, its growth and the two
    // ways to close it.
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
                rows[i].rq = QDateTime(QDate(2024, 5, 1), QTime(11, minutes[i]));
                // The pressure grows with the minute: 10, 0 and 5 give 15.0, 0.0 and 7.5, so a
                // line in time order has to start at 0 and end at 15.
                rows[i].yl = minutes[i] * 1.5;
                rows[i].dw = QStringLiteral("kPa");
            }
            QVERIFY(a.addReadings(id, rows));
        }
        Tfmico icons;
        Tdm dm(dir);
        dm.DataModuleCreate();
        Tfmain w(dm, icons);
        w.show();
        auto *chart = child<QChartView>(w, "DBChart1");
        auto *toggle = child<QPushButton>(w, "RzBitBtn8");
        QVERIFY(!chart->isVisible());
        toggle->click();
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->chart()->title(), QStringLiteral("数据分析"));
        // With no series, value(0) is null and the cast stays null, so the check below fails
        // instead of the test crashing.
        auto *series = qobject_cast<QLineSeries *>(chart->chart()->series().value(0));
        QVERIFY(series);
        QCOMPARE(series->pen().color(), QColor(Qt::red));
        const QList<QPointF> points = series->points();
        QCOMPARE(points.size(), 3);
        QVERIFY(points[0].x() < points[1].x() && points[1].x() < points[2].x());
        QCOMPARE(points[0].y(), 0.0);
        QCOMPARE(points[2].y(), 15.0);
        // The record grid keeps the stored order.
        QCOMPARE(w.q_sub->rows().first().yl, 15.0);

        // Docked below the record grid, as wide as it, growing with the window.
        auto *panel = w.findChild<QWidget *>(QStringLiteral("chartPanel"));
        auto *grid = child<QTableView>(w, "DBGridEh1");
        QCOMPARE(panel->parentWidget(), grid->parentWidget());
        QCOMPARE(panel->width(), grid->width());
        // Both points are taken in window coordinates; the panel's top must not lie above the
        // grid's lower edge.
        QVERIFY(panel->mapTo(&w, QPoint(0, 0)).y() >= grid->mapTo(&w, QPoint(0, grid->height())).y());
        QVERIFY(panel->height() > grid->height());
        QVERIFY(!panel->isWindow());
        const QSize before = panel->size();
        w.resize(w.width() + 200, w.height() + 100);
        // Lets the layout take in the new size before the panel is measured.
        QApplication::processEvents();
        // At least 150 of the 200 added pixels must reach the panel's width. The height only has
        // to grow, as other parts may share the added 100.
        QVERIFY(panel->width() >= before.width() + 150);
        QVERIFY(panel->height() > before.height());
        QVERIFY(panel->geometry().bottom() < panel->parentWidget()->height());

        toggle->click();
        QVERIFY(!chart->isVisible());
        toggle->click();
        // The toggle has just shown the chart again, so Button1 has something to hide.
        child<QPushButton>(w, "Button1")->click();
        QVERIFY(!chart->isVisible());
    }
};

// Widgets need a QApplication, which this macro sets up. The moc file is included below because
// the Q_OBJECT class lives in a .cpp.
QTEST_MAIN(TstTfmain)
#include "tst_tfmain.moc"
