// The main window's device commands against the simulated gauge on a real
// pseudo-terminal: 联机 with each kind of gauge, a silent and a garbage-
// sending one, a port error, a port lost mid-session, and 串口设定.
#include "../ui/appparts.h"
#include "../windowtest.h"
#include "echoport.h"
#include "simprocess.h"

#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "archive/ArchiveModels.h"
#include "ui/AppIcons.h"
#include "windows/PortSettingsDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QSerialPort>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace yltx;

class TstWindowDevice : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Incremented by programDir() for each directory; connect() also reads it to name its log
    // file.
    int m_n = 0;

    QString programDir(const QString &port)
    {
        const QString dir = m_root.filePath(QStringLiteral("prog%1").arg(++m_n));
        QDir().mkpath(dir);
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return {};
        ini.write(QStringLiteral("[系统]\n串口号=%1\n数据库=bb.db\n").arg(port).toUtf8());
        ini.close();
        if (!test::makeArchive(dir + QStringLiteral("/bb.db"), {{QDateTime(QDate(2024, 3, 1), QTime(9, 0)), 4}}))
            return {};
        return dir;
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    template <typename T> static T *child(QWidget &w, const char *name)
    {
        return w.findChild<T *>(QLatin1String(name));
    }
    static bool deviceButtons(QWidget &w)
    {
        const bool b4 = child<QPushButton>(w, "RzBitBtn4")->isEnabled();
        const bool b5 = child<QPushButton>(w, "RzBitBtn5")->isEnabled();
        return b4 && b5 ? true : (!b4 && !b5 ? false : throw std::logic_error("buttons differ"));
    }
    // These tests are about the configured port: no other serial device is
    // there to be offered (the computer's own would be).
    static void noOtherPorts(MainWindow &w)
    {
        w.setPortLister([] { return QList<PortEntry>{}; });
    }
    // The record grid's columns shown, in the model's order.
    static QList<int> shownColumns(QWidget &w)
    {
        auto *grid = child<QTableView>(w, "DBGridEh1");
        QList<int> shown;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (!grid->isColumnHidden(c))
                shown << c;
        }
        return shown;
    }
    // The columns of the archive's one download (an ordinary gauge's:
    // time, pressure, unit, temperature), whatever gauge is connected.
    static QList<int> downloadColumns()
    {
        return {RecordTableModel::ColTime, RecordTableModel::ColPressure, RecordTableModel::ColUnit,
                RecordTableModel::ColTemperature};
    }

    // Answers message boxes with 确定; records their texts and, per box, the
    // host's bytes seen by the simulator at that moment.
    struct Answerer
    {
        QStringList texts;
        QList<QByteArray> hostAtBox;
        // Path of the simulator's log, to be set before the first box appears if hostAtBox is to
        // be used.
        QString log;
        // Declared last so that it is built after the members its callback writes to and destroyed
        // before them. The callback captures this, so an Answerer has to stay where it was
        // created.
        test::ModalDriver driver{[this](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                texts << box->text();
                // Read before the button is pressed, because closing the box lets the window go on
                // and send its next request.
                hostAtBox << readFile(log);
                test::press(box, QStringLiteral("确定"));
            }
        }};
    };

private Q_SLOTS:
    void connect_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("format");
        QTest::newRow("ordinary") << QStringList{"--model", "KV3640", "--range", "0:1600"} << "KV3640" << false
                                  << "KV36 数据下载软件   量程：0～1600 kPa" << 1000.0 << "0.0000";
        QTest::newRow("signal-capable") << QStringList{"--signal", "--model", "KV5100", "--range", "-100:60"}
                                        << "KV5100" << true << "KV36 数据下载软件   量程：-100～60 kPa" << 1.0
                                        << "0.00";
        QTest::newRow("3650 at 9600 baud")
            << QStringList{"--signal", "--model", "3650", "--range", "0:60", "--baud", "9600"} << "3650" << true
            << "KV36 数据下载软件   量程：0～60 kPa" << 1.0 << "0.000";
        QTest::newRow("garbage between replies") << QStringList{"--garbage", "64", "--range", "0:100"} << "KV3640"
                                                 << false << "KV36 数据下载软件   量程：0～100 kPa" << 1.0 << "0.00";
        // A slow Bluetooth link: one press of 联机, no retry.
        QTest::newRow("answers after 700 ms") << QStringList{"--reply-delay", "700", "--range", "0:100"} << "KV3640"
                                              << false << "KV36 数据下载软件   量程：0～100 kPa" << 1.0 << "0.00";
    }
    void connect()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, code);
        QFETCH(bool, signal);
        QFETCH(QString, title);
        QFETCH(double, scale);
        QFETCH(QString, format);
        test::SimProcess sim;
        Answerer answers;
        answers.log = m_root.filePath(QStringLiteral("host%1.log").arg(m_n));
        const QString dev = sim.start(simArgs + QStringList{"--log", answers.log});
        QVERIFY(!dev.isEmpty());
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir(dev));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        noOtherPorts(w);
        w.reopenList();                               // the archive's download is current
        QCOMPARE(shownColumns(w), downloadColumns()); // its columns, before the first attempt
        child<QPushButton>(w, "RzBitBtn1")->click();
        QCOMPARE(answers.texts, QStringList{QStringLiteral("联机成功，仪表型号：") + code});
        // The range request goes out only after the message was closed.
        QCOMPARE(answers.hostAtBox.value(0), QByteArray("1:R:OTYPE:0:0\n\r"));
        QVERIFY(deviceButtons(w));
        QCOMPARE(w.deviceLink().state().signalModel, signal);
        QCOMPARE(shownColumns(w), downloadColumns()); // and after it, whatever gauge answered
        QTRY_COMPARE_WITH_TIMEOUT(w.windowTitle(), title, 10000);
        QCOMPARE(w.deviceLink().state().rangeScale, scale);
        QCOMPARE(w.deviceLink().state().valueFormat, format);
        QTRY_COMPARE(readFile(answers.log), QByteArray("1:R:OTYPE:0:0\n\r1:R:ORAN:0:0\n\r"));
    }

    void silentAfterAnswerIsNoAnswer()
    {
        // A gauge that answered once, then a silent one: no success is taken
        // from the earlier answer.
        test::SimProcess good;
        const QString dev = good.start({"--signal"});
        QVERIFY(!dev.isEmpty());
        Answerer answers;
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir(dev));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        noOtherPorts(w);
        w.reopenList();
        child<QPushButton>(w, "RzBitBtn1")->click();
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY(deviceButtons(w));
        QTRY_VERIFY(w.windowTitle().contains(QStringLiteral("量程")));
        const QString title = w.windowTitle();

        test::SimProcess silent;
        const QString quietDev = silent.start({"--silent"});
        QVERIFY(!quietDev.isEmpty());
        QVERIFY(parts.settings.writePort(PortSetting::ofDevice(quietDev)));
        // The attempt shows a busy cursor while it waits, and not afterwards.
        QList<int> cursors;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const QCursor *c = QGuiApplication::overrideCursor();
            cursors << (c ? int(c->shape()) : -1);
        });
        watch.start(20);
        child<QPushButton>(w, "RzBitBtn1")->click();
        watch.stop();
        QVERIFY(cursors.contains(int(Qt::WaitCursor)));
        QVERIFY(!QGuiApplication::overrideCursor());
        // Said, with the port as configured.
        QCOMPARE(answers.texts.size(), 2);
        QCOMPARE(answers.texts.at(1),
                 QStringLiteral("仪表无应答（端口 %1）：请检查连接线、仪表电源和串口设定。").arg(quietDev));
        QVERIFY(!deviceButtons(w));
        QCOMPARE(shownColumns(w), downloadColumns());
        QCOMPARE(w.windowTitle(), title);
        QVERIFY(w.deviceLink().isPortOpen()); // the port stays open
    }

    // A port that only gives back what it is sent is no gauge, and said so.
    void echoPort()
    {
        const QString dev = m_root.filePath(QStringLiteral("ttyECHO"));
        test::EchoPort echo;
        QVERIFY(echo.start(dev));
        Answerer answers;
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir(dev));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        noOtherPorts(w);
        child<QPushButton>(w, "RzBitBtn1")->click();
        QCOMPARE(answers.texts, QStringList{QStringLiteral("端口 %1 只回显发送的内容，不是仪表").arg(dev)});
        QVERIFY(!deviceButtons(w));
        QVERIFY(w.deviceLink().state().modelCode.isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("压力通信软件"));
    }

    // A port that will not open: the message names the port, the system's
    // reason and what to do about it.
    void portError()
    {
        const QString missing = m_root.filePath(QStringLiteral("no-such-port"));
        Answerer answers;
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir(missing));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        noOtherPorts(w);
        w.reopenList();
        child<QPushButton>(w, "RzBitBtn1")->click();
        QCOMPARE(answers.texts.size(), 1);
        const QString text = answers.texts.at(0);
        QVERIFY2(text.startsWith(QStringLiteral("端口号错误，请重新设置\n端口 %1：找不到该设备（").arg(missing)),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("No such file")), qPrintable(text)); // the system's reason
        QVERIFY(!deviceButtons(w));
        QVERIFY(!w.deviceLink().isPortOpen());
        QCOMPARE(w.windowTitle(), QStringLiteral("压力通信软件"));
    }

    // A port another program holds: said as such.
    void portBusy()
    {
        test::SimProcess sim;
        const QString dev = sim.start({});
        QVERIFY(!dev.isEmpty());
        QSerialPort holder(dev);
        if (!holder.open(QIODevice::ReadWrite))
            QSKIP("the pseudo-terminal cannot be held here");
        Answerer answers;
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir(dev));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        noOtherPorts(w);
        w.reopenList();
        child<QPushButton>(w, "RzBitBtn1")->click();
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY2(answers.texts.at(0).startsWith(
                     QStringLiteral("端口号错误，请重新设置\n端口 %1：端口正被其他程序使用（").arg(dev)),
                 qPrintable(answers.texts.at(0)));
        QVERIFY(!deviceButtons(w));
    }

    void portLostMidSession()
    {
        test::SimProcess sim;
        // Answers identify and range, then the line drops.
        const QString dev = sim.start({"--hangup-after", "2"});
        QVERIFY(!dev.isEmpty());
        Answerer answers;
        AppIcons icons;
        const QString dir = programDir(dev);
        test::AppParts parts;
        parts.start(dir);
        const QList<Reading> before =
            parts.archive.archive().readings(parts.archive.archive().listDownloads().first().id);
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        noOtherPorts(w);
        child<QPushButton>(w, "RzBitBtn1")->click();
        QVERIFY(deviceButtons(w));
        QTRY_COMPARE_WITH_TIMEOUT(answers.texts.size(), 2, 10000);
        QVERIFY(answers.texts.at(1).contains(QStringLiteral("断开")));
        QVERIFY(!deviceButtons(w));
        QVERIFY(!w.deviceLink().isPortOpen());
        QCOMPARE(answers.texts.size(), 2);
        QCOMPARE(parts.archive.archive().readings(parts.archive.archive().listDownloads().first().id).size(),
                 before.size());

        // The next 联机 tries again. The loss was told once: no second word
        // of it came before the answer to this 联机.
        test::SimProcess again;
        const QString dev2 = again.start({"--model", "KV3660"});
        QVERIFY(parts.settings.writePort(PortSetting::ofDevice(dev2)));
        child<QPushButton>(w, "RzBitBtn1")->click();
        QCOMPARE(answers.texts.size(), 3);
        QCOMPARE(answers.texts.at(2), QStringLiteral("联机成功，仪表型号：KV3660"));
        QVERIFY(deviceButtons(w));
    }

    void portSettingsDialog()
    {
        test::SimProcess sim;
        const QString log = m_root.filePath(QStringLiteral("dialog.log"));
        const QString dev = sim.start({"--signal", "--log", log});
        QVERIFY(!dev.isEmpty());
        AppIcons icons;
        const QString dir = programDir(dev);
        test::AppParts parts;
        parts.start(dir);
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        noOtherPorts(w);
        w.reopenList();
        const QByteArray iniBefore = readFile(dir + QStringLiteral("/sysfile.ini"));

        // Cancel: nothing written, no attempt.
        QStringList texts;
        QString button = QStringLiteral("取消");
        test::ModalDriver driver([&](QWidget *m) {
            if (auto *d = qobject_cast<PortSettingsDialog *>(m)) {
                QCOMPARE(d->windowTitle(), QStringLiteral("串口设定"));
                QCOMPARE(d->portBox()->currentData().toString(), dev);
                (button == QStringLiteral("取消") ? d->cancelButton() : d->okButton())->click();
            } else if (auto *box = qobject_cast<QMessageBox *>(m)) {
                texts << box->text();
                test::press(box, QStringLiteral("确定"));
            }
        });
        child<QPushButton>(w, "RzBitBtn6")->click();
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(readFile(dir + QStringLiteral("/sysfile.ini")), iniBefore);
        QVERIFY(!w.deviceLink().isPortOpen());
        QCOMPARE(w.deviceLink().counters().bytesOut, 0); // nothing was sent

        // OK with the port unchanged: written again and connected; the record
        // grid's columns stay the download's.
        button = QStringLiteral("确定");
        QVERIFY(QFile::remove(dir + QStringLiteral("/sysfile.ini")));
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[系统]\n数据库=bb.db\n");
        ini.close();
        child<QPushButton>(w, "RzBitBtn6")->click();
        QCOMPARE(texts, QStringList{QStringLiteral("联机成功，仪表型号：KV5100")});
        QVERIFY(QString::fromUtf8(readFile(dir + QStringLiteral("/sysfile.ini")))
                    .contains(QStringLiteral("串口号=") + dev));
        QVERIFY(deviceButtons(w));
        QVERIFY(w.deviceLink().state().signalModel);
        QCOMPARE(shownColumns(w), downloadColumns());
        // The gauge heard the one connection made after OK, and nothing from the cancelled one.
        QTRY_COMPARE(readFile(log), QByteArray("1:R:OTYPE:0:0\n\r1:R:ORAN:0:0\n\r"));
    }
};

QTEST_MAIN(TstWindowDevice)
#include "tst_window_device.moc"
