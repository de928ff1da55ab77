// 联机 when the configured port has no gauge: the window says so and offers
// to look on the other serial devices, listing the ports it would write to
// (USB and Bluetooth adapters first, the computer's own ports only on a
// second question); nothing reaches any of them before the user agrees, a
// port another program holds and a port that only echoes are never offered,
// and the choice is saved. A remembered USB adapter under a new name is
// taken without a question. Simulated gauges on real pseudo-terminals, each
// logging every byte the host sent it.
#include "../ui/appparts.h"
#include "../windowtest.h"
#include "simprocess.h"

#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "ui/AppIcons.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

class TstFindGaugeWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    int m_n = 0;

    QString programDir(const QString &port, const QString &serial = {})
    {
        const QString dir = m_root.filePath(QStringLiteral("prog%1").arg(++m_n));
        QDir().mkpath(dir);
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return {};
        QString text = QStringLiteral("[系统]\n串口号=%1\n数据库=bb.db\n").arg(port);
        if (!serial.isEmpty())
            text += QStringLiteral("串口序列号=%1\n").arg(serial);
        ini.write(text.toUtf8());
        ini.close();
        if (!test::makeArchive(dir + QStringLiteral("/bb.db"), {}))
            return {};
        return dir;
    }
    static QString iniText(const QString &dir)
    {
        QFile f(dir + QStringLiteral("/sysfile.ini"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A simulated device on a pseudo-terminal with its host byte log.
    struct Device
    {
        test::SimProcess sim;
        QString path;
        QString log;
        QByteArray heard() const { return readFile(log); }
    };
    bool start(Device &d, const QStringList &args)
    {
        d.log = m_root.filePath(QStringLiteral("host%1.log").arg(++m_n));
        d.path = d.sim.start(args + QStringList{"--log", d.log});
        return !d.path.isEmpty();
    }
    static PortEntry entry(const QString &name, bool usb, bool bluetooth = false, const QString &serial = {})
    {
        PortEntry e;
        e.name = name;
        e.usb = usb;
        e.bluetooth = bluetooth;
        e.serialNumber = serial;
        return e;
    }

    // Answers message boxes with the given buttons in turn (确定 once they
    // are used up); keeps each box's text and what every device had heard
    // from the host when it showed.
    struct Answerer
    {
        QStringList answers;
        QStringList texts;
        QList<QList<QByteArray>> heardAtBox;
        QList<Device *> devices;
        test::ModalDriver driver{[this](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                texts << box->text();
                QList<QByteArray> heard;
                for (Device *d : std::as_const(devices))
                    heard << d->heard();
                heardAtBox << heard;
                const QString answer = answers.isEmpty() ? QStringLiteral("确定") : answers.takeFirst();
                if (!test::press(box, answer))
                    test::press(box, QStringLiteral("取消"));
            }
        }};
    };

private Q_SLOTS:
    // The configured gauge is silent. The window says so and lists the two
    // USB adapters it would ask; until the answer, neither has heard a byte.
    // 取消 leaves them untouched; agreeing asks them in turn, and the one
    // that answers is offered, saved and connected.
    void asksBeforeWriting_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("connected");
        QTest::newRow("search declined") << QStringList{"取消"} << false;
        QTest::newRow("found, taken") << QStringList{"在其他串口上查找仪表", "确定"} << true;
        QTest::newRow("found, not taken") << QStringList{"在其他串口上查找仪表", "取消"} << false;
    }
    void asksBeforeWriting()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, connected);
        Device configured, other, gauge;
        QVERIFY(start(configured, {"--silent"}));
        QVERIFY(start(other, {"--silent"}));
        QVERIFY(start(gauge, {"--model", "KV3640"}));
        const QString dir = programDir(configured.path);
        const QString iniBefore = iniText(dir);
        Answerer boxes;
        boxes.answers = answers;
        boxes.devices = {&other, &gauge};
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(dir));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.setPortLister([&] {
            return QList<PortEntry>{entry(gauge.path, true), entry(configured.path, true), entry(other.path, true)};
        });
        w.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();

        QVERIFY(!boxes.texts.isEmpty());
        const QString question = boxes.texts.first();
        QVERIFY2(question.startsWith(
                     QStringLiteral("仪表无应答（端口 %1）：请检查连接线、仪表电源和串口设定。").arg(configured.path)),
                 qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("将向以下串口发送询问")), qPrintable(question));
        // Both adapters listed, by name; the configured port is not.
        QVERIFY(question.contains(other.path) && question.contains(gauge.path));
        QCOMPARE(question.count(configured.path), 1);
        QCOMPARE(boxes.heardAtBox.first(), (QList<QByteArray>{QByteArray(), QByteArray()}));

        const QByteArray identify = "1:R:OTYPE:0:0\n\r";
        const QString found = QStringLiteral("在 %1 上找到仪表 KV3640，是否使用此端口？").arg(gauge.path);
        if (answers.first() == QStringLiteral("取消")) {
            QCOMPARE(boxes.texts.size(), 1);
            QTest::qWait(200);
            QCOMPARE(other.heard(), QByteArray());
            QCOMPARE(gauge.heard(), QByteArray());
        } else {
            QCOMPARE(boxes.texts.value(1), found);
            // Asked in name order, each once, the identify line only, until
            // the gauge answers: the silent one only when its name comes
            // first (pseudo-terminal names are given out by the system).
            // (The simulators log what they heard as it comes: give them time.)
            QTRY_VERIFY_WITH_TIMEOUT(gauge.heard().startsWith(identify), 5000);
            if (other.path < gauge.path)
                QTRY_COMPARE_WITH_TIMEOUT(other.heard().left(identify.size()), identify, 5000);
            else
                QCOMPARE(other.heard(), QByteArray());
        }
        if (connected) {
            QCOMPARE(boxes.texts.value(2), QStringLiteral("联机成功，仪表型号：KV3640"));
            QCOMPARE(parts.settings.port().device, gauge.path);
            QVERIFY(iniText(dir).contains(QStringLiteral("串口号=%1").arg(gauge.path)));
            QVERIFY(w.findChild<QPushButton *>(QStringLiteral("RzBitBtn4"))->isEnabled());
            QCOMPARE(w.deviceLink().portName(), gauge.path);
        } else {
            QCOMPARE(parts.settings.port().device, configured.path);
            QCOMPARE(iniText(dir), iniBefore);
            QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("RzBitBtn4"))->isEnabled());
        }
    }

    // Adapters first, USB before Bluetooth; a port another program holds is
    // passed over without a byte, a port that only echoes is never offered;
    // the computer's own port is asked only after a second question.
    void adaptersFirstThenBuiltIn()
    {
        Device configured, held, echo, usb, builtIn;
        QVERIFY(start(configured, {"--silent"}));
        QVERIFY(start(held, {"--model", "KV3500"}));
        QVERIFY(start(echo, {"--silent", "--echo"}));
        QVERIFY(start(usb, {"--silent"}));
        QVERIFY(start(builtIn, {"--model", "KV3660"}));
        QSerialPort holder(held.path);
        if (!holder.open(QIODevice::ReadWrite))
            QSKIP("the pseudo-terminal cannot be held here");
        const QString dir = programDir(configured.path);
        Answerer boxes;
        boxes.answers = {"在其他串口上查找仪表", "查找电脑自带的串口", "确定"};
        boxes.devices = {&held, &echo, &usb, &builtIn};
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(dir));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.setPortLister([&] {
            return QList<PortEntry>{entry(builtIn.path, false), entry(echo.path, false, true),
                                    entry(configured.path, true), entry(usb.path, true), entry(held.path, true)};
        });
        w.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();

        QCOMPARE(boxes.texts.size(), 4);
        // First question: the adapters, USB ones (by name) before Bluetooth; not the computer's own port.
        const QString first = boxes.texts.at(0);
        const qsizetype usbAt = first.indexOf(qMin(held.path, usb.path));
        const qsizetype usb2At = first.indexOf(qMax(held.path, usb.path));
        const qsizetype btAt = first.indexOf(echo.path);
        QVERIFY2(usbAt > 0 && usbAt < usb2At && usb2At < btAt, qPrintable(first));
        QVERIFY2(!first.contains(builtIn.path), qPrintable(first));
        QCOMPARE(boxes.heardAtBox.at(0), (QList<QByteArray>{{}, {}, {}, {}}));
        // Second question: the computer's own port, not yet asked.
        const QString second = boxes.texts.at(1);
        QVERIFY2(second.startsWith(QStringLiteral("USB 和蓝牙串口上都没有找到仪表。")), qPrintable(second));
        QVERIFY2(second.contains(builtIn.path) && !second.contains(usb.path), qPrintable(second));
        const QByteArray identify = "1:R:OTYPE:0:0\n\r";
        QCOMPARE(boxes.heardAtBox.at(1), (QList<QByteArray>{{}, identify, identify, {}}));
        // The echo was not offered; the gauge on the computer's own port was.
        QCOMPARE(boxes.texts.at(2), QStringLiteral("在 %1 上找到仪表 KV3660，是否使用此端口？").arg(builtIn.path));
        QCOMPARE(boxes.texts.at(3), QStringLiteral("联机成功，仪表型号：KV3660"));
        QCOMPARE(held.heard(), QByteArray()); // held by another program: never written
        QCOMPARE(parts.settings.port().device, builtIn.path);
    }

    // The remembered USB adapter came back under another name (the
    // configured device is gone): found by its serial number and used at
    // once, and no other device hears a byte.
    void remembersTheAdapter()
    {
        Device stranger, gauge;
        QVERIFY(start(stranger, {"--model", "KV3500"}));
        QVERIFY(start(gauge, {"--model", "KV3640"}));
        const QString dir = programDir(m_root.filePath(QStringLiteral("ttyUSB0-gone")), QStringLiteral("A9X7"));
        Answerer boxes;
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(dir));
        QCOMPARE(parts.settings.portSerial(), QStringLiteral("A9X7"));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.setPortLister([&] {
            return QList<PortEntry>{entry(stranger.path, true), // first in the list, and answers too
                                    entry(gauge.path, true, false, QStringLiteral("A9X7"))};
        });
        w.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
        QVERIFY2(boxes.texts == QStringList{QStringLiteral("联机成功，仪表型号：KV3640")},
                 qPrintable(boxes.texts.join(QStringLiteral(" | "))));
        QCOMPARE(parts.settings.port().device, gauge.path);
        QVERIFY(iniText(dir).contains(QStringLiteral("串口号=%1").arg(gauge.path)));
        QVERIFY(iniText(dir).contains(QStringLiteral("串口序列号=A9X7")));
        QCOMPARE(stranger.heard(), QByteArray());
    }

    // 串口号 as a number reaches the port as the device it stands for:
    // 77 is /dev/ttyS76, which this computer does not have; with no other
    // port to offer, that is all the user is told.
    void portNumberOpensItsDevice()
    {
#ifdef Q_OS_WIN
        QSKIP("the numbers stand for COM ports there");
#endif
        if (QFile::exists(QStringLiteral("/dev/ttyS76")))
            QSKIP("this computer has a /dev/ttyS76");
        const QString dir = programDir(QStringLiteral("77"));
        Answerer boxes;
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(dir));
        QCOMPARE(parts.settings.port(), PortSetting::ofNumber(77));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.setPortLister([] { return QList<PortEntry>{}; });
        w.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().startsWith(QStringLiteral("端口号错误，请重新设置\n端口 /dev/ttyS76：")),
                 qPrintable(boxes.texts.first()));
        QCOMPARE(w.deviceLink().portName(), QStringLiteral("/dev/ttyS76"));
    }

    // The configured port is gone and only the computer's own port is
    // there: the port error is told with the one question; declined,
    // nothing is written; agreed and silent too, the window says so.
    void nothingAnswers_data()
    {
        QTest::addColumn<bool>("search");
        QTest::newRow("declined") << false;
        QTest::newRow("agreed") << true;
    }
    void nothingAnswers()
    {
        QFETCH(bool, search);
        Device silent;
        QVERIFY(start(silent, {"--silent"}));
        const QString dir = programDir(m_root.filePath(QStringLiteral("no-such-port")));
        Answerer boxes;
        boxes.answers = {search ? QStringLiteral("查找电脑自带的串口") : QStringLiteral("取消")};
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(dir));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.setPortLister([&] { return QList<PortEntry>{entry(silent.path, false)}; });
        w.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
        QVERIFY(!boxes.texts.isEmpty());
        QCOMPARE(boxes.texts.first().section(u'\n', 0, 0), QStringLiteral("端口号错误，请重新设置"));
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("no-such-port")), qPrintable(boxes.texts.first()));
        QVERIFY2(boxes.texts.first().contains(silent.path), qPrintable(boxes.texts.first()));
        if (search) {
            QCOMPARE(boxes.texts.size(), 2);
            QCOMPARE(boxes.texts.at(1), QStringLiteral("其他串口上也没有找到仪表。"));
            QCOMPARE(silent.heard(), QByteArray("1:R:OTYPE:0:0\n\r"));
        } else {
            QCOMPARE(boxes.texts.size(), 1);
            QTest::qWait(200);
            QCOMPARE(silent.heard(), QByteArray());
        }
    }
};

QTEST_MAIN(TstFindGaugeWindow)
#include "tst_find_gauge_window.moc"
