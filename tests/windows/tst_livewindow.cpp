// The real-time window on the offscreen platform against yltx-sim on a real
// pseudo-terminal: reading display and conversions, continuous reading,
// skipped reads, the error for a reading that is not a number, the settings
// lines as the simulator received them, the record list and its export.
#include "windows/LiveWindow.h"
#include "windows/LiveWindowNames.h"

#include "device/DeviceLink.h"
#include "device/LoopbackTransport.h"
#include "live/LiveLogger.h"
#include "live/LiveReader.h"
#include "live/LiveRecordModel.h"
#include "live/LiveRules.h"
#include "sim/GaugeSim.h"
#include "ui/AppIcons.h"
#include "ui/NumberEdit.h"

#include "../ui/appparts.h"
#include "../windowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace yltx;
using namespace yltx::test;
using Names = yltx::LiveWindowNames;

namespace {

QJsonObject readBack(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(YLTX_SOURCE_DIR "/tests/data/read_spreadsheet.py"), path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

const QByteArray kP = "1:R:MRMD:0:0\n\r";
const QByteArray kS = "1:R:MRMDD:0:0:\n\r";

} // namespace

class TstLiveWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_n = 0;

    // One window against one simulated gauge.
    struct Rig
    {
        LoopbackTransport *line = new LoopbackTransport; // owned by the link
        std::unique_ptr<sim::GaugeSim> gauge;
        AppIcons icons;
        std::unique_ptr<test::AppParts> parts;
        DeviceLink link{nullptr, line};
        std::unique_ptr<LiveWindow> w;

        template <typename T> T *find(const QString &name) const { return w->findChild<T *>(name); }
        template <typename T> T *find(const char *name) const { return find<T>(QString::fromLatin1(name)); }
        QString text(const char *name) const { return text(QString::fromLatin1(name)); }
        QString text(const QString &name) const
        {
            if (auto *e = find<QLineEdit>(name))
                return e->text();
            if (auto *l = find<QLabel>(name))
                return l->text();
            return QStringLiteral("(no %1)").arg(name);
        }
        void click(const char *name) { find<QPushButton>(name)->click(); }
        // Clicks 单次读取 and waits for that read's end (its reply, or its deadline).
        bool read()
        {
            int ended = 0;
            const QMetaObject::Connection c =
                QObject::connect(&w->reader(), &live::LiveReader::readFinished, [&] { ++ended; });
            click(Names::kReadOnce);
            const bool done = QTest::qWaitFor([&] { return ended > 0; }, 3 * DeviceLink::kReplyDeadlineMs + 10000);
            QObject::disconnect(c);
            return done;
        }
        // Everything the host sent to the gauge so far.
        QByteArray sent() const { return gauge->received(); }
        // The same, once every byte the link wrote has arrived.
        QByteArray sentAll()
        {
            if (!QTest::qWaitFor([&] { return sent().size() == link.counters().bytesOut; }, 10000))
                return "(not all arrived) " + sent();
            return sent();
        }
        QString conv(int n) const { return w->conversionEdit(n)->text(); }
        // Lines from the gauge's side of the line, as if it had sent them
        // unasked; true once the receive path has taken them (the line quiet
        // after them).
        bool gaugeSends(const QByteArray &lines)
        {
            line->deliver(lines);
            return QTest::qWaitFor([&] { return line->pending() == 0 && link.receiver().pendingSize() == 0; }, 10000);
        }
    };

    // A window on a gauge whose range reply gave 0 to rangeHigh (none when
    // empty), with the precision format chosen in its box (when not empty).
    std::unique_ptr<Rig> rig(const QStringList &simArgs, bool signal, const QString &rangeHigh,
                             const QString &format = {})
    {
        auto r = std::make_unique<Rig>();
        auto options = sim::SimOptions::parse(simArgs + QStringList{QStringLiteral("--quiet")}, nullptr);
        if (!options)
            return nullptr;
        r->gauge = std::make_unique<sim::GaugeSim>(*options);
        if (!r->gauge->start(*r->line, nullptr) || !r->link.openPort(QStringLiteral("/dev/ttyUSB0")))
            return nullptr;
        r->parts = std::make_unique<test::AppParts>();
        r->link.setSignalModel(signal);
        if (!rangeHigh.isEmpty() && !r->gaugeSends("1:F:ORAN:0:" + rangeHigh.toLatin1() + ':'))
            return nullptr;
        r->w =
            std::make_unique<LiveWindow>(r->parts->settings, r->parts->archive, r->parts->dialogs, r->link, r->icons);
        r->w->show();
        if (!format.isEmpty())
            r->find<QComboBox>(Names::kPrecision)->setCurrentText(format);
        return r;
    }

private Q_SLOTS:
    void opening_data()
    {
        QTest::addColumn<bool>("signal");
        QTest::newRow("ordinary gauge") << false;
        QTest::newRow("signal-capable gauge") << true;
    }
    void opening()
    {
        QFETCH(bool, signal);
        const QDateTime before = QDateTime::currentDateTime();
        auto r = rig({}, signal, "50");
        QVERIFY(r);
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(r->w->windowTitle(), QStringLiteral("实时控制"));
        QCOMPARE(r->find<QComboBox>(Names::kPrecision)->currentText(), QStringLiteral("0.000"));
        QCOMPARE(r->find<QPushButton>(Names::kContinuous)->text(), QStringLiteral("连续读取"));
        QVERIFY(!r->w->logger()); // nothing read on a schedule yet
        QVERIFY(!r->find<QCheckBox>(Names::kRecordSwitch)->isChecked());
        QCOMPARE(r->find<QPushButton>(Names::kBluetoothOff)->text(), QStringLiteral("关闭蓝牙\r\n并退出"));
        for (const char *name :
             {Names::kPressure, Names::kSignal, Names::kPressureUnit, Names::kSignalUnit, Names::kBattery})
            QCOMPARE(r->text(name), QString());
        for (int n = 1; n <= 14; ++n) {
            if (n == 7) {
                QVERIFY(!r->w->findChild<QWidget *>(Names::conversionEdit(7)));
                continue;
            }
            QCOMPARE(r->conv(n), QStringLiteral("0"));
            QVERIFY(r->w->conversionEdit(n)->isReadOnly());
        }
        QCOMPARE(r->text(Names::conversionLabel(14)), QStringLiteral("kg/cm2 公斤每平方厘米"));
        // Spelt as the converter spells them.
        QCOMPARE(r->text(Names::conversionLabel(1)), QStringLiteral("Pa 帕"));
        QCOMPARE(r->text(Names::conversionLabel(8)), QStringLiteral("mmHg 毫米汞柱"));
        // Signal controls for a signal gauge; settings rows and Bluetooth for an ordinary one.
        for (const char *name : {Names::kSignalCaption, Names::kSignal, Names::kSignalUnit})
            QCOMPARE(r->find<QWidget>(name)->isVisible(), signal);
        for (const char *name : {Names::kBatteryCaption, Names::kReadBattery, Names::kPowerOffCaption, Names::kPowerOff,
                                 Names::kPowerOffUnit, Names::kSetPowerOff, Names::kFilterCaption, Names::kFilter,
                                 Names::kSetFilter, Names::kBacklightCaption, Names::kBacklight, Names::kBacklightUnit,
                                 Names::kSetBacklight, Names::kBluetoothOff})
            QCOMPARE(r->find<QWidget>(name)->isVisible(), !signal);
        for (const char *name : {Names::kClockCaption, Names::kSetClock, Names::kBattery})
            QVERIFY(r->find<QWidget>(name)->isVisible());
        for (int part : {1, 6})
            QVERIFY(r->find<QWidget>(Names::clockBox(part))->isVisible());
        auto *grid = r->find<QTableView>(Names::kRecordGrid);
        QCOMPARE(grid->isColumnHidden(3), !signal);
        QCOMPARE(grid->isColumnHidden(4), !signal);
        // Grid order and widths: 序号 43, 时间 70, 压力数据 110, 单位 51.
        QStringList titles;
        for (int v = 0; v < 6; ++v)
            titles << grid->model()->headerData(grid->horizontalHeader()->logicalIndex(v), Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"序号", "时间", "压力数据", "单位", "电信号", "单位"}));
        QCOMPARE(grid->columnWidth(0), 43);
        QCOMPARE(grid->columnWidth(5), 70);
        QCOMPARE(grid->columnWidth(2), 110);
        QCOMPARE(grid->columnWidth(1), 51);
        // The reading is the gauge's: the box takes no typing.
        QVERIFY(r->find<QLineEdit>(Names::kPressure)->isReadOnly());
        // Clock boxes from the computer's clock, one reading.
        QDateTime shown(
            QDate(2000 + r->find<QSpinBox>(Names::clockBox(1))->value(), r->find<QSpinBox>(Names::clockBox(2))->value(),
                  r->find<QSpinBox>(Names::clockBox(3))->value()),
            QTime(r->find<QSpinBox>(Names::clockBox(4))->value(), r->find<QSpinBox>(Names::clockBox(5))->value(),
                  r->find<QSpinBox>(Names::clockBox(6))->value()));
        QVERIFY(shown >= before.addMSecs(-before.time().msec()) && shown <= after);
        // Settings initial values.
        QCOMPARE(r->find<QSpinBox>(Names::kPowerOff)->value(), 0);
        QCOMPARE(r->find<QSpinBox>(Names::kBacklight)->value(), 1);
        QCOMPARE(r->find<QComboBox>(Names::kFilter)->currentText(), QStringLiteral("0"));
        QCOMPARE(r->find<QComboBox>(Names::kFilter)->count(), 14);
        // Nothing is asked of the gauge at opening.
        QCOMPARE(r->sentAll(), QByteArray());
    }

    void singleRead_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<QString>("rangeHigh");
        QTest::addColumn<QString>("format"); // chosen in the box; empty: as the range gives
        QTest::addColumn<QString>("pressure");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("sig");
        QTest::addColumn<QString>("sigUnit");
        QTest::addColumn<QStringList>("conv"); // units 1..14 without 7
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("0~100, 100 kPa") << QStringList{"--pressure", "100"} << false << "100"
                                        << ""
                                        << "100.00"
                                        << "kPa"
                                        << ""
                                        << ""
                                        // Each unit to where the reading's last digit (0.01 kPa) shows.
                                        << QStringList{"100000",  "750.06", "1.0000", "14.504", "1000.0",
                                                       "0.10000", "750.06", "10197",  "29.530", "401.46",
                                                       "0.98692", "2088.5", "1.0197"}
                                        << kP;
        QTest::newRow("0~1600, 1.5 MPa") << QStringList{"--pressure", "1500"} << false << "1600"
                                         << "0.000"
                                         << "1.500"
                                         << "MPa"
                                         << ""
                                         << "" << QStringList{"1500000", "11251", "15.00",  "217.6", "15000",
                                                              "1.500",   "11251", "152957", "442.9", "6022",
                                                              "14.804",  "31328", "15.30"}
                                         << kP;
        QTest::newRow("signal gauge") << QStringList{"--signal", "--pressure", "1", "--signal-value", "4.012"} << true
                                      << ""
                                      << ""
                                      << "1"
                                      << "kPa"
                                      << "4.012"
                                      << "mA"
                                      // A whole kPa: no conversion claims more.
                                      << QStringList{"1000", "8",   "0.01", "0.1",   "10", "0.001", "8",
                                                     "102",  "0.3", "4",    "0.010", "21", "0.01"}
                                      << kP + kS;
    }
    void singleRead()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(bool, signal);
        QFETCH(QString, rangeHigh);
        QFETCH(QString, format);
        QFETCH(QStringList, conv);
        auto r = rig(simArgs, signal, rangeHigh, format);
        QVERIFY(r);
        QVERIFY(r->read());
        QTEST(r->text(Names::kPressure), "pressure");
        QTEST(r->text(Names::kPressureUnit), "unit");
        QTEST(r->text(Names::kSignal), "sig");
        QTEST(r->text(Names::kSignalUnit), "sigUnit");
        QStringList got;
        for (int n = 1; n <= 14; ++n)
            if (n != 7)
                got << r->conv(n);
        QCOMPARE(got, conv);
        QCOMPARE(r->w->skippedReads(), 0);
        QTEST(r->sentAll(), "sent");
    }

    void notANumber()
    {
        auto r = rig({"--pressure", "OL"}, false, "100");
        QVERIFY(r);
        r->find<QCheckBox>(Names::kRecordSwitch)->setChecked(true);
        QList<BoxRecord> boxes;
        ModalDriver driver([&](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                boxes << describe(box);
                press(box, QStringLiteral("确定"));
            }
        });
        QVERIFY(r->read());
        QTRY_COMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.contains(QStringLiteral("“OL”")), qPrintable(boxes[0].text));
        QCOMPARE(r->text(Names::kPressure), QString());
        QCOMPARE(r->text(Names::kPressureUnit), QString());
        QCOMPARE(r->conv(1), QStringLiteral("0"));
        QCOMPARE(r->w->records().rowCount(), 0);
    }

    void continuousCaption()
    {
        auto r = rig({"--pressure", "12.5"}, false, "100", "0.0");
        QVERIFY(r);
        r->find<QCheckBox>(Names::kRecordSwitch)->setChecked(true);
        r->click(Names::kContinuous);
        QCOMPARE(r->find<QPushButton>(Names::kContinuous)->text(), QStringLiteral("关闭读取"));
        QVERIFY(r->w->logger() && r->w->logger()->isRunning());
        QCOMPARE(r->w->logger()->intervalMs(), 600);
        // Switched off as the second record comes in (no read waits then).
        QObject::connect(&r->w->records(), &QAbstractItemModel::rowsInserted, r->w.get(), [&] {
            if (r->w->records().rowCount() == 2)
                r->click(Names::kContinuous);
        });
        QTRY_VERIFY_WITH_TIMEOUT(!r->w->logger(), 10000);
        QCOMPARE(r->text(Names::kPressure), QStringLiteral("12.5"));
        QCOMPARE(r->find<QPushButton>(Names::kContinuous)->text(), QStringLiteral("连续读取"));
        // One record per read that reached its end, numbered from 1.
        const auto &recs = r->w->records().records();
        QCOMPARE(recs.size(), 2);
        for (int i = 0; i < recs.size(); ++i)
            QCOMPARE(recs[i].number, i + 1);
        const int reads = int(r->sentAll().count(kP));
        QCOMPARE(reads, int(recs.size()));
    }

    // A click that falls due while a read waits is skipped: one request only.
    void clickWhileReading()
    {
        auto r = rig({"--pressure", "5"}, false, "100", "0.0");
        QVERIFY(r);
        r->click(Names::kReadOnce);
        r->click(Names::kReadOnce); // the first read waits for its reply
        QCOMPARE(r->w->skippedReads(), 1);
        QTRY_COMPARE(r->text(Names::kPressure), QStringLiteral("5.0"));
        QCOMPARE(r->sentAll(), kP);
    }

    // Ticks falling due while a signal read waits never interleave requests,
    // and a click during continuous reading is skipped (the schedule reads).
    void ticksDuringReads()
    {
        auto r = rig({"--signal", "--pressure", "3", "--reply-delay", "80"}, true, "100", "0.0");
        QVERIFY(r);
        r->find<QCheckBox>(Names::kRecordSwitch)->setChecked(true);
        // Every read (two requests, each answered 80 ms after it) outlasts a tick.
        r->w->setLoggerSetup([](live::LiveLogger &l) { l.setIntervalMs(live::LiveLogger::kMinIntervalMs); });
        r->click(Names::kContinuous);
        QStringList boxes;
        ModalDriver driver([&](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                boxes << box->text();
                press(box, QStringLiteral("确定"));
            }
        });
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, r->w.get(), [&] { r->click(Names::kReadOnce); });
        clicker.start(35);
        // Switched off as a record comes in (no read waits then), once ticks
        // and clicks have been skipped.
        qint64 ticksSkipped = 0;
        QObject::connect(&r->w->records(), &QAbstractItemModel::rowsInserted, r->w.get(), [&] {
            live::LiveLogger *l = r->w->logger();
            if (l && r->w->records().rowCount() >= 3 && r->w->skippedReads() >= 3 && l->skippedBusy() >= 1) {
                ticksSkipped = l->skippedBusy();
                clicker.stop();
                r->click(Names::kContinuous);
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(!r->w->logger(), 30000);
        QVERIFY(ticksSkipped >= 1);
        const QByteArray sent = r->sentAll();
        QCOMPARE(boxes, QStringList());
        const int reads = int(r->w->records().rowCount());
        QByteArray expected;
        for (int i = 0; i < reads; ++i)
            expected += kP + kS;
        QCOMPARE(sent, expected);
    }

    // A gauge whose readings are no number, under continuous reading: one
    // error box at a time, and no request while it is open.
    void notANumberContinuous()
    {
        auto r = rig({"--pressure", "OL"}, false, "100");
        QVERIFY(r);
        r->w->setLoggerSetup([](live::LiveLogger &l) { l.setIntervalMs(live::LiveLogger::kMinIntervalMs); });
        int boxes = 0;
        int maxOpen = 0;
        int requestsWhileOpen = -1;
        QString text;
        QTimer holder; // keeps the box open until ticks have been skipped
        ModalDriver driver([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box)
                return;
            ++boxes;
            int visible = 0;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (qobject_cast<QMessageBox *>(t) && t->isVisible())
                    ++visible;
            maxOpen = qMax(maxOpen, visible);
            text = box->text();
            const int before = int(r->sent().count(kP));
            const int skippedBefore = r->w->skippedReads();
            holder.setInterval(20);
            QObject::connect(&holder, &QTimer::timeout, box, [&, box, before, skippedBefore] {
                // Clicks while the box is open are skipped, and the
                // schedule is held: its ticks fall due, no request goes out.
                live::LiveLogger *schedule = r->w->logger();
                if (r->w->skippedReads() < skippedBefore + 2 || (schedule && schedule->skippedBusy() < 3)) {
                    r->click(Names::kReadOnce);
                    return;
                }
                holder.stop();
                requestsWhileOpen = int(r->sent().count(kP)) - before;
                r->click(Names::kContinuous); // stop continuous reading behind the box
                press(box, QStringLiteral("确定"));
            });
            holder.start();
        });
        r->click(Names::kContinuous);
        QTRY_VERIFY_WITH_TIMEOUT(requestsWhileOpen >= 0, 15000);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(boxes, 1);
        QCOMPARE(maxOpen, 1);
        QVERIFY2(text.contains(QStringLiteral("“OL”")), qPrintable(text));
        QCOMPARE(requestsWhileOpen, 0);
        QCOMPARE(r->sentAll(), kP);
        QCOMPARE(r->find<QPushButton>(Names::kContinuous)->text(), QStringLiteral("连续读取"));
    }

    void settingsLines()
    {
        auto r = rig({"--battery", "4.1V"}, false, "100");
        QVERIFY(r);
        const int values[6] = {24, 3, 5, 9, 7, 2};
        for (int i = 0; i < 6; ++i)
            r->find<QSpinBox>(Names::clockBox(i + 1))->setValue(values[i]);
        r->click(Names::kSetClock);
        r->click(Names::kSetPowerOff); // power-off 0
        r->find<QSpinBox>(Names::kBacklight)->setValue(5000);
        r->click(Names::kSetBacklight);
        r->find<QComboBox>(Names::kFilter)->setEditText(QString());
        r->click(Names::kSetFilter);
        r->find<QComboBox>(Names::kFilter)->setEditText(QStringLiteral("8"));
        r->click(Names::kSetFilter);
        r->click(Names::kReadBattery);
        QTRY_COMPARE_WITH_TIMEOUT(r->text(Names::kBattery), QStringLiteral("4.1V"), 10000);
        {
            ModalDriver yes([](QWidget *w) {
                if (auto *box = qobject_cast<QMessageBox *>(w))
                    press(box, QStringLiteral("确定"));
            });
            r->click(Names::kZero);
        }
        QVERIFY(r->w->isVisible());
        r->click(Names::kBluetoothOff);
        // Gone once the gauge acknowledged the line.
        QTRY_VERIFY_WITH_TIMEOUT(!r->w->isVisible(), 10000);
        const QByteArray expected = QByteArray("1:W:TIME:240305090702:0\n\r") + "1:W:POWER:0:0\n\r" +
                                    "1:W:LTIME:5000:0\n\r" + "1:W:AVERG::0\n\r" + "1:W:AVERG:8:0\n\r" +
                                    "1:R:BATER:0:0\n\r" + "1:W:WZERO:0:0:\n\r" + "1:W:BLUE:0:0\n\r";
        QCOMPARE(r->sentAll(), expected);
        QCOMPARE(QByteArray("1:W:TIME:240305090702:0\n\r").size(), 25);
    }

    // A battery request without the gauge's reply (silence, or only the
    // line's echo of the request) shows "--", never the text an earlier
    // reply left, and says the gauge does not answer.
    void batteryWithoutReply_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::newRow("silent gauge") << QStringList{"--silent"};
        QTest::newRow("echo only") << QStringList{"--silent", "--echo"};
    }
    void batteryWithoutReply()
    {
        QFETCH(QStringList, simArgs);
        auto r = rig(simArgs, false, "100");
        QVERIFY(r);
        QVERIFY(r->gaugeSends("1:F:BATER:3.9V:")); // an earlier reply
        r->click(Names::kReadBattery);
        QTRY_COMPARE_WITH_TIMEOUT(r->text(Names::kBattery), QStringLiteral("--"), DeviceLink::kReplyDeadlineMs + 10000);
        QCOMPARE(r->text(Names::kLinkStatus), QStringLiteral("仪表无应答（端口 /dev/ttyUSB0）"));
        QCOMPARE(r->sentAll(), QByteArray("1:R:BATER:0:0\n\r"));
    }

    // A read without the gauge's reply shows "--" and says so, with no box,
    // no record and no trend point; whatever the device state held from an
    // earlier reply is not shown as a reading. A gauge that answers late
    // (700 ms, a slow Bluetooth link) is read in one click.
    void readWithoutReply_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("shown");
        QTest::newRow("silent gauge") << QStringList{"--silent"} << "--";
        QTest::newRow("echo only") << QStringList{"--silent", "--echo"} << "--";
        QTest::newRow("gone quiet after one reply") << QStringList{"--silent-after", "1"} << "--";
        QTest::newRow("answers after 700 ms") << QStringList{"--reply-delay", "700", "--pressure", "7.25"} << "7.25";
    }
    void readWithoutReply()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, shown);
        auto r = rig(simArgs, false, "100");
        QVERIFY(r);
        r->find<QCheckBox>(Names::kRecordSwitch)->setChecked(true);
        QVERIFY(r->gaugeSends("1:F:MRMD:55.5:kPa:")); // an earlier reply
        QStringList boxes;
        ModalDriver driver([&](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                boxes << box->text();
                press(box, QStringLiteral("确定"));
            }
        });
        // The first line of a gauge silent after one reply is answered.
        if (simArgs.contains(QStringLiteral("--silent-after"))) {
            QVERIFY(r->read());
            QCOMPARE(r->text(Names::kPressure), QStringLiteral("101.33"));
        }
        const qsizetype recordsBefore = r->w->records().rowCount();
        QVERIFY(r->read());
        QCOMPARE(r->text(Names::kPressure), shown);
        QCOMPARE(boxes, QStringList());
        if (shown == QLatin1String("--")) {
            QCOMPARE(r->text(Names::kLinkStatus), QStringLiteral("仪表无应答（端口 /dev/ttyUSB0）"));
            QCOMPARE(r->w->records().rowCount(), recordsBefore);
        } else {
            QCOMPARE(r->text(Names::kLinkStatus), QString());
            QCOMPARE(r->w->records().rowCount(), recordsBefore + 1);
        }
    }

    // Typed digits within the limits, and the steps of the arrows and page keys.
    void spinBoxesTakeTypedDigits()
    {
        auto r = rig({}, false, "100");
        QVERIFY(r);
        auto *s = r->find<QSpinBox>(Names::kBacklight);
        s->setFocus();
        s->selectAll();
        QTest::keyClicks(s, "42");
        QCOMPARE(s->value(), 42);
        QTest::keyClicks(s, "x-.");
        QCOMPARE(s->text(), QStringLiteral("42")); // letters and signs refused
        QTest::keyClicks(s, "000");                // 42000 is above 5000
        QCOMPARE(s->value(), 4200);
        QCOMPARE(s->text(), QStringLiteral("4200"));
        auto *power = r->find<QSpinBox>(Names::kPowerOff);
        power->setFocus();
        power->selectAll();
        QTest::keyClicks(power, "101");
        QCOMPARE(power->value(), 10); // the third digit would pass 100
        s->setValue(1);
        s->setFocus();
        QTest::keyClick(s, Qt::Key_Up);
        QCOMPARE(s->value(), 2);
        QTest::keyClick(s, Qt::Key_PageUp);
        QCOMPARE(s->value(), 12);
        QCOMPARE(s->text(), QStringLiteral("12"));
        s->setValue(4999);
        QTest::keyClick(s, Qt::Key_PageUp);
        QCOMPARE(s->value(), 5000);
        QCOMPARE(s->text(), QStringLiteral("5000"));
        auto *month = r->find<QSpinBox>(Names::clockBox(2));
        month->setValue(1);
        QTest::keyClick(month, Qt::Key_Down);
        QCOMPARE(month->value(), 1);
        month->setFocus();
        month->selectAll();
        QTest::keyClicks(month, "13");
        QCOMPARE(month->value(), 1); // 13 is no month
        QCOMPARE(month->maximum(), 12);
        QCOMPARE(r->find<QSpinBox>(Names::clockBox(3))->minimum(), 0);
        QCOMPARE(r->find<QSpinBox>(Names::kPowerOff)->maximum(), 100);
    }

    void precisionAndTyping()
    {
        auto r = rig({"--pressure", "12.345678"}, false, "100");
        QVERIFY(r);
        QVERIFY(r->read());
        QCOMPARE(r->text(Names::kPressure), QStringLiteral("12.35"));
        r->find<QComboBox>(Names::kPrecision)->setCurrentText(QStringLiteral("0.00000"));
        // The choice is the reading's: the gauge's state keeps what its range gave.
        QCOMPARE(r->link.state().valueFormat, QStringLiteral("0.00"));
        QCOMPARE(r->text(Names::kPressure), QStringLiteral("12.35")); // not reformatted
        QVERIFY(r->read());
        QCOMPARE(r->text(Names::kPressure), QStringLiteral("12.34568"));
        QCOMPARE(r->conv(1), QStringLiteral("12345.68")); // from the shown text, to its last digit

        // Typing into the reading changes nothing: the box is read-only.
        auto *edit = r->find<QLineEdit>(Names::kPressure);
        edit->setFocus();
        QTest::keyClicks(edit, "abc");
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("12.34568"));
        QCOMPARE(r->conv(1), QStringLiteral("12345.68"));
        // A shown text converts in the unit it is shown in.
        edit->setText(QStringLiteral("12.5"));
        QCOMPARE(r->conv(1), QStringLiteral("12500"));
        QVERIFY(r->gaugeSends("1:F:ORAN:0:1600:")); // a range in MPa
        edit->setText(QStringLiteral("12.50"));
        QCOMPARE(r->conv(1), QStringLiteral("12500")); // still shown as kPa
        // A range reply gives its pattern again (as when a reconnect asks
        // for it): the next reading is shown with it, in MPa, and converts so.
        QVERIFY(r->read());
        QCOMPARE(r->text(Names::kPressure), QStringLiteral("0.0123"));
        QCOMPARE(r->text(Names::kPressureUnit), QStringLiteral("MPa"));
        QCOMPARE(r->conv(1), QStringLiteral("12300"));
        QCOMPARE(r->conv(6), QStringLiteral("0.0123"));
    }

    // 压力校零 asks first; 取消 sends nothing, 确定 one line.
    void zeroAsksFirst()
    {
        auto r = rig({}, false, "100");
        QVERIFY(r);
        QList<BoxRecord> boxes;
        QString answer = QStringLiteral("取消");
        ModalDriver driver([&](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                boxes << describe(box);
                press(box, answer);
            }
        });
        r->click(Names::kZero);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("注意"));
        QCOMPARE(boxes[0].text, QStringLiteral("确定将当前压力校零吗？"));
        QCOMPARE(boxes[0].buttons, QStringList({QStringLiteral("确定"), QStringLiteral("取消")}));
        QCOMPARE(r->sentAll(), QByteArray());
        QCOMPARE(r->text(Names::kStatusLine), QString());
        answer = QStringLiteral("确定");
        r->click(Names::kZero);
        QCOMPARE(boxes.size(), 2);
        QTRY_COMPARE(r->sent(), QByteArray("1:W:WZERO:0:0:\n\r"));
        QCOMPARE(r->sentAll().size(), 16);
        QTRY_COMPARE(r->text(Names::kStatusLine), QStringLiteral("已发送：压力校零，仪表已确认"));
    }

    // Each 设定 says at once what it sent, and adds the gauge's confirmation
    // when a reply naming the command comes; a silent gauge confirms nothing.
    // A line that cannot be written is an error box, as before.
    void settingsStatusLine_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("answering gauge") << QStringList{} << true;
        QTest::newRow("silent gauge") << QStringList{"--silent"} << false;
    }
    void settingsStatusLine()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(bool, confirmed);
        auto r = rig(simArgs, false, "100");
        QVERIFY(r);
        r->find<QSpinBox>(Names::kPowerOff)->setValue(10);
        r->find<QSpinBox>(Names::kBacklight)->setValue(30);
        r->find<QComboBox>(Names::kFilter)->setCurrentText(QStringLiteral("5"));
        const QList<std::pair<const char *, QString>> cases{
            {Names::kSetPowerOff, QStringLiteral("已发送：自动关机 10 分")},
            {Names::kSetBacklight, QStringLiteral("已发送：关闭背光 30 秒")},
            {Names::kSetFilter, QStringLiteral("已发送：滤波 5")}};
        for (const auto &[button, sent] : cases) {
            r->click(button);
            QCOMPARE(r->text(Names::kStatusLine), sent); // at once, before any reply
            // Said when the acknowledgement comes, or once the reply deadline passed without one.
            QTRY_COMPARE_WITH_TIMEOUT(r->text(Names::kStatusLine),
                                      sent +
                                          (confirmed ? QStringLiteral("，仪表已确认") : QStringLiteral("，仪表未确认")),
                                      DeviceLink::kReplyDeadlineMs + 3000);
        }
        // A reply naming another command is no confirmation of this one, nor
        // is the line's own echo; a reply naming it before the deadline is.
        if (!confirmed) {
            r->click(Names::kSetFilter);
            QVERIFY(r->gaugeSends("1:F:POWER:OK:\n\r1:W:AVERG:5:0\n\r"));
            QCOMPARE(r->text(Names::kStatusLine), QStringLiteral("已发送：滤波 5"));
            QVERIFY(r->gaugeSends("1:F:AVERG:OK:"));
            QCOMPARE(r->text(Names::kStatusLine), QStringLiteral("已发送：滤波 5，仪表已确认"));
        }

        // The port gone: an error box, no "sent".
        r->link.closePort();
        QStringList boxes;
        ModalDriver driver([&](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                boxes << box->text();
                press(box, QStringLiteral("确定"));
            }
        });
        const QString before = r->text(Names::kStatusLine);
        r->click(Names::kSetPowerOff);
        QCOMPARE(boxes, QStringList{QStringLiteral("写串口失败，请检查串口连接。")});
        QCOMPARE(r->text(Names::kStatusLine), before);
    }

    // The clock boxes follow the computer's clock until one is edited; 设定
    // then sends what was typed, 同步电脑时间 the time of its click.
    void clockFollowsTheComputer()
    {
        auto r = rig({}, false, "100");
        QVERIFY(r);
        const auto shown = [&] {
            QStringList parts;
            for (int i = 1; i <= 6; ++i)
                parts << QString::number(r->find<QSpinBox>(Names::clockBox(i))->value());
            return QDateTime::fromString(QStringLiteral("20") + live::clockValue(parts),
                                         QStringLiteral("yyyyMMddHHmmss"));
        };
        QVERIFY(r->w->clockFollows());
        const QDateTime first = shown();
        QVERIFY(first.isValid());
        QVERIFY(qAbs(first.secsTo(QDateTime::currentDateTime())) <= 1);
        // It ticks.
        QTRY_VERIFY_WITH_TIMEOUT(shown() > first, 10000);
        QVERIFY(qAbs(shown().secsTo(QDateTime::currentDateTime())) <= 1);

        // An edit stops it; 设定 sends the typed value.
        auto *year = r->find<QSpinBox>(Names::clockBox(1));
        year->setFocus();
        year->selectAll();
        QTest::keyClicks(year, "30");
        QCOMPARE(year->value(), 30);
        QVERIFY(!r->w->clockFollows());
        QVERIFY(!r->find<QTimer>(Names::kClockTimer)->isActive());
        const QDateTime edited = shown();
        // Once the computer's clock is on another second, the boxes still show the edit.
        const qint64 editedAt = QDateTime::currentSecsSinceEpoch();
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentSecsSinceEpoch() > editedAt, 10000);
        QCOMPARE(shown(), edited);
        r->click(Names::kSetClock);
        const QByteArray typed = "1:W:TIME:" + live::clockValue(edited).toLatin1() + ":0\n\r";
        QCOMPARE(r->sentAll(), typed);
        QCOMPARE(r->text(Names::kStatusLine).left(12), QStringLiteral("已发送：时间 2030-"));

        // 同步电脑时间: the time of the click, and the boxes follow again.
        auto *sync = r->find<QPushButton>(Names::kSyncClock);
        QVERIFY(sync);
        QCOMPARE(sync->text(), QStringLiteral("同步电脑时间"));
        const QDateTime beforeClick = QDateTime::currentDateTime();
        sync->click();
        const QDateTime afterClick = QDateTime::currentDateTime();
        const QByteArray line = r->sentAll().mid(typed.size());
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^1:W:TIME:(\\d{12}):0\n\r$")).match(QString::fromLatin1(line));
        QVERIFY2(m.hasMatch(), line.constData());
        const QDateTime sent =
            QDateTime::fromString(QStringLiteral("20") + m.captured(1), QStringLiteral("yyyyMMddHHmmss"));
        // The clock as it was at the click, to the second (which may have ticked over meanwhile).
        QVERIFY2(sent >= beforeClick.addMSecs(-beforeClick.time().msec()) && sent <= afterClick,
                 qPrintable(m.captured(1)));
        QVERIFY(r->w->clockFollows());
        QVERIFY(qAbs(shown().secsTo(QDateTime::currentDateTime())) <= 1);
        // The gauge's reply may be read during the clock's own wait: still taken.
        QTRY_COMPARE(r->text(Names::kStatusLine), QStringLiteral("已发送：时间 ") +
                                                      sent.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                                                      QStringLiteral("，仪表已确认"));
    }

    void recordList()
    {
        auto r = rig({"--pressure", "101.325"}, false, "100", "0.0");
        QVERIFY(r);
        auto *check = r->find<QCheckBox>(Names::kRecordSwitch);
        QVERIFY(r->read()); // recording off: nothing kept
        QCOMPARE(r->w->records().rowCount(), 0);
        check->setChecked(true);
        QVERIFY(r->read());
        r->find<QComboBox>(Names::kPrecision)->setCurrentText(QStringLiteral("0.00"));
        QVERIFY(r->read());
        QVERIFY(r->read());
        const auto &recs = r->w->records().records();
        QCOMPARE(recs.size(), 3);
        QCOMPARE(recs[0].number, 1);
        QCOMPARE(recs[0].pressure, QStringLiteral("101.3"));
        QCOMPARE(recs[1].number, 2);
        QCOMPARE(recs[1].pressure, QStringLiteral("101.33"));
        QCOMPARE(recs[2].number, 3);
        QCOMPARE(recs[2].unit, QStringLiteral("kPa"));
        QCOMPARE(recs[2].signal, QString());
        QCOMPARE(recs[2].signalUnit, QString());
        auto *grid = r->find<QTableView>(Names::kRecordGrid);
        QCOMPARE(grid->currentIndex().row(), 2);

        // A click on the first record shows its conversions; the reading stays.
        r->w->findChild<QWidget *>(Names::kPages)->setProperty("currentIndex", 1);
        const QModelIndex first = grid->model()->index(0, 0);
        QTRY_VERIFY(grid->isVisible() && grid->visualRect(first).isValid()); // laid out on its page
        const QRect cell = grid->visualRect(first);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(r->conv(1), QStringLiteral("101300"));
        QCOMPARE(r->text(Names::kPressure), QStringLiteral("101.33"));
        // A read with the same texts recomputes nothing.
        check->setChecked(false);
        QVERIFY(r->read());
        QCOMPARE(r->conv(1), QStringLiteral("101300"));

        // Off and on again: a new list from 1.
        QCOMPARE(r->w->records().rowCount(), 0);
        check->setChecked(true);
        QVERIFY(r->read());
        QCOMPARE(r->w->records().rowCount(), 1);
        QCOMPARE(r->w->records().records()[0].number, 1);
        // A click while the list is empty does nothing.
        check->setChecked(false);
        r->w->conversionEdit(1)->setValue(0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(r->conv(1), QStringLiteral("0"));
    }

    void exportList_data()
    {
        QTest::addColumn<bool>("signal");
        QTest::addColumn<int>("reads");
        QTest::addColumn<bool>("viaMenu");
        QTest::newRow("ordinary, four columns") << false << 2 << false;
        QTest::newRow("signal, six columns") << true << 2 << true;
        QTest::newRow("recording off: header only") << false << 0 << true;
    }
    void exportList()
    {
        QFETCH(bool, signal);
        QFETCH(int, reads);
        QFETCH(bool, viaMenu);
        auto r = rig(signal ? QStringList{"--signal", "--pressure", "7.5"} : QStringList{"--pressure", "7.5"}, signal,
                     "100", "0.0");
        QVERIFY(r);
        if (reads > 0)
            r->find<QCheckBox>(Names::kRecordSwitch)->setChecked(true);
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
        for (int i = 0; i < reads; ++i)
            QVERIFY(r->read());
        const QDateTime after = QDateTime::currentDateTime().addMSecs(1000);
        const QString target = m_dir.filePath(QStringLiteral("live%1.xls").arg(++m_n));
        QStringList boxes;
        ModalDriver driver([&](QWidget *w) {
            if (auto *fd = qobject_cast<QFileDialog *>(w)) {
                fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(target);
                QMetaObject::invokeMethod(fd, "accept");
            } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
                boxes << box->text();
                press(box, box->objectName() == QLatin1String("ConfirmBox") ? QStringLiteral("取消")
                                                                            : QStringLiteral("确定"));
            }
        });
        if (viaMenu) {
            auto *n1 = r->w->findChild<QAction *>(Names::kExportAction);
            QVERIFY(n1);
            QCOMPARE(n1->text(), QStringLiteral("导出"));
            n1->trigger();
        } else {
            r->click(Names::kExportRecords);
        }
        QCOMPARE(boxes, QStringList{QStringLiteral("数据导出成功，是否要打开该文件？")});
        const QJsonObject book = readBack(target);
        const QJsonObject sheet = book.value("sheets").toArray().at(0).toObject();
        // The computer's time of each reading, the pressure as a number under
        // a title that names its unit.
        const int cols = signal ? 6 : 4;
        QCOMPARE(sheet.value("ncols").toInt(), cols);
        QCOMPARE(sheet.value("nrows").toInt(), 1 + reads);
        const QJsonObject rows = sheet.value("rows").toObject();
        QJsonArray header;
        const QStringList titles{QStringLiteral("序号"),
                                 QStringLiteral("时间"),
                                 reads > 0 ? QStringLiteral("压力数据（kPa）") : QStringLiteral("压力数据"),
                                 QStringLiteral("单位"),
                                 QStringLiteral("电信号"),
                                 QStringLiteral("单位")};
        for (int c = 0; c < cols; ++c)
            header.append(QJsonArray{"text", titles[c]});
        QCOMPARE(rows.value("0").toArray(), header);
        for (int i = 1; i <= reads; ++i) {
            QJsonArray row = rows.value(QString::number(i)).toArray();
            const QJsonArray time = row.at(1).toArray();
            QCOMPARE(time.at(0).toString(), QStringLiteral("date"));
            // Shown to the millisecond (the reader leaves out ".000").
            const QString shown = time.at(1).toString();
            const QDateTime when =
                QDateTime::fromString(shown, shown.size() > 19 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                               : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            QVERIFY2(when >= before && when <= after, qPrintable(shown));
            row.removeAt(1);
            QJsonArray expected{QJsonArray{"number", double(i)}, QJsonArray{"number", 7.5}, QJsonArray{"text", "kPa"}};
            if (signal) {
                expected.append(QJsonArray{"text", "12.000"});
                expected.append(QJsonArray{"text", "mA"});
            }
            QCOMPARE(row, expected);
        }
    }
};

QTEST_MAIN(TstLiveWindow)
#include "tst_livewindow.moc"
