// What 联机 tells the user when the port will not open or the gauge stays
// silent: the port, the system's reason, and advice that fits the device file
// (run unprivileged, so that permission bits apply).
#include "../unprivileged.h"
#include "../windowtest.h"

#include "app/GaugeConnector.h"
#include "app/SplashScreen.h"
#include "device/PortProblem.h"
#include "sim/Pty.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace yltx;

class TstPortMessages : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<sim::Pty>> m_ptys;

    // A plain file in the test's folder.
    QString plainFile(const char *name)
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        return path;
    }
    // A serial line's device file (a pseudo-terminal's far side) with the
    // given permissions, kept open on the near side for the whole test.
    QString serialDevice(QFile::Permissions permissions)
    {
        auto pty = std::make_unique<sim::Pty>();
        QString why;
        if (!pty->open(false, &why))
            return {};
        const QString path = pty->slavePath();
        m_ptys.push_back(std::move(pty));
        return QFile::setPermissions(path, permissions) ? path : QString();
    }

private Q_SLOTS:
    void diagnosis_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("advice"); // after "端口 <device>："
        QTest::newRow("missing")
            << m_dir.filePath(QStringLiteral("ttyUSB9")) << int(PortProblem::NotFound)
            << "找不到该设备（No such file or directory）。请插好连接线，或在“串口设定”中选择存在的端口。";
        QTest::newRow("held by another program")
            << serialDevice(QFile::ReadOwner | QFile::WriteOwner) << int(PortProblem::Busy)
            << "端口正被其他程序使用（Device or resource busy）。请关闭该程序后再试。";
        // Typed by hand: a file, a folder, a device that is no serial line.
        const QString notSerial = "它不是串口设备（Device or resource busy）。请在“串口设定”中选择列表中的串口，"
                                  "或输入串口设备的路径，例如 /dev/ttyUSB0。";
        QTest::newRow("a plain file") << plainFile("ttyUSB3") << int(PortProblem::NotSerialDevice) << notSerial;
        QTest::newRow("a folder") << m_dir.path() << int(PortProblem::NotSerialDevice) << notSerial;
        if (QDir(QStringLiteral("/sys/dev/char")).exists())
            QTest::newRow("the null device") << "/dev/null" << int(PortProblem::NotSerialDevice) << notSerial;
        QTest::newRow("windows name") << "COM3" << int(PortProblem::Unknown) << "Device or resource busy";
        if (test::bitsApply()) {
            QTest::newRow("no permission")
                << serialDevice(QFile::ReadOwner) << int(PortProblem::NoPermission)
                << "没有读写该端口的权限（Device or resource busy）。请把当前用户加入 dialout 组"
                   "（sudo usermod -aG dialout 用户名），重新登录后再试。";
        }
    }
    void diagnosis()
    {
        QFETCH(QString, device);
        QFETCH(int, problem);
        QFETCH(QString, advice);
        QVERIFY(!device.isEmpty());
        QCOMPARE(int(diagnosePort(device)), problem);
        // The system's reason as the port gave it, whatever it was.
        const QString reason = problem == int(PortProblem::NotFound) ? QStringLiteral("No such file or directory")
                                                                     : QStringLiteral("Device or resource busy");
        QCOMPARE(portProblemText(device, reason),
                 QStringLiteral("端口号错误，请重新设置\n端口 %1：").arg(device) + advice);
    }

    void noPermissionNeedsBits()
    {
        if (!test::bitsApply())
            QSKIP("permission bits do not stop this process (root without setpriv)");
        QCOMPARE(diagnosePort(serialDevice({})), PortProblem::NoPermission);
    }

    void noAnswer()
    {
        QCOMPARE(GaugeConnector::noAnswerText(QStringLiteral("/dev/ttyUSB0")),
                 QStringLiteral("仪表无应答（端口 /dev/ttyUSB0）：请检查连接线、仪表电源和串口设定。"));
    }
};

int main(int argc, char *argv[])
{
    yltx::test::reexecUnprivileged(argv);
    QApplication app(argc, argv);
    TstPortMessages test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portmessages.moc"
