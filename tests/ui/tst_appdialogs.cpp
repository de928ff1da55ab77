// The program's dialogs and its start: finding the configuration, opening
// the archive, the pause, the message boxes and the wait notice.
#include "../windowtest.h"
#include "appparts.h"

#include "base/Pause.h"
#include "ui/WaitNotice.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;
using yltx::test::BoxRecord;
using yltx::test::ModalDriver;

class TstAppDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    int m_n = 0;

    QString newDir()
    {
        const QString d = m_root.filePath(QString::number(++m_n));
        QDir().mkpath(d);
        return d;
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Answers the start-up dialogs: message boxes are recorded and confirmed;
    // each file dialog gets the next of the given answers (empty = cancel).
    struct StartupDriver
    {
        QList<BoxRecord> boxes;
        QStringList answers;
        QStringList dialogTitles;
        // The button pressed where there is more than 确定 (the question about
        // a new archive, the choice about a new configuration); 确定 otherwise.
        QString choice = QStringLiteral("取消");
        std::unique_ptr<ModalDriver> driver;

        void start()
        {
            driver = std::make_unique<ModalDriver>([this](QWidget *w) {
                if (auto *box = qobject_cast<QMessageBox *>(w)) {
                    boxes.append(test::describe(box));
                    if (!test::press(box, choice))
                        test::press(box, QStringLiteral("确定"));
                } else if (auto *dlg = qobject_cast<QFileDialog *>(w)) {
                    dialogTitles.append(dlg->windowTitle());
                    const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
                    if (answer.isEmpty()) {
                        dlg->reject();
                    } else {
                        // As a user would: go to the folder and type the name.
                        const QFileInfo fi(answer);
                        dlg->setDirectory(fi.absolutePath());
                        auto *edit = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                        QVERIFY(edit);
                        edit->setText(fi.fileName());
                        QMetaObject::invokeMethod(dlg, "accept");
                    }
                }
            });
        }
        QStringList texts() const
        {
            QStringList t;
            for (const BoxRecord &b : boxes)
                t << b.text;
            return t;
        }
    };

private Q_SLOTS:
    void iniBesideExecutableNeedsNoDialog()
    {
        const QString dir = newDir();
        writeFile(dir + QStringLiteral("/sysfile.ini"), "[系统]\n串口号=3\n数据库=bb.db\n");
        QVERIFY(test::makeArchive(dir + QStringLiteral("/bb.db"), {}));
        StartupDriver d;
        d.start();
        test::AppParts parts;
        const bool started = parts.start(dir);
        QVERIFY(started);
        QCOMPARE(parts.settings.port(), PortSetting::ofNumber(3));
        QVERIFY(parts.archive.archive().isOpen());
        QVERIFY(d.boxes.isEmpty());
        QVERIFY(d.dialogTitles.isEmpty());
    }

    void cancelledLookupEndsStartUp()
    {
        const QString dir = newDir();
        StartupDriver d;
        d.start();
        test::AppParts parts;
        const bool started = parts.start(dir);
        QVERIFY(!started);
        QVERIFY(!parts.archive.archive().isOpen());
        QCOMPARE(d.texts(),
                 QStringList({QStringLiteral("配置文件丢失，请指定"), QStringLiteral("配置文件不存在，系统无法运行")}));
        QCOMPARE(d.dialogTitles, QStringList{QStringLiteral("请指定 sysfile.ini 的位置")});
        for (const BoxRecord &b : d.boxes) {
            QCOMPARE(b.title, QStringLiteral("系统提示"));
            QCOMPARE(b.icon, QMessageBox::NoIcon);
        }
        // The first offers a default configuration as well.
        QCOMPARE(d.boxes[0].buttons, QStringList({QStringLiteral("确定"), QStringLiteral("新建默认配置")}));
        for (const BoxRecord &b : d.boxes)
            QCOMPARE(b.defaultButton, QStringLiteral("确定"));
        QVERIFY(d.boxes[0].detail.contains(QDir::toNativeSeparators(dir)));
        QCOMPARE(d.boxes[1].buttons, QStringList{QStringLiteral("确定")});
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/sysfile.ini")));
    }

    void wrongNameIsAskedAgainThenAccepted()
    {
        const QString dir = newDir();
        const QString elsewhere = newDir();
        // The name test is case-sensitive: SYSFILE.INI is refused.
        writeFile(elsewhere + QStringLiteral("/SYSFILE.INI"), "[系统]\n串口号=9\n");
        // Any path that holds the name is accepted, here as part of a longer name.
        writeFile(elsewhere + QStringLiteral("/old-sysfile.ini.bak"), "[系统]\n串口号=0x10\n数据库=arch.db\n");
        QVERIFY(test::makeArchive(elsewhere + QStringLiteral("/arch.db"), {}));
        StartupDriver d;
        d.answers = {elsewhere + QStringLiteral("/SYSFILE.INI"), elsewhere + QStringLiteral("/old-sysfile.ini.bak")};
        d.start();
        test::AppParts parts;
        const bool started = parts.start(dir);
        QVERIFY2(d.texts() == QStringList({QStringLiteral("配置文件丢失，请指定"),
                                           QStringLiteral("指定的文件不正确，重新指定")}),
                 qPrintable(d.texts().join(u'|')));
        QCOMPARE(d.dialogTitles.size(), 2);
        QVERIFY(started);
        QCOMPARE(parts.settings.port(), PortSetting::ofNumber(16));
        QCOMPARE(parts.settings.fileName(), elsewhere + QStringLiteral("/old-sysfile.ini.bak"));
    }

    void chosenNameThatDoesNotExistTakesDefaults()
    {
        const QString dir = newDir();
        const QString elsewhere = newDir();
        StartupDriver d;
        d.answers = {elsewhere + QStringLiteral("/sysfile.ini")};
        d.start();
        test::AppParts parts;
        const bool started = parts.start(dir);
        // Port 1 and bb.db beside the chosen file; that archive does not exist,
        // and the user declines to create it.
        QCOMPARE(parts.settings.port(), PortSetting::ofNumber(1));
        const QString db = QDir::toNativeSeparators(elsewhere + QStringLiteral("/bb.db"));
        QCOMPARE(
            d.texts(),
            QStringList(
                {QStringLiteral("配置文件丢失，请指定"),
                 QStringLiteral("找不到数据库文件：%1\n是否在该位置新建一个空的数据库？（取消则退出系统）").arg(db),
                 QStringLiteral("数据库连接出错，系统自动退出！")}));
        QCOMPARE(d.boxes.last().title, QStringLiteral("提示"));
        QCOMPARE(d.boxes.last().detail, QStringLiteral("数据库文件：%1\n原因：文件不存在").arg(db));
        QVERIFY(!started);
        QVERIFY(!QFileInfo::exists(elsewhere + QStringLiteral("/bb.db"))); // not created without the user's word
    }

    // A missing archive may be created where the configuration says; a
    // foreign file is never replaced. The last message names the file and why.
    void archiveProblemsAtStartUp_data()
    {
        QTest::addColumn<QByteArray>("archive"); // empty: no file
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("ok");
        QTest::newRow("missing, 取消") << QByteArray() << "取消" << true << false;
        QTest::newRow("missing, 确定 creates it") << QByteArray() << "确定" << true << true;
        QTest::newRow("foreign file") << QByteArray("Standard Jet DB\0\0\0", 18) << "确定" << false << false;
    }
    void archiveProblemsAtStartUp()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QString, choice);
        QFETCH(bool, asked);
        QFETCH(bool, ok);
        const QString dir = newDir();
        const QString path = dir + QStringLiteral("/bb.db");
        writeFile(dir + QStringLiteral("/sysfile.ini"), "[系统]\n串口号=1\n数据库=bb.db\n");
        if (!archive.isEmpty())
            writeFile(path, archive);
        StartupDriver d;
        d.choice = choice;
        d.start();
        test::AppParts parts;
        const bool started = parts.start(dir);
        QCOMPARE(started, ok);
        QStringList expected;
        if (asked) {
            expected << QStringLiteral("找不到数据库文件：%1\n是否在该位置新建一个空的数据库？（取消则退出系统）")
                            .arg(QDir::toNativeSeparators(path));
        }
        if (!ok)
            expected << QStringLiteral("数据库连接出错，系统自动退出！");
        QCOMPARE(d.texts(), expected);
        if (ok) {
            // A new, empty archive the program works with.
            QVERIFY(parts.archive.archive().isOpen());
            QVERIFY(!parts.archive.archive().isReadOnly());
            QCOMPARE(parts.archive.archive().listDownloads().size(), 0);
            QVERIFY(parts.archive.archive().addDownload(QDateTime::currentDateTime()) > 0);
        } else {
            QVERIFY(d.boxes.last().detail.startsWith(
                QStringLiteral("数据库文件：%1\n原因：").arg(QDir::toNativeSeparators(path))));
            QCOMPARE(QFileInfo::exists(path), !archive.isEmpty());
            if (!archive.isEmpty()) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                QCOMPARE(f.readAll(), archive); // untouched
            }
        }
    }

    // A missing configuration: 新建默认配置 writes one beside the program, and
    // start-up goes on with it (here also creating the archive it names).
    void defaultConfigurationCreated()
    {
        const QString dir = newDir();
        StartupDriver d;
        d.choice = QStringLiteral("新建默认配置");
        d.start();
        test::AppParts parts;
        // The archive question comes next: 确定 is pressed for it (no such button
        // as 新建默认配置 there).
        const bool started = parts.start(dir);
        QVERIFY(started);
        QVERIFY(d.dialogTitles.isEmpty());
        QCOMPARE(parts.settings.fileName(), QDir(dir).filePath(QStringLiteral("sysfile.ini")));
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(ini.readAll());
        QVERIFY2(text.contains(QStringLiteral("[系统]")) && text.contains(QStringLiteral("串口号=1")) &&
                     text.contains(QStringLiteral("数据库=bb.db")),
                 qPrintable(text));
        QCOMPARE(parts.settings.port(), PortSetting::ofNumber(1));
        QVERIFY(QFileInfo::exists(dir + QStringLiteral("/bb.db")));
    }

    // An archive of the original layout is upgraded at start-up, and the user
    // is told so once, with where the backup is.
    void olderArchiveUpgradedAtStartUp()
    {
        const QString dir = newDir();
        writeFile(dir + QStringLiteral("/sysfile.ini"), "[系统]\n串口号=1\n数据库=bb.db\n");
        QVERIFY(test::makeOriginalArchive(dir + QStringLiteral("/bb.db")));
        StartupDriver d;
        d.start();
        test::AppParts parts;
        const bool started = parts.start(dir);
        QVERIFY(started);
        const QString backup = dir + QStringLiteral("/bb.db.bak-v0");
        QCOMPARE(
            d.texts(),
            QStringList{
                QStringLiteral("数据库已从版本 0 升级到版本 %1；备份在 %2").arg(Archive::kSchemaVersion).arg(backup)});
        QCOMPARE(d.boxes.last().title, QStringLiteral("提示"));
        QVERIFY(QFileInfo::exists(backup));
        QCOMPARE(parts.archive.archive().listDownloads().size(), 2);
    }

    // An archive newer than the program ends start-up; the reason under the
    // message tells the user what to do.
    void newerArchiveEndsStartUpWithTheReason()
    {
        const QString dir = newDir();
        const QString path = dir + QStringLiteral("/bb.db");
        writeFile(dir + QStringLiteral("/sysfile.ini"), "[系统]\n串口号=1\n数据库=bb.db\n");
        QVERIFY(test::makeArchive(path, {}));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version=%1").arg(Archive::kSchemaVersion + 1)));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        StartupDriver d;
        d.start();
        test::AppParts parts;
        const bool started = parts.start(dir);
        QVERIFY(!started);
        QCOMPARE(d.texts(), QStringList{QStringLiteral("数据库连接出错，系统自动退出！")});
        QCOMPARE(
            d.boxes.last().detail,
            QStringLiteral(
                "数据库文件：%1\n原因：数据库 %2 是版本 %3；本程序只能读取版本 %4 及以前的数据库：请使用更新的 yltx")
                .arg(QDir::toNativeSeparators(path), path)
                .arg(Archive::kSchemaVersion + 1)
                .arg(Archive::kSchemaVersion));
    }

    void pauseNotPositiveHandlesNothing_data()
    {
        QTest::addColumn<int>("ms");
        QTest::newRow("0") << 0;
        QTest::newRow("-5") << -5;
    }
    void pauseNotPositiveHandlesNothing()
    {
        QFETCH(int, ms);
        bool ran = false;
        QTimer::singleShot(0, this, [&] { ran = true; });
        yltx::pause(ms);
        QVERIFY(!ran);
        QTRY_VERIFY(ran); // the event was only deferred
    }

    // Only lower bounds on the time: a loaded machine makes a pause longer,
    // never shorter.
    void pauseHandlesEventsAndKeepsItsDeadline()
    {
        bool ran = false;
        QTimer::singleShot(0, this, [&] { ran = true; });
        QElapsedTimer t;
        t.start();
        yltx::pause(60);
        QVERIFY(ran);
        QVERIFY(t.elapsed() >= 60);
    }

    // Which pause returns first is told by the order of their returns and
    // by the outer deadline still to come, not by comparing clock readings
    // (both may fall in the same millisecond); the outer pause leaves the
    // inner one most of a second to spare, which a loaded machine keeps.
    void nestedPausesKeepTheirOwnDeadlines()
    {
        QElapsedTimer t;
        t.start();
        QStringList returned;
        // Inner deadline before the outer one: the inner returns first, the outer waits on.
        const QDeadlineTimer outerDeadline(1000, Qt::PreciseTimer);
        qint64 innerDone = -1;
        bool innerBeforeOuterDeadline = false;
        QTimer::singleShot(10, this, [&] {
            yltx::pause(30);
            innerDone = t.elapsed();
            innerBeforeOuterDeadline = !outerDeadline.hasExpired();
            returned << QStringLiteral("inner");
        });
        yltx::pause(1000);
        returned << QStringLiteral("outer");
        QVERIFY(innerDone >= 40);
        QVERIFY(innerBeforeOuterDeadline);
        QVERIFY(t.elapsed() >= 1000);
        QCOMPARE(returned, QStringList({QStringLiteral("inner"), QStringLiteral("outer")}));

        // Inner deadline after the outer one: the outer returns when the inner has.
        t.restart();
        returned.clear();
        innerDone = -1;
        QTimer::singleShot(10, this, [&] {
            yltx::pause(120);
            innerDone = t.elapsed();
            returned << QStringLiteral("inner");
        });
        yltx::pause(30);
        returned << QStringLiteral("outer");
        QVERIFY(innerDone >= 130);
        QCOMPARE(returned, QStringList({QStringLiteral("inner"), QStringLiteral("outer")}));
    }

    void infoBoxHasOneButtonAndIgnoresEscape()
    {
        AppDialogs dialogs;
        BoxRecord seen;
        bool stillOpenAfterEscape = false;
        ModalDriver driver([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            seen = test::describe(box);
            QTest::keyClick(box, Qt::Key_Escape);
            stillOpenAfterEscape = box->isVisible();
            test::press(box, QStringLiteral("确定"));
        });
        dialogs.infoBox(QStringLiteral("删除成功！"));
        QCOMPARE(seen.title, QStringLiteral("提示"));
        QCOMPARE(seen.text, QStringLiteral("删除成功！"));
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("确定")});
        QCOMPARE(seen.defaultButton, QStringLiteral("确定"));
        QCOMPARE(seen.icon, QMessageBox::Information);
        QVERIFY(stillOpenAfterEscape);
    }

    void confirmBoxAnswers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("result");
        QTest::newRow("确定") << "确定" << true;
        QTest::newRow("取消") << "取消" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("Enter") << "enter" << true;
        QTest::newRow("closed") << "close" << false;
    }
    void confirmBoxAnswers()
    {
        QFETCH(QString, action);
        QFETCH(bool, result);
        AppDialogs dialogs;
        BoxRecord seen;
        ModalDriver driver([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            seen = test::describe(box);
            if (action == QLatin1String("escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (action == QLatin1String("enter"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (action == QLatin1String("close"))
                box->close();
            else
                test::press(box, action);
        });
        QCOMPARE(dialogs.confirmBox(QStringLiteral("确定进行数据下载？")), result);
        QCOMPARE(seen.title, QStringLiteral("注意"));
        QCOMPARE(seen.buttons, QStringList({QStringLiteral("确定"), QStringLiteral("取消")}));
        QCOMPARE(seen.defaultButton, QStringLiteral("确定"));
        QCOMPARE(seen.icon, QMessageBox::Question);
    }

    void waitOverlayShowsBusyCursorThenNormalCursors()
    {
        AppDialogs dialogs;
        QMainWindow main;
        main.setGeometry(100, 100, 800, 600);
        auto *edit = new QLineEdit(&main);
        main.setCentralWidget(edit);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        WaitNotice wait;
        dialogs.setWaitOverlay(&wait);
        dialogs.setMainWindow(&main);

        dialogs.showWait();
        QVERIFY(wait.isVisible());
        QCOMPARE(wait.size(), QSize(356, 48));
        QVERIFY(wait.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(wait.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(wait.frameGeometry().center(), main.frameGeometry().center());
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        dialogs.showWait(); // shown twice, hidden once: no cursor left behind
        dialogs.hideWait();
        QVERIFY(!wait.isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(edit->cursor().shape(), Qt::IBeamCursor);
        QCOMPARE(QString::fromUtf8(WaitNotice::kText), QStringLiteral("正在对数据进行处理，请稍候..."));
    }
};

QTEST_MAIN(TstAppDialogs)
#include "tst_appdialogs.moc"
