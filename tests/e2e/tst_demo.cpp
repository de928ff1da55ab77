// The demo: the program starts its own simulated gauge (yltx-sim, found
// beside the program) on a pseudo-terminal and uses it as the port for that
// run only. Through the main window it connects and downloads from it; two
// demo runs keep what the user set in the first (the language from the
// language menu, an archive chosen in 数据库设定) and leave 串口号 as it was;
// the real program, killed or ended, takes its simulator with it.
#include "../ui/appparts.h"
#include "../windowtest.h"
#include "downloadcases.h"

#include "app/DemoGauge.h"
#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "config/AppConfig.h"
#include "device/Protocol.h"
#include "ui/AppIcons.h"
#include "ui/WaitNotice.h"
#include "windows/ArchiveSettings.h"
#include "windows/DownloadDialog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <csignal>

using namespace yltx;
using yltx::test::ModalDriver;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether process pid has ended (gone, or a zombie nobody has reaped yet).
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z" || line.mid(close + 2, 1) == "X";
}

} // namespace

class TstDemo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    int m_n = 0;

    // A program folder as a user has it: 串口号 set to a port of theirs.
    QString programDir()
    {
        const QString dir = m_root.filePath(QStringLiteral("prog%1").arg(++m_n));
        QDir().mkpath(dir);
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return {};
        ini.write("[系统]\n串口号=3\n数据库=bb.db\n");
        ini.close();
        return test::makeArchive(dir + QStringLiteral("/bb.db"), {}) ? dir : QString();
    }

    // One run of the program in its demo form, as main() makes it.
    struct DemoRun
    {
        AppIcons icons;
        test::AppParts parts;
        DemoGauge demo;
        WaitNotice wait;
        std::unique_ptr<MainWindow> w;
        QStringList boxes; // texts of every message box, in order
        std::function<bool(QWidget *)> otherDialogs;
        std::unique_ptr<ModalDriver> driver;

        bool open(const QString &dir, const QString &databaseForThisRun = {})
        {
            if (!databaseForThisRun.isEmpty())
                parts.settings.useDatabaseForThisRun(databaseForThisRun);
            if (!parts.start(dir))
                return false;
            QString why;
            if (!demo.startFor(parts.settings, QStringLiteral(YLTX_BINARY_DIR), &why)) {
                qWarning("the demo did not start: %s", qPrintable(why));
                return false;
            }
            parts.dialogs.setWaitOverlay(&wait);
            w = std::make_unique<MainWindow>(parts.settings, parts.archive, parts.dialogs, icons);
            parts.dialogs.setMainWindow(w.get());
            demo.markWindow(*w);
            driver = std::make_unique<ModalDriver>([this](QWidget *m) {
                if (otherDialogs && otherDialogs(m))
                    return;
                if (auto *box = qobject_cast<QMessageBox *>(m)) {
                    boxes << box->text();
                    test::press(box, QStringLiteral("确定"));
                } else if (auto *dialog = qobject_cast<DownloadDialog *>(m)) {
                    auto *start = dialog->findChild<QPushButton *>(QStringLiteral("RzBitBtn1"));
                    if (start && start->isEnabled())
                        QTimer::singleShot(0, start, &QPushButton::click);
                }
            });
            w->show();
            return QTest::qWaitForWindowExposed(w.get());
        }
        // 联机 as the user presses it, and the range reply that follows.
        bool connect()
        {
            w->findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
            return QTest::qWaitFor([this] { return w->deviceLink().state().rangeScale != 0; }, 10000);
        }
        void chooseLanguage(const char *action)
        {
            auto *menu = w->findChild<QMenu *>(QStringLiteral("languageMenu"));
            Q_EMIT menu->aboutToShow();
            menu->findChild<QAction *>(QLatin1String(action))->trigger();
        }
        // 数据库设定 as the user fills it in: another archive file.
        void chooseArchive(const QString &file)
        {
            otherDialogs = [file](QWidget *m) {
                auto *d = qobject_cast<ArchiveSettings *>(m);
                if (!d)
                    return false;
                d->fileChoice()->setChecked(true);
                d->fileEdit()->setText(file);
                d->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
                return true;
            };
            w->findChild<QToolButton *>(QStringLiteral("archiveButton"))->click();
            otherDialogs = nullptr;
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("home/Desktop"))));
        qputenv("HOME", m_root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("home/.config")).toUtf8());
    }
    void cleanup() { qunsetenv("YLTX_SIM_ARGS"); }

    // The demo's gauge is the port of the run: 联机 reaches it and 数据下载
    // stores exactly its readings, through the window; the window says it is
    // a demo, and the configuration is left as it was.
    void downloadsFromItsOwnGauge_data()
    {
        QTest::addColumn<QByteArray>("simArgs"); // YLTX_SIM_ARGS
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<QString>("model");
        QTest::newRow("an ordinary gauge") << QByteArray("--record-count 30") << 30 << false << "KV3640";
        QTest::newRow("a signal gauge") << QByteArray("--signal --record-count 12") << 12 << true << "KV5100";
    }
    void downloadsFromItsOwnGauge()
    {
        QFETCH(QByteArray, simArgs);
        QFETCH(int, records);
        QFETCH(bool, signal);
        QFETCH(QString, model);
        qputenv("YLTX_SIM_ARGS", simArgs);
        const QString dir = programDir();
        const QByteArray before = fileBytes(dir + QStringLiteral("/sysfile.ini"));
        qint64 simulator = 0;
        {
            DemoRun run;
            QVERIFY(run.open(dir));
            simulator = run.demo.processId();
            QVERIFY(run.demo.device().startsWith(QStringLiteral("/dev/")));
            QCOMPARE(run.parts.settings.port(), PortSetting::ofDevice(run.demo.device()));
            auto *note = run.w->statusBar()->findChild<QLabel *>(QStringLiteral("demoNote"));
            QVERIFY(note && note->isVisible());
            QVERIFY2(note->text().startsWith(QStringLiteral("演示：")) && note->text().contains(run.demo.device()),
                     qPrintable(note->text()));

            QVERIFY(run.connect());
            QCOMPARE(run.w->deviceLink().portName(), run.demo.device());
            QCOMPARE(run.boxes, QStringList{QStringLiteral("联机成功，仪表型号：") + model});
            run.boxes.clear();
            run.w->findChild<QPushButton *>(QStringLiteral("RzBitBtn5"))->click();
            QTRY_VERIFY_WITH_TIMEOUT(!run.w->downloadRunning(), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(run.boxes.contains(QStringLiteral("下载完成：%1 条记录").arg(records)), 30000);
            const QList<DownloadRow> list = run.parts.archive.archive().listDownloads();
            QCOMPARE(list.size(), 1);
            QCOMPARE(list.first().readingCount, records);
            const QList<Reading> stored = run.parts.archive.archive().readings(list.first().id);
            QCOMPARE(stored.size(), records);
            for (int i = 0; i < records; ++i) {
                const Reading expected = test::generatedReading(i, signal);
                QCOMPARE(stored[i].time, expected.time);
                QCOMPARE(stored[i].pressure, expected.pressure);
                QCOMPARE(stored[i].unit, expected.unit);
                QCOMPARE(stored[i].signal, expected.signal);
            }
        }
        // The run over: its simulator ended with it, the file untouched.
        QTRY_VERIFY_WITH_TIMEOUT(processEnded(simulator), 10000);
        QCOMPARE(fileBytes(dir + QStringLiteral("/sysfile.ini")), before);
    }

    // The demo's gauge reads 0 with a little noise until a line into its
    // control pipe changes its programme, while the program runs.
    void pressureFollowsItsControlPipe()
    {
        const QString control = m_root.filePath(QStringLiteral("demo.control"));
        qputenv("YLTX_SIM_CONTROL", control.toLocal8Bit());
        const auto readPressure = [](DemoRun &run) {
            DeviceLink &link = run.w->deviceLink();
            if (link.ask(protocol::kReadPressure, QStringLiteral("MRMD")) != DeviceLink::Answer::Replied)
                return qQNaN();
            return link.state().pressureText.toDouble();
        };
        {
            DemoRun run;
            QVERIFY(run.open(programDir()));
            QVERIFY(run.connect());
            QVERIFY(QFileInfo(control).exists());
            const double first = readPressure(run);
            QVERIFY2(std::abs(first) <= 0.021, qPrintable(QString::number(first)));
            QFile pipe(control);
            QVERIFY(pipe.open(QIODevice::WriteOnly));
            pipe.write("set 400; noise 0\n");
            pipe.close();
            QTRY_COMPARE_WITH_TIMEOUT(readPressure(run), 400.0, 10000);
        }
        qunsetenv("YLTX_SIM_CONTROL");
        // The simulator removes its pipe when the demo ends.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(control), 10000);
    }

    // Two demo runs: what the user set in the first through the program is
    // there in the second; the demo's port and an archive given for the run
    // only never reach the file.
    void secondRunKeepsWhatTheUserSet_data()
    {
        QTest::addColumn<bool>("archiveForTheRun"); // as run.sh --demo-server gives its server
        QTest::addColumn<bool>("userChoosesArchive");
        QTest::newRow("the language") << false << false;
        QTest::newRow("and an archive chosen in 数据库设定") << false << true;
        QTest::newRow("an archive for the run only, kept out") << true << false;
        QTest::newRow("an archive for the run only, another one chosen") << true << true;
    }
    void secondRunKeepsWhatTheUserSet()
    {
        QFETCH(bool, archiveForTheRun);
        QFETCH(bool, userChoosesArchive);
        const QString dir = programDir();
        const QString runOnly = dir + QStringLiteral("/run-only.db");
        const QString chosen = dir + QStringLiteral("/chosen.db");
        QVERIFY(test::makeArchive(runOnly, {}));
        QVERIFY(test::makeArchive(chosen, {}));
        const QString ini = dir + QStringLiteral("/sysfile.ini");
        QString firstDevice;
        {
            DemoRun run;
            QVERIFY(run.open(dir, archiveForTheRun ? runOnly : QString()));
            firstDevice = run.demo.device();
            QCOMPARE(QFileInfo(run.parts.archive.path()).absoluteFilePath(),
                     archiveForTheRun ? runOnly : dir + QStringLiteral("/bb.db"));
            run.chooseLanguage("languageEnglish");
            if (userChoosesArchive) {
                run.chooseArchive(chosen);
                QCOMPARE(QFileInfo(run.parts.archive.path()).absoluteFilePath(), chosen);
            }
            QVERIFY(run.connect());
            run.w->close();
        }
        const IniFile file(ini);
        const AppConfig saved = AppConfig::read(file);
        QCOMPARE(saved.language, QStringLiteral("en"));
        QCOMPARE(saved.port, PortSetting::ofNumber(3));
        QCOMPARE(saved.database, userChoosesArchive ? chosen : QStringLiteral("bb.db"));
        QVERIFY2(!fileBytes(ini).contains(firstDevice.toUtf8()), fileBytes(ini).constData());
        QVERIFY(!fileBytes(ini).contains("run-only"));
        {
            DemoRun run;
            QVERIFY(run.open(dir));
            QCOMPARE(run.parts.settings.language(), QStringLiteral("en"));
            QCOMPARE(QFileInfo(run.parts.archive.path()).absoluteFilePath(),
                     userChoosesArchive ? chosen : dir + QStringLiteral("/bb.db"));
            QCOMPARE(run.parts.settings.port(), PortSetting::ofDevice(run.demo.device()));
            QVERIFY(run.connect());
        }
        QCOMPARE(AppConfig::read(file).port, PortSetting::ofNumber(3));
    }

    // What the demo says when its simulator cannot be had: none beside the
    // program, or one that refuses the options it was given.
    void simulatorThatDoesNotStart()
    {
        DemoGauge demo;
        QString why;
        QVERIFY(!demo.start(DemoGauge::findSimulator(m_root.filePath(QStringLiteral("nowhere"))), {}, &why));
        QVERIFY2(why.startsWith(QStringLiteral("找不到模拟仪表程序 yltx-sim")), qPrintable(why));
        QVERIFY(!demo.isRunning());
        qputenv("YLTX_SIM_ARGS", "--no-such-option");
        QVERIFY(!demo.start(DemoGauge::findSimulator(QStringLiteral(YLTX_BINARY_DIR)),
                            DemoGauge::simulatorArguments(QStringLiteral(YLTX_BINARY_DIR)), &why));
        QVERIFY2(why.startsWith(QStringLiteral("模拟仪表没有给出设备路径：yltx-sim: ")) &&
                     why.contains(QStringLiteral("--no-such-option")),
                 qPrintable(why));
        QVERIFY(!demo.isRunning());
        QCOMPARE(demo.device(), QString());
    }

    // Where the simulator is looked for: beside the program (a file that
    // may be run), else where the package installs it.
    void simulatorBesideTheProgram()
    {
        const QString dir = m_root.filePath(QStringLiteral("bin%1").arg(++m_n));
        QVERIFY(QDir().mkpath(dir));
        const QString sim = dir + QStringLiteral("/yltx-sim");
        QVERIFY(QFile::copy(QStringLiteral(YLTX_BINARY_DIR "/yltx-sim"), sim));
        QVERIFY(QFile::setPermissions(sim, QFile::ReadOwner | QFile::WriteOwner));
        if (QFile::exists(QStringLiteral("/usr/bin/yltx-sim")) ||
            QFile::exists(QStringLiteral("/usr/local/bin/yltx-sim")))
            QSKIP("an installed yltx-sim would be found instead");
        QCOMPARE(DemoGauge::findSimulator(dir), QString()); // not a program
        QVERIFY(QFile::setPermissions(sim, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(DemoGauge::findSimulator(dir), sim);
    }

    // The real program with --demo, from a folder of its own: its simulator
    // answers on the device it names, takes YLTX_SIM_ARGS, and ends with the
    // program however the program ends; nothing is written to sysfile.ini.
    void programTakesItsSimulatorAlong_data()
    {
        QTest::addColumn<int>("signal"); // how the program ends
        QTest::addColumn<QByteArray>("simArgs");
        QTest::addColumn<QString>("model");
        QTest::newRow("killed") << int(SIGKILL) << QByteArray("--signal") << "KV5100";
        QTest::newRow("terminated") << int(SIGTERM) << QByteArray() << "KV3640";
    }
    void programTakesItsSimulatorAlong()
    {
        QFETCH(int, signal);
        QFETCH(QByteArray, simArgs);
        QFETCH(QString, model);
        const QString dir = programDir();
        for (const char *name : {"yltx", "yltx-sim"})
            QVERIFY(QFile::copy(QStringLiteral(YLTX_BINARY_DIR "/") + QLatin1String(name),
                                dir + u'/' + QLatin1String(name)));
        const QByteArray before = fileBytes(dir + QStringLiteral("/sysfile.ini"));
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("YLTX_SIM_ARGS"), QString::fromUtf8(simArgs));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir);
        program.start(dir + QStringLiteral("/yltx"), {QStringLiteral("--demo")});
        QVERIFY(program.waitForStarted(10000));
        const QRegularExpression said(
            QStringLiteral("yltx: demo: simulated gauge \\(yltx-sim, process (\\d+)\\) on (\\S+)\n"));
        QByteArray err;
        QRegularExpressionMatch m;
        QVERIFY(QTest::qWaitFor(
            [&] {
                err += program.readAllStandardError();
                m = said.match(QString::fromUtf8(err));
                return m.hasMatch() || program.state() == QProcess::NotRunning;
            },
            20000));
        QVERIFY2(m.hasMatch(), err.constData());
        const qint64 simulator = m.captured(1).toLongLong();
        const QString device = m.captured(2);
        QVERIFY(!processEnded(simulator));

        const test::CliRun identify = test::runCli({QStringLiteral("--port"), device, QStringLiteral("identify")});
        QCOMPARE(identify.code, 0);
        QVERIFY2(identify.out.contains(model), qPrintable(identify.out));

        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
        QVERIFY(program.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(processEnded(simulator), 10000);
        QCOMPARE(fileBytes(dir + QStringLiteral("/sysfile.ini")), before);
    }
};

QTEST_MAIN(TstDemo)
#include "tst_demo.moc"
