// 联机 when the configured port has no gauge: the other serial devices are
// asked, the user is asked whether to use the one that answers, and the
// choice is saved; a remembered USB adapter under a new name is taken
// without a question. Simulated gauges on real pseudo-terminals.
#include "../windowtest.h"
#include "simprocess.h"

#include "app/Tfmain.h"
#include "app/Tfmfirst.h"
#include "ui/Tdm.h"
#include "ui/Tfmico.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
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
    struct Answerer
    {
        QStringList texts;
        QString answer = QStringLiteral("确定");
        test::ModalDriver driver{[this](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                texts << box->text();
                test::press(box, answer);
            }
        }};
    };

private Q_SLOTS:
    // The configured gauge is silent; of the two other devices the second
    // answers. The question names it; 确定 saves and connects, 取消 leaves
    // everything as it was.
    void asksAndSaves_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("declined") << false;
    }
    void asksAndSaves()
    {
        QFETCH(bool, accept);
        test::SimProcess configured, other, gauge;
        const QString devConfigured = configured.start({"--silent"});
        const QString devOther = other.start({"--silent"});
        const QString devGauge = gauge.start({"--model", "KV3640"});
        QVERIFY(!devConfigured.isEmpty() && !devOther.isEmpty() && !devGauge.isEmpty());
        const QString dir = programDir(devConfigured);
        const QString iniBefore = iniText(dir);
        Answerer answers;
        answers.answer = accept ? QStringLiteral("确定") : QStringLiteral("取消");
        Tfmico icons;
        Tdm dm(dir);
        dm.DataModuleCreate();
        Tfmain w(dm, icons);
        w.setPortLister([&] {
            QList<PortEntry> list;
            for (const QString &name : {devConfigured, devOther, devGauge}) {
                PortEntry e;
                e.name = name;
                e.usb = true;
                list << e;
            }
            return list;
        });
        w.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
        const QString question = QStringLiteral("在 %1 上找到仪表 KV3640，是否使用此端口？").arg(devGauge);
        if (accept) {
            QCOMPARE(answers.texts, (QStringList{question, QStringLiteral("联机成功，机器编号：KV3640")}));
            QCOMPARE(dm.port_path, devGauge);
            QVERIFY(iniText(dir).contains(QStringLiteral("串口号=%1").arg(devGauge)));
            QVERIFY(w.findChild<QPushButton *>(QStringLiteral("RzBitBtn4"))->isEnabled());
            QCOMPARE(w.deviceLink().portName(), devGauge);
        } else {
            QCOMPARE(answers.texts, QStringList{question});
            QCOMPARE(dm.port_path, devConfigured);
            QCOMPARE(iniText(dir), iniBefore);
            QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("RzBitBtn4"))->isEnabled());
        }
    }

    // The remembered USB adapter came back under another name (the
    // configured device is gone): found by its serial number, used at once.
    void remembersTheAdapter()
    {
        test::SimProcess stranger, gauge;
        const QString devStranger = stranger.start({"--model", "KV3500"});
        const QString devGauge = gauge.start({"--model", "KV3640"});
        QVERIFY(!devStranger.isEmpty() && !devGauge.isEmpty());
        const QString dir = programDir(m_root.filePath(QStringLiteral("ttyUSB0-gone")), QStringLiteral("A9X7"));
        Answerer answers;
        Tfmico icons;
        Tdm dm(dir);
        dm.DataModuleCreate();
        QCOMPARE(dm.port_serial, QStringLiteral("A9X7"));
        Tfmain w(dm, icons);
        w.setPortLister([&] {
            PortEntry a;
            a.name = devStranger; // first in the list, and answers too
            a.usb = true;
            PortEntry b;
            b.name = devGauge;
            b.serialNumber = QStringLiteral("A9X7");
            b.usb = true;
            return QList<PortEntry>{a, b};
        });
        w.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
        QVERIFY2(answers.texts == QStringList{QStringLiteral("联机成功，机器编号：KV3640")},
                 qPrintable(answers.texts.join(QStringLiteral(" | "))));
        QCOMPARE(dm.port_path, devGauge);
        QVERIFY(iniText(dir).contains(QStringLiteral("串口号=%1").arg(devGauge)));
        QVERIFY(iniText(dir).contains(QStringLiteral("串口序列号=A9X7")));
    }

    // Nothing answers anywhere: the port error is told as before.
    void nothingAnswers()
    {
        test::SimProcess silent;
        const QString devSilent = silent.start({"--silent"});
        QVERIFY(!devSilent.isEmpty());
        const QString dir = programDir(m_root.filePath(QStringLiteral("no-such-port")));
        Answerer answers;
        Tfmico icons;
        Tdm dm(dir);
        dm.DataModuleCreate();
        Tfmain w(dm, icons);
        w.setPortLister([&] {
            PortEntry e;
            e.name = devSilent;
            return QList<PortEntry>{e};
        });
        w.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
        // One box: the port error with the port named, no question about another port.
        QCOMPARE(answers.texts.size(), 1);
        QCOMPARE(answers.texts.first().section(u'\n', 0, 0), QStringLiteral("端口号错误，请重新设置"));
        QVERIFY2(answers.texts.first().contains(QStringLiteral("no-such-port")), qPrintable(answers.texts.first()));
    }
};

QTEST_MAIN(TstFindGaugeWindow)
#include "tst_find_gauge_window.moc"
