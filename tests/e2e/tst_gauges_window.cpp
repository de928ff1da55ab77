// The main window with several gauges, against yltx-sim --gauges 3 on real
// pseudo-terminals: 联机 connects every listed gauge, a silent, echoing or
// missing one told in its row and in one box naming its port while the
// others connect; the 仪表 panel's add, remove and move written to
// sysfile.ini; 查找仪表 sending nothing to any port before the user agrees;
// 数据下载 of all three stored exactly, each as its own download, one that
// stops answering named with its port, and their repeated readings asked
// about per gauge.
#include "../testseed.h"
#include "../ui/appparts.h"
#include "../windowtest.h"
#include "downloadcases.h"
#include "simprocess.h"

#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "config/GaugeList.h"
#include "config/IniFile.h"
#include "device/GaugeBench.h"
#include "ui/AppIcons.h"
#include "windows/CalibrationWindow.h"
#include "windows/CalibrationWindowNames.h"
#include "windows/GaugeAddDialog.h"
#include "windows/GaugeDownloadsDialog.h"
#include "windows/GaugePanel.h"
#include "windows/MultiLiveWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace yltx;
using State = GaugeBench::State;

Q_DECLARE_METATYPE(yltx::GaugeBench::State)

class TstGaugesWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    int m_n = 0;

    // A program folder whose sysfile.ini lists the gauges given, the first as 串口号.
    QString programDir(const QStringList &ports)
    {
        const QString dir = m_root.filePath(QStringLiteral("prog%1").arg(++m_n));
        QDir().mkpath(dir);
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return {};
        QString text = QStringLiteral("[系统]\n串口号=%1\n数据库=bb.db\n").arg(ports.value(0));
        if (ports.size() > 1) {
            text += QStringLiteral("[仪表]\n");
            for (int i = 1; i < ports.size(); ++i)
                text += QStringLiteral("串口号%1=%2\n").arg(i + 1).arg(ports[i]);
        }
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
    // The gauge list as a fresh start of the program reads it from the file.
    static QStringList listedPorts(const QString &dir)
    {
        const IniFile ini(dir + QStringLiteral("/sysfile.ini"));
        QStringList ports;
        for (const GaugeEntry &e : GaugeList::read(ini))
            ports << e.port.text();
        return ports;
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Whether text names port (not merely a longer name it begins, /dev/pts/1 of /dev/pts/12).
    static bool mentions(const QString &text, const QString &port)
    {
        return text.contains(QRegularExpression(QRegularExpression::escape(port) + QStringLiteral("(?![0-9])")));
    }
    static QStringList panelPorts(GaugePanel &panel)
    {
        QStringList out;
        for (int r = 0; r < panel.table()->rowCount(); ++r)
            out << panel.cellText(r, GaugePanel::ColPort);
        return out;
    }
    static bool deviceButtons(QWidget &w)
    {
        const bool live = w.findChild<QPushButton *>(QStringLiteral("RzBitBtn4"))->isEnabled();
        const bool download = w.findChild<QPushButton *>(QStringLiteral("RzBitBtn5"))->isEnabled();
        return live && download ? true : (!live && !download ? false : throw std::logic_error("buttons differ"));
    }
    static QPushButton *connectButton(QWidget &w) { return w.findChild<QPushButton *>(QStringLiteral("RzBitBtn1")); }

    // yltx-sim --gauges 3 with each gauge's host bytes logged; the seed printed.
    struct Gauges
    {
        test::SimProcess sim;
        QStringList paths;
        QStringList logs;
        QByteArray heard(int k) const { return readFile(logs.value(k)); }
    };
    // perGauge: each gauge's own options (up to three lists).
    bool startGauges(Gauges &g, const QList<QStringList> &perGauge)
    {
        // The seed before the first --gauge: every gauge's.
        QStringList all = test::seeded({"--gauges", "3"});
        for (int k = 1; k <= 3; ++k) {
            g.logs << m_root.filePath(QStringLiteral("gauge%1-%2.log").arg(++m_n).arg(k));
            all += QStringList{"--gauge", QString::number(k), "--log", g.logs.last()} + perGauge.value(k - 1);
        }
        qInfo("yltx-sim %s", qPrintable(all.join(u' ')));
        g.paths = g.sim.startSeveral(all, 3);
        return g.paths.size() == 3;
    }

    // Answers message boxes with the given buttons in turn (确定 once they
    // are used up) and keeps their texts.
    struct Answerer
    {
        QStringList answers;
        QStringList texts;
        std::function<void(QWidget *)> other; // a dialog that is no message box
        std::function<void()> atBox;          // called as each box shows, before it is answered
        test::ModalDriver driver{[this](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                texts << box->text();
                if (atBox)
                    atBox();
                const QString answer = answers.isEmpty() ? QStringLiteral("确定") : answers.takeFirst();
                if (!test::press(box, answer))
                    test::press(box, QStringLiteral("取消"));
            } else if (other) {
                other(w);
            } else {
                qWarning("an unexpected dialog: %s", qPrintable(w->objectName()));
                w->close();
            }
        }};
    };

private Q_SLOTS:
    void connectAll_data()
    {
        QTest::addColumn<QList<QStringList>>("simArgs");
        QTest::addColumn<int>("broken");
        QTest::addColumn<bool>("missing"); // its port is a device that is not there
        QTest::addColumn<State>("state");
        QTest::newRow("the second silent") << QList<QStringList>{{}, {"--silent"}, {}} << 1 << false << State::Silent;
        QTest::newRow("the third only echoes")
            << QList<QStringList>{{}, {}, {"--silent", "--echo"}} << 2 << false << State::EchoOnly;
        // The first gauge's attempt ends before the others' start.
        QTest::newRow("the first not there") << QList<QStringList>{} << 0 << true << State::PortMissing;
    }
    // 联机 with three listed: the two that answer connected, identified and
    // their ranges shown; the broken one's row says why; one box names its
    // port and no other; the window's link is the selected gauge's own.
    void connectAll()
    {
        QFETCH(QList<QStringList>, simArgs);
        QFETCH(int, broken);
        QFETCH(bool, missing);
        QFETCH(State, state);
        Gauges g;
        QVERIFY(startGauges(g, simArgs));
        QStringList ports = g.paths;
        if (missing)
            ports[broken] = m_root.filePath(QStringLiteral("no-such-gauge"));
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(programDir(ports)));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.setPortLister([] { return QList<PortEntry>{}; });
        GaugeBench &bench = w.gaugeBench();
        GaugePanel *panel = w.gaugePanel();
        QCOMPARE(bench.count(), 3);
        QCOMPARE(panelPorts(*panel), ports);
        QSignalSpy states(&bench, &GaugeBench::stateChanged);
        Answerer answers;

        connectButton(w)->click();

        QCOMPARE(answers.texts.size(), 1);
        const QString box = answers.texts.first();
        QVERIFY2(mentions(box, ports[broken]) && box.contains(GaugeBench::stateText(state)), qPrintable(box));
        for (int i = 0; i < 3; ++i) {
            if (i != broken)
                QVERIFY2(!mentions(box, ports[i]), qPrintable(box));
        }
        QList<qsizetype> expectedConnected;
        for (int i = 0; i < 3; ++i) {
            const bool ok = i != broken;
            if (ok)
                expectedConnected << i;
            QCOMPARE(bench.state(i), ok ? State::Connected : state);
            QCOMPARE(panel->cellText(i, GaugePanel::ColState), GaugeBench::stateText(ok ? State::Connected : state));
            QCOMPARE(panel->cellText(i, GaugePanel::ColModel), ok ? QStringLiteral("KV3640") : QStringLiteral("-"));
            QCOMPARE(panel->cellText(i, GaugePanel::ColRange), ok ? QStringLiteral("0～1600") : QStringLiteral("-"));
            QCOMPARE(bench.link(i).isPortOpen(), ok);
        }
        QCOMPARE(bench.connected(), expectedConnected);
        // A gauge that ends at its deadline held nobody up: the others were
        // connected before it was told.
        if (!missing) {
            QList<qsizetype> order;
            for (const QList<QVariant> &s : std::as_const(states)) {
                const auto st = s.at(1).value<State>();
                if (st == State::Connected || st == state)
                    order << s.at(0).value<qsizetype>();
            }
            QCOMPARE(order.size(), 3);
            QCOMPARE(order.last(), qsizetype(broken));
        }
        // One link per gauge, and the window's is the selected gauge's.
        for (int i = 0; i < 3; ++i) {
            panel->setSelected(i);
            QCOMPARE(panel->selected(), qsizetype(i));
            QCOMPARE(&w.deviceLink(), &bench.link(i));
            QCOMPARE(deviceButtons(w), i != broken);
        }
        // 多表监测 is on once the bench has connected gauges, and opens on
        // the bench: a tile per listed gauge, the broken one told on its own.
        auto *multi = w.findChild<QPushButton *>(QStringLiteral("multiLiveButton"));
        QVERIFY(multi && multi->isEnabled());
        qsizetype tiles = -1;
        QString brokenState;
        answers.other = [&](QWidget *d) {
            if (auto *m = qobject_cast<MultiLiveWindow *>(d)) {
                tiles = m->tileCount();
                brokenState = bench.stateText(bench.state(broken));
                m->close();
            }
        };
        multi->click();
        QCOMPARE(tiles, qsizetype(3));
        QCOMPARE(brokenState, GaugeBench::stateText(state));
        // 检定/校准 on the selected gauge offers the other connected gauges
        // as the gauge under test, read from their own ports.
        const qsizetype standard = broken == 0 ? 1 : 0;
        panel->setSelected(standard);
        QStringList offered;
        answers.other = [&](QWidget *d) {
            if (auto *c = qobject_cast<CalibrationWindow *>(d)) {
                auto *source =
                    c->findChild<QComboBox *>(QString::fromLatin1(CalibrationWindowNames::kSetupReadingSource));
                for (int k = 0; source && k < source->count(); ++k)
                    offered << source->itemText(k);
                c->reject();
            }
        };
        w.findChild<QPushButton *>(QStringLiteral("calibrationButton"))->click();
        QCOMPARE(offered.size(), 2); // typed, and the one other connected gauge
        for (int i = 0; i < 3; ++i)
            QCOMPARE(mentions(offered.join(u'|'), ports[i]), i != broken && i != standard);
        bench.disconnectAll();
        QTRY_VERIFY(!multi->isEnabled());
    }

    // Add, move and remove through the panel: each written to sysfile.ini
    // (read back as a new start reads it) and the panel following; a port
    // that is none, or one listed already, is refused in the dialog.
    void editTheList()
    {
        AppIcons icons;
        test::AppParts parts;
        const QString dir = programDir({QStringLiteral("/dev/ttyUSB0")});
        QVERIFY(parts.start(dir));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.setPortLister([] { return QList<PortEntry>{}; });
        GaugePanel *panel = w.gaugePanel();
        QCOMPARE(panelPorts(*panel), QStringList{"/dev/ttyUSB0"});
        QVERIFY(!panel->removeButton()->isEnabled() && !panel->upButton()->isEnabled() &&
                !panel->downButton()->isEnabled());

        QStringList refusals;
        QString typed;
        Answerer answers;
        answers.other = [&](QWidget *dialog) {
            auto *add = qobject_cast<GaugeAddDialog *>(dialog);
            QVERIFY(add);
            for (const QString &text : {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("no port"), typed}) {
                add->portBox()->setEditText(text);
                add->okButton()->click();
                if (add->isVisible())
                    refusals << add->problemLabel()->text();
            }
            if (add->isVisible())
                add->reject();
        };
        typed = QStringLiteral("/dev/ttyUSB1");
        panel->addButton()->click();
        QCOMPARE(refusals.size(), 2);
        QVERIFY2(refusals[0].contains(QStringLiteral("已在列表中")), qPrintable(refusals[0]));
        QVERIFY2(refusals[1].contains(QStringLiteral("不是串口")), qPrintable(refusals[1]));
        QCOMPARE(listedPorts(dir), (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
        QVERIFY(iniText(dir).contains(QStringLiteral("串口号2=/dev/ttyUSB1")));
        QCOMPARE(panelPorts(*panel), (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
        QCOMPARE(panel->selected(), 1);

        // A computer's own port typed as its number.
        refusals.clear();
        typed = QStringLiteral("3");
        panel->addButton()->click();
        QCOMPARE(refusals.size(), 2);
        QCOMPARE(listedPorts(dir), (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1", "3"}));
        QCOMPARE(panelPorts(*panel), (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS2"}));
        QVERIFY(panel->upButton()->isEnabled() && !panel->downButton()->isEnabled());

        // Up twice: the third gauge becomes the first, 串口号.
        panel->upButton()->click();
        QCOMPARE(listedPorts(dir), (QStringList{"/dev/ttyUSB0", "3", "/dev/ttyUSB1"}));
        QCOMPARE(panel->selected(), 1);
        panel->upButton()->click();
        QCOMPARE(listedPorts(dir), (QStringList{"3", "/dev/ttyUSB0", "/dev/ttyUSB1"}));
        QCOMPARE(parts.settings.port(), PortSetting::ofNumber(3));
        QVERIFY(iniText(dir).contains(QStringLiteral("串口号=3\n")));
        QCOMPARE(panelPorts(*panel), (QStringList{"/dev/ttyS2", "/dev/ttyUSB0", "/dev/ttyUSB1"}));
        QCOMPARE(w.gaugeBench().gauge(0).port, QStringLiteral("/dev/ttyS2"));
        QCOMPARE(&w.deviceLink(), &w.gaugeBench().link(0));
        panel->downButton()->click();
        QCOMPARE(listedPorts(dir), (QStringList{"/dev/ttyUSB0", "3", "/dev/ttyUSB1"}));
        QCOMPARE(panel->selected(), 1);

        // Remove asks first: 取消 changes nothing, 确定 removes the selected one.
        const QString before = iniText(dir);
        answers.answers = {QStringLiteral("取消")};
        panel->removeButton()->click();
        QCOMPARE(iniText(dir), before);
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY2(answers.texts.last().contains(QStringLiteral("/dev/ttyS2")), qPrintable(answers.texts.last()));
        panel->removeButton()->click();
        QCOMPARE(listedPorts(dir), (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
        QCOMPARE(panelPorts(*panel), (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
        QVERIFY(!iniText(dir).contains(QStringLiteral("串口号3")));
        panel->setSelected(0);
        panel->removeButton()->click();
        QCOMPARE(listedPorts(dir), QStringList{"/dev/ttyUSB1"});
        QCOMPARE(panelPorts(*panel), QStringList{"/dev/ttyUSB1"});
        QVERIFY(!panel->removeButton()->isEnabled());
    }

    void findMore_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("taken");         // of the gauges offered, the first this many are taken
        QTest::addColumn<QList<bool>>("asked"); // whether each gauge heard an identify
        QTest::newRow("refused") << QStringList{"取消"} << 0 << QList<bool>{false, false, false};
        QTest::newRow("both found and added")
            << QStringList{"在其他串口上查找仪表", "确定", "确定"} << 2 << QList<bool>{false, true, true};
        QTest::newRow("the second found not taken")
            << QStringList{"在其他串口上查找仪表", "确定", "取消"} << 1 << QList<bool>{false, true, true};
    }
    // 查找仪表 with the listed gauge and two more on USB adapters: the
    // question names the two others (never the listed one) and until it is
    // answered no port has heard a byte; refused, nothing is sent anywhere
    // and nothing written; agreed, each gauge found is offered to be added.
    void findMore()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, taken);
        QFETCH(QList<bool>, asked);
        Gauges g;
        QVERIFY(startGauges(g, {}));
        AppIcons icons;
        test::AppParts parts;
        const QString dir = programDir({g.paths[0]});
        QVERIFY(parts.start(dir));
        const QString before = iniText(dir);
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        const QStringList paths = g.paths;
        w.setPortLister([paths] {
            QList<PortEntry> out;
            for (int k = 0; k < 3; ++k) {
                PortEntry e;
                e.name = paths[k];
                e.usb = true;
                e.serialNumber = QStringLiteral("SER%1").arg(k);
                out << e;
            }
            return out;
        });
        Answerer a;
        a.answers = answers;
        QList<QByteArray> heardAtQuestion;
        a.atBox = [&] {
            if (heardAtQuestion.isEmpty()) {
                for (int k = 0; k < 3; ++k)
                    heardAtQuestion << g.heard(k);
            }
        };
        w.gaugePanel()->findButton()->click();
        QVERIFY(!a.texts.isEmpty());
        QCOMPARE(heardAtQuestion, (QList<QByteArray>{{}, {}, {}}));
        const QString question = a.texts.first();
        QVERIFY2(mentions(question, g.paths[1]) && mentions(question, g.paths[2]) && !mentions(question, g.paths[0]),
                 qPrintable(question));
        for (int k = 0; k < 3; ++k) {
            const bool heard = g.heard(k).contains("OTYPE");
            QCOMPARE(heard, asked[k]);
            if (!asked[k])
                QCOMPARE(g.heard(k), QByteArray());
        }
        // Each gauge found offered on its own box, in the order the search
        // found them; the ones taken are listed after the first, with their
        // adapters' serial numbers.
        QStringList offered;
        for (const QString &t : std::as_const(a.texts)) {
            for (int k = 1; k < 3; ++k) {
                if (t == QStringLiteral("在 %1 上找到仪表 KV3640，是否加入仪表列表？").arg(g.paths[k]))
                    offered << g.paths[k];
            }
        }
        QCOMPARE(offered.size(), asked[1] ? 2 : 0);
        const QStringList expected = QStringList{g.paths[0]} + offered.mid(0, taken);
        QCOMPARE(listedPorts(dir), expected);
        // The panel names each added port's adapter by its serial number.
        const QStringList panel = panelPorts(*w.gaugePanel());
        QCOMPARE(panel.size(), expected.size());
        QVERIFY2(panel[0].startsWith(g.paths[0]), qPrintable(panel[0]));
        for (int i = 1; i < expected.size(); ++i)
            QCOMPARE(panel[i], QStringLiteral("%1（SER%2）").arg(expected[i]).arg(g.paths.indexOf(expected[i])));
        if (taken == 0)
            QCOMPARE(iniText(dir), before);
        for (int i = 1; i < expected.size(); ++i) {
            const QString serial = QStringLiteral("SER%1").arg(g.paths.indexOf(expected[i]));
            QVERIFY2(iniText(dir).contains(QStringLiteral("串口序列号%1=%2").arg(i + 1).arg(serial)),
                     qPrintable(iniText(dir)));
        }
    }

    void downloadAll_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<int>("failing"); // the gauge that stops answering once connected; -1: none
        QTest::newRow("at once") << true << -1;
        QTest::newRow("one after the other") << false << -1;
        QTest::newRow("at once, the second silent") << true << 1;
        QTest::newRow("one after the other, the first silent") << false << 0;
    }
    // 数据下载 with three gauges connected (two block gauges of two models,
    // one with noise and marks drawn per frame, and a text-record gauge):
    // each stored as its own download, reading for reading; a gauge that
    // stops answering is named with its port while the others complete.
    // Again, each stored gauge's download is a whole repeat, asked about on
    // its own and deleted on the user's word.
    void downloadAll()
    {
        QFETCH(bool, atOnce);
        QFETCH(int, failing);
        const int counts[3] = {30, 94, 25};
        const bool signal[3] = {false, false, true};
        QList<QStringList> args{{"--record-count", "30"},
                                {"--model", "KV3660", "--record-count", "94", "--frame-noise", "190", "--random-marks"},
                                {"--signal", "--model", "KV5100", "--record-count", "25"}};
        // Identify, range and battery answered; the download's request not.
        if (failing >= 0)
            args[failing] += QStringList{"--silent-after", "3"};
        Gauges g;
        QVERIFY(startGauges(g, args));
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(programDir(g.paths)));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.setPortLister([] { return QList<PortEntry>{}; });
        Answerer a;
        connectButton(w)->click();
        QCOMPARE(a.texts, QStringList{QStringLiteral("联机成功：3 台仪表均已连接。")});
        QVERIFY(deviceButtons(w));

        QStringList lines;
        a.other = [&](QWidget *dialog) {
            QPointer<GaugeDownloadsDialog> d = qobject_cast<GaugeDownloadsDialog *>(dialog);
            QVERIFY(d);
            auto *poll = new QTimer(d);
            QObject::connect(poll, &QTimer::timeout, [d, poll, &lines] {
                if (!d || !d->finished())
                    return;
                poll->stop();
                for (int k = 0; k < 3; ++k)
                    lines << d->statusText(k);
                d->closeButton()->click();
            });
            poll->start(20);
        };
        const QString choice = atOnce ? QStringLiteral("全部同时下载") : QStringLiteral("全部依次下载");
        a.texts.clear();
        a.answers = {choice, QStringLiteral("确定")};
        w.findChild<QPushButton *>(QStringLiteral("RzBitBtn5"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.downloadRunning() && a.texts.size() >= 2, 60000);
        QVERIFY2(a.texts[0].contains(QStringLiteral("已连接 3 台仪表")), qPrintable(a.texts[0]));
        const QString summary = a.texts[1];
        for (int k = 0; k < 3; ++k) {
            const QString done = QStringLiteral("%1：下载完成：%2 条记录").arg(g.paths[k]).arg(counts[k]);
            if (k == failing) {
                QVERIFY2(lines.value(k).startsWith(g.paths[k] + QStringLiteral(" 下载失败：")),
                         qPrintable(lines.value(k)));
                QVERIFY2(mentions(summary, g.paths[k]) && !summary.contains(done), qPrintable(summary));
                continue;
            }
            QCOMPARE(lines.value(k), QStringLiteral("下载完成：%1 条记录").arg(counts[k]));
            QVERIFY2(summary.contains(done), qPrintable(summary));
        }
        QCOMPARE(a.texts.size(), 2); // nothing repeated yet: no question

        Archive &archive = parts.archive.archive();
        const QList<DownloadDetails> stored = archive.listDetails();
        const int storedCount = failing >= 0 ? 2 : 3;
        QCOMPARE(stored.size(), storedCount);
        for (int k = 0; k < 3; ++k) {
            qint64 id = 0;
            for (const DownloadDetails &d : stored) {
                DownloadDetails full;
                QVERIFY(archive.details(d.id, &full));
                if (full.source.port == g.paths[k])
                    id = d.id;
            }
            if (k == failing) {
                QCOMPARE(id, 0);
                continue;
            }
            QVERIFY2(id != 0, qPrintable(g.paths[k]));
            const QList<Reading> rows = archive.readings(id);
            QCOMPARE(rows.size(), counts[k]);
            for (int i = 0; i < counts[k]; ++i) {
                const Reading expected = test::generatedReading(i, signal[k]);
                QCOMPARE(rows[i].time, expected.time);
                QCOMPARE(rows[i].pressure, expected.pressure);
                QCOMPARE(rows[i].unit, expected.unit);
                QCOMPARE(rows[i].signal, expected.signal);
                QCOMPARE(rows[i].temperature, expected.temperature);
            }
        }
        QCOMPARE(w.downloadList()->rowCount(), storedCount);

        // The same again: each stored gauge's download a whole repeat, each
        // asked about; 删除 for each.
        lines.clear();
        a.texts.clear();
        a.answers = {choice, QStringLiteral("确定")};
        for (int k = 0; k < storedCount; ++k)
            a.answers << QStringLiteral("删除");
        w.findChild<QPushButton *>(QStringLiteral("RzBitBtn5"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.downloadRunning() && a.answers.isEmpty(), 60000);
        QCOMPARE(a.texts.size(), 2 + storedCount);
        QCOMPARE(archive.listDetails().size(), storedCount);
        QCOMPARE(w.downloadList()->rowCount(), storedCount);
    }
};

QTEST_MAIN(TstGaugesWindow)
#include "tst_gauges_window.moc"
