// The port settings dialog: its list, the current port, OK and cancel.
#include "ui/Tdm.h"
#include "windows/Tfmsz.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

// Runs the port settings dialog against a real ini file in a temporary directory. A case first
// writes its own sysfile.ini, lets a Tdm locate it and fills that Tdm's port fields; only then
// does it build the dialog, which takes its current entry from those fields. After a click on OK
// or cancel, the file is read back and the Tdm's fields are compared, since both must agree on the
// chosen port.
class TstTfmsz : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    // Counts the directories handed out; the increment comes first, so the first one is named 1. A
    // fresh directory per call keeps a port written by one case out of the next.
    int m_n = 0;

    QString iniDir(const QByteArray &port)
    {
        const QString dir = m_root.filePath(QString::number(++m_n));
        QDir().mkpath(dir);
        QFile f(dir + QStringLiteral("/sysfile.ini"));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write("[系统]\n串口号=" + port + "\n数据库=bb.db\n");
        return dir;
    }
    // A file that can't be opened reads as a null string, so a contains check on it fails.
    static QString ini(const QString &dir)
    {
        QFile f(dir + QStringLiteral("/sysfile.ini"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private Q_SLOTS:
    void listAndCurrent_data()
    {
        QTest::addColumn<QByteArray>("port");
        QTest::addColumn<QString>("current");
        QTest::newRow("7") << QByteArray("7") << "7";
        QTest::newRow("100") << QByteArray("100") << "100";
        QTest::newRow("a device path") << QByteArray("/dev/pts/77") << "/dev/pts/77";
    }
    void listAndCurrent()
    {
        QFETCH(QByteArray, port);
        QFETCH(QString, current);
        const QString dir = iniDir(port);
        Tdm dm(dir);
        QVERIFY(dm.LocateIniFile(dm.reg, QStringLiteral("sysfile.ini")));
        const AppConfig c = AppConfig::read(dm.reg);
        dm.port_no = c.portNo;
        dm.port_path = c.portPath;
        Tfmsz d(dm);
        QCOMPARE(d.windowTitle(), QStringLiteral("串口设定"));
        QCOMPARE(d.Label1->text(), QStringLiteral("串口号"));
        QCOMPARE(d.RzBitBtn1->text(), QStringLiteral("确定"));
        QCOMPARE(d.RzBitBtn2->text(), QStringLiteral("取消"));
        QVERIFY(!d.RzComboBox1->isEditable());
        // Numbered entries carry a number and devices a path; as strings, both fit one column, so
        // 7 compares as "7".
        QCOMPARE(d.RzComboBox1->currentData().toString(), current);
        // The numbers 1 to 100 close the list, in order, after the devices,
        // each with the device it stands for.
        const int n = d.RzComboBox1->count();
        // No device list is passed in here, so the count depends on the machine and only its lower
        // bound is fixed.
        QVERIFY(n >= 100);
        for (int i = 0; i < 100; ++i) {
            // The port number is one above the device index: i = 0 gives "1 (/dev/ttyS0)", i = 99
            // gives "100 (/dev/ttyS99)".
            QCOMPARE(d.RzComboBox1->itemText(n - 100 + i), QStringLiteral("%1 (/dev/ttyS%2)").arg(i + 1).arg(i));
            QCOMPARE(d.RzComboBox1->itemData(n - 100 + i).toInt(), i + 1);
        }
        for (int i = 0; i < n - 100; ++i)
            QVERIFY(d.RzComboBox1->itemData(i).toString().startsWith(u'/'));
    }

    // The devices present come first, in the catalog's order, with their
    // descriptions; choosing one writes its path.
    void presentDevicesFirst()
    {
        const QString dir = iniDir("2");
        Tdm dm(dir);
        QVERIFY(dm.LocateIniFile(dm.reg, QStringLiteral("sysfile.ini")));
        dm.port_no = 2;
        PortEntry usb;
        usb.name = QStringLiteral("/dev/ttyUSB0");
        usb.description = QStringLiteral("USB-Serial Controller");
        usb.usb = true;
        PortEntry plain;
        plain.name = QStringLiteral("/dev/ttyS4");
        // The lambda supplies the devices, which makes the count exact: 2 devices and 100 numbers
        // give 102. It captures by reference, so usb and plain must outlive the dialog.
        Tfmsz d(dm, nullptr, [&] { return QList<PortEntry>{usb, plain}; });
        QCOMPARE(d.RzComboBox1->count(), 102);
        QCOMPARE(d.RzComboBox1->itemText(0), QStringLiteral("/dev/ttyUSB0  USB-Serial Controller"));
        QCOMPARE(d.RzComboBox1->itemText(1), QStringLiteral("/dev/ttyS4"));
        QCOMPARE(d.RzComboBox1->itemText(2), QStringLiteral("1 (/dev/ttyS0)"));
        QCOMPARE(d.RzComboBox1->currentText(), QStringLiteral("2 (/dev/ttyS1)")); // the configured number
        d.RzComboBox1->setCurrentIndex(0);
        d.RzBitBtn1->click();
        QVERIFY(ini(dir).contains(QStringLiteral("串口号=/dev/ttyUSB0")));
        QCOMPARE(dm.port_path, QStringLiteral("/dev/ttyUSB0"));
    }

    void okWritesCancelDoesNot()
    {
        const QString dir = iniDir("3");
        Tdm dm(dir);
        QVERIFY(dm.LocateIniFile(dm.reg, QStringLiteral("sysfile.ini")));
        dm.port_no = 3;
        const QString before = ini(dir);
        {
            Tfmsz d(dm);
            // Looks the entry up by its number, not its row, because devices ahead of the numbers
            // shift the rows.
            d.RzComboBox1->setCurrentIndex(d.RzComboBox1->findData(12));
            d.RzBitBtn2->click();
            QCOMPARE(d.result(), int(QDialog::Rejected));
        }
        QCOMPARE(ini(dir), before);
        QCOMPARE(dm.port_no, 3);
        {
            Tfmsz d(dm);
            d.RzComboBox1->setCurrentIndex(d.RzComboBox1->findData(12));
            d.RzBitBtn1->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QVERIFY(ini(dir).contains(QStringLiteral("串口号=12")));
        QCOMPARE(dm.port_no, 12);
        // A port is held either as a number or as a path, so choosing 12 must leave no path
        // behind.
        QVERIFY(dm.port_path.isEmpty());
    }
};

QTEST_MAIN(TstTfmsz)
#include "tst_tfmsz.moc"
