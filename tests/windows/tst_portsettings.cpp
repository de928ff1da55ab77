// The port settings dialog: the devices present listed once each with their
// descriptions, the current port, any path typed (a simulated gauge's
// pseudo-terminal, a stable-name link to it) tried before it is kept, a
// refusal told in the dialog with nothing written, OK and cancel.
#include "config/AppSettings.h"
#include "device/PortProblem.h"
#include "sim/GaugeSim.h"
#include "windows/PortSettingsDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace yltx;

namespace {

PortEntry entry(const char *name, const char *description = "", const char *stableName = "")
{
    PortEntry p;
    p.name = QLatin1String(name);
    p.description = QString::fromUtf8(description);
    p.stableName = QLatin1String(stableName);
    return p;
}

// What the catalog gives for a computer with one USB adapter, a Bluetooth
// line and two of its own ports, in the catalog's order.
QList<PortEntry> someComputer()
{
    return {entry("/dev/ttyUSB0", "USB-Serial Controller", "/dev/serial/by-id/usb-Prolific_USB-Serial-if00-port0"),
            entry("/dev/rfcomm0", "Bluetooth serial"), entry("/dev/ttyS0"), entry("/dev/ttyS4", "16550A")};
}

} // namespace

class TstPortSettings : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    int m_n = 0;
    std::vector<std::unique_ptr<sim::GaugeSim>> m_gauges;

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
    static QByteArray ini(const QString &dir)
    {
        QFile f(dir + QStringLiteral("/sysfile.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A simulated gauge on a pseudo-terminal of its own, alive for the whole
    // test; its device path.
    QString gaugePort()
    {
        auto gauge = std::make_unique<sim::GaugeSim>(sim::SimOptions{});
        QString why;
        if (!gauge->start(&why)) {
            qWarning("the simulated gauge did not start: %s", qPrintable(why));
            return {};
        }
        const QString path = gauge->devicePath();
        m_gauges.push_back(std::move(gauge));
        return path;
    }
    static QStringList column(const PortSettingsDialog &d, int column)
    {
        QStringList out;
        for (int i = 0; i < d.portBox()->count(); ++i)
            out << d.portBox()->model()->index(i, column).data().toString();
        return out;
    }

private Q_SLOTS:
    // Each device once, by its stable name where it has one, with its
    // description (a computer's own port with the number 串口号 keeps for it);
    // the configured port current, first in the list when the system does
    // not list it.
    void listAndCurrent_data()
    {
        QTest::addColumn<QByteArray>("port");
        QTest::addColumn<QString>("shown");   // the box's text
        QTest::addColumn<QString>("current"); // the current row's setting
        QTest::addColumn<QString>("extra");   // the description of a row put first, if any
        QTest::newRow("a number present") << QByteArray("1") << "/dev/ttyS0"
                                          << "1" << QString();
        QTest::newRow("its device written as a path") << QByteArray("/dev/ttyS0") << "/dev/ttyS0"
                                                      << "1" << QString();
        QTest::newRow("an adapter by its stable name")
            << QByteArray("/dev/serial/by-id/usb-Prolific_USB-Serial-if00-port0")
            << "/dev/serial/by-id/usb-Prolific_USB-Serial-if00-port0"
            << "/dev/serial/by-id/usb-Prolific_USB-Serial-if00-port0" << QString();
        QTest::newRow("a number not present") << QByteArray("7") << "/dev/ttyS6"
                                              << "7" << QStringLiteral("当前设定，串口号 7");
        QTest::newRow("a pseudo-terminal") << QByteArray("/dev/pts/77") << "/dev/pts/77"
                                           << "/dev/pts/77" << QStringLiteral("当前设定");
    }
    void listAndCurrent()
    {
        QFETCH(QByteArray, port);
        QFETCH(QString, shown);
        QFETCH(QString, current);
        QFETCH(QString, extra);
        const QString dir = iniDir(port);
        AppSettings settings;
        settings.load(dir + QStringLiteral("/sysfile.ini"));
        PortSettingsDialog d(settings, nullptr, someComputer);
        QCOMPARE(d.windowTitle(), QStringLiteral("串口设定"));
        QCOMPARE(d.portLabel()->text(), QStringLiteral("串口号"));
        QCOMPARE(d.okButton()->text(), QStringLiteral("确定"));
        QCOMPARE(d.cancelButton()->text(), QStringLiteral("取消"));
        QVERIFY(d.portBox()->isEditable());
        QCOMPARE(d.portBox()->currentText(), shown);
        QCOMPARE(d.portBox()->currentData().toString(), current);

        QStringList devices{QStringLiteral("/dev/serial/by-id/usb-Prolific_USB-Serial-if00-port0"),
                            QStringLiteral("/dev/rfcomm0"), QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS4")};
        QStringList descriptions{QStringLiteral("USB-Serial Controller"), QStringLiteral("Bluetooth serial"),
                                 QStringLiteral("串口号 1"), QStringLiteral("16550A，串口号 5")};
        if (!extra.isEmpty()) {
            devices.prepend(shown);
            descriptions.prepend(extra);
        }
        QCOMPARE(column(d, PortSettingsDialog::ColDevice), devices);
        QCOMPARE(column(d, PortSettingsDialog::ColDescription), descriptions);
        // What each row keeps as 串口号: the computer's own ports by number.
        QCOMPARE(d.portBox()->itemData(devices.indexOf(QStringLiteral("/dev/ttyS4"))).toInt(), 5);
        QCOMPARE(d.portBox()->itemData(devices.indexOf(QStringLiteral("/dev/rfcomm0"))).toString(),
                 QStringLiteral("/dev/rfcomm0"));
        QVERIFY(d.problemLabel()->isHidden());
    }

    // What is typed is tried as a connection would open it and kept as
    // 串口号 holds it: a path as typed (a link is not resolved), the
    // computer's own port by its number.
    void typedPortIsKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("written");
        QTest::newRow("a simulated gauge's pseudo-terminal") << "pty"
                                                             << "pty";
        QTest::newRow("a stable-name link to it") << "link"
                                                  << "link";
        QTest::newRow("with blanks around") << " pty "
                                            << "pty";
    }
    void typedPortIsKept()
    {
        QFETCH(QString, kind);
        QFETCH(QString, written);
        const QString pty = gaugePort();
        QVERIFY(!pty.isEmpty());
        // A folder like /dev/serial/by-id with one link to the gauge.
        const QString byId = m_root.filePath(QStringLiteral("by-id%1").arg(++m_n));
        QVERIFY(QDir().mkpath(byId));
        const QString link = byId + QStringLiteral("/usb-Simulated_Gauge_KV36-if00-port0");
        QVERIFY(QFile::link(pty, link));
        const auto expand = [&](QString s) {
            return s.replace(QStringLiteral("link"), link).replace(QStringLiteral("pty"), pty);
        };

        const QString dir = iniDir("2");
        AppSettings settings;
        settings.load(dir + QStringLiteral("/sysfile.ini"));
        PortSettingsDialog d(settings, nullptr, someComputer);
        d.portBox()->setEditText(expand(kind));
        d.okButton()->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(d.problemLabel()->isHidden());
        QVERIFY2(ini(dir).contains("串口号=" + expand(written).toUtf8() + "\n"), ini(dir).constData());
        QCOMPARE(settings.port(), PortSetting::ofDevice(expand(written)));
    }

    // A choice that names no port, or a device that cannot be a gauge's
    // port, is told in the dialog, whole, with what to do; nothing is written
    // and the dialog stays open for another choice.
    void refusedPortIsTold_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told"); // part of the reason shown
        QTest::addColumn<bool>("fromSystem");
        QTest::newRow("a plain file") << "file"
                                      << "它不是串口设备" << true;
        QTest::newRow("a folder") << "folder"
                                  << "它不是串口设备" << true;
        QTest::newRow("a device not there") << "missing"
                                            << "找不到该设备" << true;
        QTest::newRow("a word") << "abc"
                                << "“abc”既不是端口号，也不是设备的路径。" << false;
        QTest::newRow("port 0") << "0"
                                << "“0”既不是端口号" << false;
        QTest::newRow("nothing") << ""
                                 << "请从列表中选择串口，或输入设备的路径或端口号。" << false;
    }
    void refusedPortIsTold()
    {
        QFETCH(QString, typed);
        QFETCH(QString, told);
        QFETCH(bool, fromSystem);
        const QString dir = iniDir("3");
        QFile plain(dir + QStringLiteral("/not-a-port"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        typed.replace(QStringLiteral("file"), plain.fileName())
            .replace(QStringLiteral("folder"), dir)
            .replace(QStringLiteral("missing"), dir + QStringLiteral("/ttyUSB9"));
        const QByteArray before = ini(dir);
        AppSettings settings;
        settings.load(dir + QStringLiteral("/sysfile.ini"));
        PortSettingsDialog d(settings, nullptr, someComputer);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.portBox()->setEditText(typed);
        d.okButton()->click();
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), 0);
        QCOMPARE(ini(dir), before);
        QCOMPARE(settings.port(), PortSetting::ofNumber(3));
        const QString shown = d.problemLabel()->text();
        QVERIFY2(shown.contains(told), qPrintable(shown));
        // The reason of a device is the one 联机 gives for it, port named.
        if (fromSystem)
            QVERIFY2(shown.startsWith(QStringLiteral("端口号错误，请重新设置\n端口 %1：").arg(typed)),
                     qPrintable(shown));
        // Shown whole: the dialog grew to the wrapped text.
        QVERIFY(d.problemLabel()->isVisible());
        QVERIFY2(d.problemLabel()->height() >= d.problemLabel()->heightForWidth(d.problemLabel()->width()),
                 qPrintable(QStringLiteral("%1 px for %2 px of text")
                                .arg(d.problemLabel()->height())
                                .arg(d.problemLabel()->heightForWidth(d.problemLabel()->width()))));
        QVERIFY(d.rect().contains(d.problemLabel()->geometry()));
        // Another choice clears the reason; a good one is then kept.
        const QString pty = gaugePort();
        d.portBox()->setEditText(pty);
        QVERIFY(d.problemLabel()->isHidden());
        d.okButton()->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(settings.port(), PortSetting::ofDevice(pty));
    }

    // The device the program has open already is not opened again to try
    // it (it works: the gauge answers there).
    void portInUseIsNotTried()
    {
        const QString dir = iniDir("3");
        QFile held(dir + QStringLiteral("/held"));
        QVERIFY(held.open(QIODevice::WriteOnly));
        held.close();
        AppSettings settings;
        settings.load(dir + QStringLiteral("/sysfile.ini"));
        PortSettingsDialog d(settings, nullptr, someComputer);
        d.setPortInUse(held.fileName());
        d.portBox()->setEditText(held.fileName());
        d.okButton()->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(settings.port(), PortSetting::ofDevice(held.fileName()));
    }

    // A port used for this run only (a demo's simulated gauge) is never
    // written by OK; another port chosen is, and is the port from then on.
    void portOfThisRunStaysOutOfTheFile()
    {
        const QString dir = iniDir("4");
        const QByteArray before = ini(dir);
        AppSettings settings;
        settings.load(dir + QStringLiteral("/sysfile.ini"));
        const QString demo = gaugePort();
        settings.usePortForThisRun(PortSetting::ofDevice(demo));
        {
            PortSettingsDialog d(settings, nullptr, someComputer);
            QCOMPARE(d.portBox()->currentText(), demo);
            QCOMPARE(column(d, PortSettingsDialog::ColDescription).first(), QStringLiteral("只在这次运行中使用"));
            d.okButton()->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(ini(dir), before);
        QCOMPARE(settings.port(), PortSetting::ofDevice(demo));
        const QString other = gaugePort();
        {
            PortSettingsDialog d(settings, nullptr, someComputer);
            d.portBox()->setEditText(other);
            d.okButton()->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QVERIFY(ini(dir).contains("串口号=" + other.toUtf8() + "\n"));
        QVERIFY(!settings.portIsForThisRun());
    }

    void okWritesCancelDoesNot()
    {
        const QString dir = iniDir("3");
        const QString pty = gaugePort();
        AppSettings settings;
        settings.load(dir + QStringLiteral("/sysfile.ini"));
        const QByteArray before = ini(dir);
        QList<PortEntry> present = someComputer();
        present.prepend(entry(qPrintable(pty), "simulated gauge"));
        {
            PortSettingsDialog d(settings, nullptr, [&] { return present; });
            d.portBox()->setCurrentIndex(d.portBox()->findData(pty));
            d.cancelButton()->click();
            QCOMPARE(d.result(), int(QDialog::Rejected));
        }
        QCOMPARE(ini(dir), before);
        QCOMPARE(settings.port(), PortSetting::ofNumber(3));
        {
            PortSettingsDialog d(settings, nullptr, [&] { return present; });
            d.portBox()->setCurrentIndex(d.portBox()->findData(pty));
            QCOMPARE(d.portBox()->currentText(), pty);
            d.okButton()->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QVERIFY(ini(dir).contains("串口号=" + pty.toUtf8() + "\n"));
        QCOMPARE(settings.port(), PortSetting::ofDevice(pty));
    }
};

QTEST_MAIN(TstPortSettings)
#include "tst_portsettings.moc"
