// What 串口号 says: a number or a device path read once, and the device the
// system opens for it.
#include "config/PortSetting.h"

#include <QTest>

using namespace yltx;

Q_DECLARE_METATYPE(std::optional<yltx::PortSetting>)

class TstPortSetting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<PortSetting>>("expected");
        QTest::newRow("number") << "3" << std::optional(PortSetting::ofNumber(3));
        QTest::newRow("hexadecimal") << "0x10" << std::optional(PortSetting::ofNumber(16));
        QTest::newRow("blanks around") << "  7 " << std::optional(PortSetting::ofNumber(7));
        QTest::newRow("zero is a number") << "0" << std::optional(PortSetting::ofNumber(0));
        QTest::newRow("device path") << "/dev/ttyUSB0" << std::optional(PortSetting::ofDevice("/dev/ttyUSB0"));
        QTest::newRow("windows device") << "\\\\.\\COM10" << std::optional(PortSetting::ofDevice("\\\\.\\COM10"));
        QTest::newRow("a word") << "abc" << std::optional<PortSetting>();
        QTest::newRow("a relative path") << "dev/ttyS0" << std::optional<PortSetting>();
        QTest::newRow("empty") << "" << std::optional<PortSetting>();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<PortSetting>, expected);
        const std::optional<PortSetting> got = PortSetting::parse(text);
        QCOMPARE(got.has_value(), expected.has_value());
        if (got) {
            QCOMPARE(got->number, expected->number);
            QCOMPARE(got->device, expected->device);
            // Written back as 串口号 takes it, it reads the same again.
            QCOMPARE(PortSetting::parse(got->text()), got);
        }
    }

    // The name the port is opened by: a path as it is (whatever number is
    // beside it), a number n as the n-th serial device.
    void deviceName_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("name");
        QTest::newRow("a path") << 0 << "/dev/pts/3"
                                << "/dev/pts/3";
        QTest::newRow("a path beside a number") << 7 << "/dev/pts/3"
                                                << "/dev/pts/3";
#ifdef Q_OS_WIN
        QTest::newRow("1") << 1 << ""
                           << "COM1";
        QTest::newRow("100") << 100 << ""
                             << "COM100";
#else
        QTest::newRow("1") << 1 << ""
                           << "/dev/ttyS0";
        QTest::newRow("100") << 100 << ""
                             << "/dev/ttyS99";
#endif
    }
    void deviceName()
    {
        QFETCH(int, number);
        QFETCH(QString, device);
        const PortSetting port{number, device};
        QTEST(port.deviceName(), "name");
    }

    // What a user types or picks is kept as 串口号 has always held it: the
    // computer's own ports by number, every other device by its path as
    // written; text that names no port is nothing.
    void typed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<PortSetting>>("expected");
        QTest::newRow("a number") << "4" << std::optional(PortSetting::ofNumber(4));
        QTest::newRow("hexadecimal") << "0x10" << std::optional(PortSetting::ofNumber(16));
        QTest::newRow("port 0") << "0" << std::optional<PortSetting>();
        QTest::newRow("a negative number") << "-2" << std::optional<PortSetting>();
        QTest::newRow("a word") << "ttyUSB0" << std::optional<PortSetting>();
        QTest::newRow("empty") << " " << std::optional<PortSetting>();
        QTest::newRow("a pseudo-terminal") << "/dev/pts/2" << std::optional(PortSetting::ofDevice("/dev/pts/2"));
        QTest::newRow("a stable name") << " /dev/serial/by-id/usb-FTDI_FT232R-if00-port0 "
                                       << std::optional(
                                              PortSetting::ofDevice("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"));
#ifdef Q_OS_WIN
        QTest::newRow("a COM name") << "COM3" << std::optional(PortSetting::ofNumber(3));
        QTest::newRow("a COM name in small letters") << "com12" << std::optional(PortSetting::ofNumber(12));
#else
        QTest::newRow("the first own port") << "/dev/ttyS0" << std::optional(PortSetting::ofNumber(1));
        QTest::newRow("a later own port") << "/dev/ttyS12" << std::optional(PortSetting::ofNumber(13));
        QTest::newRow("a leading zero is a path")
            << "/dev/ttyS01" << std::optional(PortSetting::ofDevice("/dev/ttyS01"));
        QTest::newRow("a sign is a path") << "/dev/ttyS+1" << std::optional(PortSetting::ofDevice("/dev/ttyS+1"));
        QTest::newRow("no digits is a path") << "/dev/ttyS" << std::optional(PortSetting::ofDevice("/dev/ttyS"));
        QTest::newRow("another case is a path") << "/dev/TTYS0" << std::optional(PortSetting::ofDevice("/dev/TTYS0"));
        QTest::newRow("a USB adapter") << "/dev/ttyUSB0" << std::optional(PortSetting::ofDevice("/dev/ttyUSB0"));
#endif
    }
    void typed()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<PortSetting>, expected);
        const std::optional<PortSetting> got = PortSetting::ofTyped(text);
        QCOMPARE(got.has_value(), expected.has_value());
        if (!got)
            return;
        QCOMPARE(got->number, expected->number);
        QCOMPARE(got->device, expected->device);
        // The device it stands for gives the same setting back.
        QCOMPARE(PortSetting::ofDeviceName(got->deviceName()), *got);
    }
};

QTEST_GUILESS_MAIN(TstPortSetting)
#include "tst_portsetting.moc"
