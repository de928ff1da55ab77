// The port settings dialog: its list, the current port, OK and cancel.
#include "config/AppSettings.h"
#include "windows/PortSettingsDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

class TstPortSettings : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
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
        AppSettings settings;
        settings.load(dir + QStringLiteral("/sysfile.ini"));
        PortSettingsDialog d(settings);
        QCOMPARE(d.windowTitle(), QStringLiteral("串口设定"));
        QCOMPARE(d.portLabel()->text(), QStringLiteral("串口号"));
        QCOMPARE(d.okButton()->text(), QStringLiteral("确定"));
        QCOMPARE(d.cancelButton()->text(), QStringLiteral("取消"));
        QVERIFY(!d.portBox()->isEditable());
        QCOMPARE(d.portBox()->currentData().toString(), current);
        // The numbers 1 to 100 close the list, in order, after the devices,
        // each with the device it stands for.
        const int n = d.portBox()->count();
        QVERIFY(n >= 100);
        for (int i = 0; i < 100; ++i) {
            QCOMPARE(d.portBox()->itemText(n - 100 + i), QStringLiteral("%1 (/dev/ttyS%2)").arg(i + 1).arg(i));
            QCOMPARE(d.portBox()->itemData(n - 100 + i).toInt(), i + 1);
        }
        for (int i = 0; i < n - 100; ++i)
            QVERIFY(d.portBox()->itemData(i).toString().startsWith(u'/'));
    }

    // The devices present come first, in the catalog's order, with their
    // descriptions; choosing one writes its path.
    void presentDevicesFirst()
    {
        const QString dir = iniDir("2");
        AppSettings settings;
        settings.load(dir + QStringLiteral("/sysfile.ini"));
        PortEntry usb;
        usb.name = QStringLiteral("/dev/ttyUSB0");
        usb.description = QStringLiteral("USB-Serial Controller");
        usb.usb = true;
        PortEntry plain;
        plain.name = QStringLiteral("/dev/ttyS4");
        PortSettingsDialog d(settings, nullptr, [&] { return QList<PortEntry>{usb, plain}; });
        QCOMPARE(d.portBox()->count(), 102);
        QCOMPARE(d.portBox()->itemText(0), QStringLiteral("/dev/ttyUSB0  USB-Serial Controller"));
        QCOMPARE(d.portBox()->itemText(1), QStringLiteral("/dev/ttyS4"));
        QCOMPARE(d.portBox()->itemText(2), QStringLiteral("1 (/dev/ttyS0)"));
        QCOMPARE(d.portBox()->currentText(), QStringLiteral("2 (/dev/ttyS1)")); // the configured number
        d.portBox()->setCurrentIndex(0);
        d.okButton()->click();
        QVERIFY(ini(dir).contains(QStringLiteral("串口号=/dev/ttyUSB0")));
        QCOMPARE(settings.port(), PortSetting::ofDevice(QStringLiteral("/dev/ttyUSB0")));
    }

    void okWritesCancelDoesNot()
    {
        const QString dir = iniDir("3");
        AppSettings settings;
        settings.load(dir + QStringLiteral("/sysfile.ini"));
        const QString before = ini(dir);
        {
            PortSettingsDialog d(settings);
            d.portBox()->setCurrentIndex(d.portBox()->findData(12));
            d.cancelButton()->click();
            QCOMPARE(d.result(), int(QDialog::Rejected));
        }
        QCOMPARE(ini(dir), before);
        QCOMPARE(settings.port(), PortSetting::ofNumber(3));
        {
            PortSettingsDialog d(settings);
            d.portBox()->setCurrentIndex(d.portBox()->findData(12));
            d.okButton()->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QVERIFY(ini(dir).contains(QStringLiteral("串口号=12")));
        QCOMPARE(settings.port(), PortSetting::ofNumber(12));
    }
};

QTEST_MAIN(TstPortSettings)
#include "tst_portsettings.moc"
