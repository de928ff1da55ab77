// What 联机 tells the user when the port will not open or the gauge stays
// silent: the port, the system's reason, and advice that fits the device file
// (run unprivileged, so that permission bits apply).
#include "../unprivileged.h"
#include "../windowtest.h"

#include "app/GaugeConnector.h"
#include "app/SplashScreen.h"
#include "device/PortProblem.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace yltx;

class TstPortMessages : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // A device file in the test's folder with the given permissions.
    QString deviceFile(const char *name, QFile::Permissions permissions)
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.close();
        f.setPermissions(permissions);
        return path;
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
            << deviceFile("ttyS7", QFile::ReadOwner | QFile::WriteOwner) << int(PortProblem::Busy)
            << "端口正被其他程序使用（Device or resource busy）。请关闭该程序后再试。";
        QTest::newRow("windows name") << "COM3" << int(PortProblem::Unknown) << "Device or resource busy";
        if (test::bitsApply()) {
            QTest::newRow("no permission")
                << deviceFile("ttyACM0", QFile::ReadOwner) << int(PortProblem::NoPermission)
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
        QCOMPARE(GaugeConnector::portErrorText(device, reason),
                 QStringLiteral("端口号错误，请重新设置\n端口 %1：").arg(device) + advice);
    }

    void noPermissionNeedsBits()
    {
        if (!test::bitsApply())
            QSKIP("permission bits do not stop this process (root without setpriv)");
        QCOMPARE(diagnosePort(deviceFile("ttyACM1", {})), PortProblem::NoPermission);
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
