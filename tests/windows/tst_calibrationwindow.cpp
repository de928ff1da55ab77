// The calibration window against a simulated gauge as the standard, its
// pressure set through the gauge's programme as a technician would set the
// pressure on a pump: a whole calibration of a pointer gauge (5 points up and
// down, a point repeated, failing as found and passing as left) stored in a
// real archive file and its certificate read back with poppler; Enter refused
// while the standard is not stable; the warning for a standard not good
// enough; a transmitter read on the standard's signal channel; the
// instrument register listing the gauge; a gauge under test that is one of
// ours on a second port, its readings taken from it (silenced mid-run, and
// manual entry chosen again). Real widgets on the offscreen platform, the
// gauges in-process on the loopback ports.
#include "windows/CalibrationPointsModel.h"
#include "windows/CalibrationResultPage.h"
#include "windows/CalibrationRunPage.h"
#include "windows/CalibrationSetupPage.h"
#include "windows/CalibrationWindow.h"
#include "windows/CalibrationWindowNames.h"
#include "windows/InstrumentRegisterWindow.h"

#include "config/CalibrationPresets.h"
#include "config/IniFile.h"
#include "device/Connection.h"
#include "device/DeviceLink.h"
#include "device/LoopbackPorts.h"
#include "device/Protocol.h"
#include "live/LiveLogger.h"
#include "sim/GaugeSim.h"

#include "../testseed.h"
#include "../ui/appparts.h"
#include "../windowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace yltx;
using namespace yltx::test;
using Names = yltx::CalibrationWindowNames;

namespace {

const QString kPort = QStringLiteral("/dev/ttyUSB0");
const QString kTestedPort = QStringLiteral("/dev/ttyUSB1");
const QString kTestedLabel = QStringLiteral("/dev/ttyUSB1 · KV3640");

// What a run reads at one step: the pressure set (MPa) and what the
// technician reads off the gauge under test before and after tapping.
struct Read
{
    double pressure;
    QString before;
    QString after;
};

// 0-1.6 MPa pointer gauge of class 1.6: ±0.0256 MPa permissible error and
// hysteresis, 0.0128 MPa tap shift, everywhere on the range.
const QList<double> kPoints = {0, 0.4, 0.8, 1.2, 1.6};

QString pdfText(const QString &pdf)
{
    const CliRun r =
        runProgram(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, 120000);
    return r.code == 0 ? r.out : QString();
}

QString squeezed(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// The line of the certificate's point figures that starts with the point (a
// line of figures with a permissible error in it).
QString pointLine(const QString &text, const QString &point)
{
    const QRegularExpression line(QStringLiteral("^\\s*%1\\s+[-+]?\\d[^\\n]*±").arg(QRegularExpression::escape(point)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(text);
    if (!m.hasMatch())
        return {};
    const qsizetype end = text.indexOf(QLatin1Char('\n'), m.capturedStart());
    return text.mid(m.capturedStart(), end - m.capturedStart()).simplified();
}

} // namespace

class TstCalibrationWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_n = 0;

    struct Rig
    {
        LoopbackPorts ports;
        QPointer<sim::GaugeSim> sim;
        std::unique_ptr<AppParts> parts;
        std::unique_ptr<DeviceLink> link;
        // The gauge under test when it is one of ours: its own port and
        // programme (kept here, so that a gauge the port gives anew after a
        // reconnect follows it too).
        QPointer<sim::GaugeSim> testedSim;
        QString testedProgramme = QStringLiteral("set 0");
        std::unique_ptr<DeviceLink> testedLink;
        std::unique_ptr<CalibrationWindow> w;

        template <typename T> T *find(const char *name) const
        {
            T *t = w->findChild<T *>(QString::fromLatin1(name));
            if (!t)
                qWarning("no control %s", name);
            return t;
        }
        QString label(const char *name) const { return find<QLabel>(name)->text(); }
        QWidget *page() const { return find<QStackedWidget>(Names::kPages)->currentWidget(); }
    };

    // A standard of 0-2500 kPa (shown in MPa) on the port, connected as the
    // main window connects it, and the window on it with an archive file.
    std::unique_ptr<Rig> rig(bool signalGauge = false)
    {
        auto r = std::make_unique<Rig>();
        r->ports.plug(kPort, [&r, signalGauge](LoopbackTransport &line) -> QObject * {
            sim::SimOptions o;
            o.signalGauge = signalGauge;
            o.model = signalGauge ? QStringLiteral("KV5100") : QStringLiteral("KV3640");
            o.rangeHigh = QStringLiteral("2500");
            o.pressure = QStringLiteral("0");
            o.quietLog = true;
            o.seed = testSeed(); // the noise some tests add
            auto *g = new sim::GaugeSim(o);
            g->start(line, nullptr);
            r->sim = g;
            return g;
        });
        r->link = std::make_unique<DeviceLink>(nullptr, r->ports.create());
        Connection connection(*r->link);
        if (connection.identify(kPort) != Connection::Result::Connected)
            return nullptr;
        connection.decideKind();
        if (r->link->ask(protocol::kReadRange, QStringLiteral("ORAN")) != DeviceLink::Answer::Replied)
            return nullptr;
        const QString dir = m_dir.filePath(QStringLiteral("prog%1").arg(++m_n));
        QDir().mkpath(dir);
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return nullptr;
        ini.write("[系统]\n串口号=1\n数据库=bb.db\n");
        ini.close();
        r->parts = std::make_unique<AppParts>();
        r->parts->settings.load(ini.fileName());
        if (!Archive::createEmpty(dir + QStringLiteral("/bb.db")) ||
            !r->parts->archive.open(dir + QStringLiteral("/bb.db")))
            return nullptr;
        r->w = std::make_unique<CalibrationWindow>(r->parts->settings, r->parts->archive, r->parts->dialogs, *r->link);
        r->w->setLoggerSetup([](live::LiveLogger &l) {
            l.setIntervalMs(150);
            l.setReplyWaitMs(400);
        });
        r->w->show();
        return r;
    }

    // The gauge under test is one of ours on a second port (0-2500 kPa),
    // connected as the standard is and given to the window with the
    // standard among the program's gauges (which the window must leave out).
    static bool plugTestedGauge(Rig &r)
    {
        r.ports.plug(kTestedPort, [&r](LoopbackTransport &line) -> QObject * {
            sim::SimOptions o;
            o.model = QStringLiteral("KV3640");
            o.rangeHigh = QStringLiteral("2500");
            o.programme = r.testedProgramme;
            o.quietLog = true;
            auto *g = new sim::GaugeSim(o);
            g->start(line, nullptr);
            r.testedSim = g;
            return g;
        });
        r.testedLink = std::make_unique<DeviceLink>(nullptr, r.ports.create());
        Connection connection(*r.testedLink);
        if (connection.identify(kTestedPort) != Connection::Result::Connected)
            return false;
        connection.decideKind();
        if (r.testedLink->ask(protocol::kReadRange, QStringLiteral("ORAN")) != DeviceLink::Answer::Replied)
            return false;
        r.w->setTestedGaugeSources(
            {{QStringLiteral("/dev/ttyUSB0 · KV3640"), r.link.get()}, {kTestedLabel, r.testedLink.get()}});
        return true;
    }

    // The tested gauge's pressure, in kPa.
    static bool setTested(Rig &r, double kpa)
    {
        r.testedProgramme = QStringLiteral("set %1").arg(kpa);
        QString error;
        if (!r.testedSim || !r.testedSim->setProgramme(r.testedProgramme, &error)) {
            qWarning() << "tested gauge:" << error;
            return false;
        }
        return true;
    }

    // A digital gauge of 0-16 bar, industrial class 0.6 (±0.096 bar
    // everywhere), resolution 0.01 bar, checked at 8 and 16 bar; its
    // readings in bar while ours shows MPa, so that each is converted.
    static void fillDigitalSetup(Rig &r)
    {
        fillPointerSetup(r);
        r.find<QComboBox>(Names::kGaugeKind)->setCurrentIndex(int(GaugeKind::Digital));
        r.find<QLineEdit>(Names::kGaugeModel)->setText(QStringLiteral("KV3640"));
        r.find<QLineEdit>(Names::kGaugeSerial)->setText(QStringLiteral("D-5501"));
        r.find<QLineEdit>(Names::kRangeHigh)->setText(QStringLiteral("16"));
        r.find<QComboBox>(Names::kRangeUnit)->setCurrentText(QStringLiteral("bar"));
        r.find<QLineEdit>(Names::kResolution)->setText(QStringLiteral("0.01"));
        r.find<QLineEdit>(Names::kPoints)->setText(QStringLiteral("8 16"));
        auto *family = r.find<QComboBox>(Names::kClassFamily);
        family->setCurrentIndex(family->findData(QStringLiteral("industrial")));
        r.find<QLineEdit>(Names::kClassName)->setText(QStringLiteral("0.6"));
        r.find<QLineEdit>(Names::kClassValues)->setText(QStringLiteral("0.6"));
    }

    // One step read from the gauge under test: the standard brought to
    // `mpa` and the tested gauge to `factor` times it; once the standard is
    // stable and the entry shows the tested gauge's reading as expected, Enter.
    static bool gaugeStep(Rig &r, double mpa, double factor, const QString &shown)
    {
        if (!setTested(r, mpa * 1000 * factor) || !settle(r, mpa))
            return false;
        auto *reading = r.find<QLineEdit>(Names::kReading);
        if (!QTest::qWaitFor([&] { return reading->text() == shown; }, 20000)) {
            qWarning() << "entry" << reading->text() << "expected" << shown << r.label(Names::kTestedGaugeState);
            return false;
        }
        const qsizetype recorded = recordsTaken(r.w->calibration());
        QTest::keyClick(reading, Qt::Key_Return);
        if (recordsTaken(r.w->calibration()) != recorded + 1) {
            qWarning() << "not recorded:" << r.label(Names::kRunMessage);
            return false;
        }
        return true;
    }

    // The setup of the pointer gauge; the standard at 0.05 % of its span
    // (±0.00125 MPa), stable when it moves less than 0.001 MPa in a second.
    static void fillPointerSetup(Rig &r, const QString &standardPercent = QStringLiteral("0.05"))
    {
        r.find<QComboBox>(Names::kGaugeKind)->setCurrentIndex(0);
        r.find<QLineEdit>(Names::kGaugeMaker)->setText(QStringLiteral("红旗仪表厂"));
        r.find<QLineEdit>(Names::kGaugeModel)->setText(QStringLiteral("Y-100"));
        r.find<QLineEdit>(Names::kGaugeSerial)->setText(QStringLiteral("P-20931"));
        r.find<QLineEdit>(Names::kRangeLow)->setText(QStringLiteral("0"));
        r.find<QLineEdit>(Names::kRangeHigh)->setText(QStringLiteral("1.6"));
        r.find<QComboBox>(Names::kRangeUnit)->setCurrentText(QStringLiteral("MPa"));
        r.find<QLineEdit>(Names::kResolution)->setText(QStringLiteral("0.02"));
        r.find<QPushButton>(Names::kEvenPoints)->click();
        r.find<QLineEdit>(Names::kStandardSerial)->setText(QStringLiteral("S-7788"));
        r.find<QComboBox>(Names::kStandardAccuracyKind)->setCurrentIndex(0);
        r.find<QLineEdit>(Names::kStandardAccuracy)->setText(standardPercent);
        r.find<QLineEdit>(Names::kStableChange)->setText(QStringLiteral("0.001"));
        r.find<QSpinBox>(Names::kStableSeconds)->setValue(1);
        r.find<QLineEdit>(Names::kTemperature)->setText(QStringLiteral("20.5"));
        r.find<QLineEdit>(Names::kHumidity)->setText(QStringLiteral("55"));
        r.find<QLineEdit>(Names::kOperator)->setText(QStringLiteral("张工"));
    }

    // The pump brought to `mpa`; true once the window holds the standard
    // stable there.
    static bool settle(Rig &r, double mpa, const QString &extra = {})
    {
        QString error;
        if (!r.sim->setProgramme(QStringLiteral("set %1").arg(mpa * 1000) + extra, &error)) {
            qWarning() << error;
            return false;
        }
        return QTest::qWaitFor(
            [&] {
                const StableWindow w = r.w->stability().window();
                return w.stable && std::fabs(w.mean - mpa) < 1e-3;
            },
            20000);
    }

    // The readings typed as a technician types them, and Enter.
    static void type(Rig &r, const QString &before, const QString &after)
    {
        auto *reading = r.find<QLineEdit>(Names::kReading);
        auto *afterTap = r.find<QLineEdit>(Names::kReadingAfterTap);
        reading->clear();
        afterTap->clear();
        QTest::keyClicks(reading, before);
        if (afterTap->isVisible())
            QTest::keyClicks(afterTap, after);
        QTest::keyClick(afterTap->isVisible() ? afterTap : reading, Qt::Key_Return);
    }

    // One step: the window's target is the point expected, the standard
    // settles there, the readings are typed and recorded.
    static bool step(Rig &r, const Read &read)
    {
        const QString target = QStringLiteral("%1 MPa").arg(read.pressure);
        if (r.label(Names::kTarget) != target) {
            qWarning() << "target" << r.label(Names::kTarget) << "expected" << target;
            return false;
        }
        if (!settle(r, read.pressure))
            return false;
        const qsizetype recorded = recordsTaken(r.w->calibration());
        type(r, read.before, read.after);
        if (recordsTaken(r.w->calibration()) != recorded + 1) {
            qWarning() << "not recorded:" << r.label(Names::kRunMessage);
            return false;
        }
        return true;
    }

    // Every record the runs hold, those a repeat replaced included.
    static qsizetype recordsTaken(const Calibration &c)
    {
        qsizetype n = c.asFound.records.size() + c.asFound.replaced.size();
        if (c.asLeft)
            n += c.asLeft->records.size() + c.asLeft->replaced.size();
        return n;
    }

    static QList<Read> upAndDown(const QStringList &up, const QStringList &down)
    {
        QList<Read> reads;
        for (qsizetype i = 0; i < kPoints.size(); ++i)
            reads << Read{kPoints[i], up[2 * i], up[2 * i + 1]};
        for (qsizetype i = kPoints.size() - 1; i >= 0; --i)
            reads << Read{kPoints[i], down[2 * i], down[2 * i + 1]};
        return reads;
    }

    // Saves a document through the window's own save dialog, typed as a user types a name.
    static void saveThroughDialog(Rig &r, const char *button, const QString &path)
    {
        int dialogs = 0;
        ModalDriver driver([&](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            if (!d || d->objectName() != QLatin1String(Names::kSaveDialog))
                return;
            ++dialogs;
            d->setDirectory(QFileInfo(path).absolutePath());
            d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(path).fileName());
            QMetaObject::invokeMethod(d, "accept");
        });
        r.find<QPushButton>(button)->click();
        QCOMPARE(dialogs, 1);
    }

    // As found: 0.4 MPa going up is first misread (0.46/0.45) and taken
    // again; 0.8 MPa is over the limit both ways (+0.03, +0.04 MPa).
    static void asFoundRun(Rig &r)
    {
        QList<Read> asFound =
            upAndDown({"0.00", "0.00", "0.41", "0.40", "0.84", "0.83", "1.21", "1.21", "1.60", "1.60"},
                      {"0.01", "0.00", "0.41", "0.41", "0.84", "0.84", "1.22", "1.21", "1.60", "1.60"});
        QVERIFY(step(r, asFound[0]));
        QVERIFY(step(r, {0.4, QStringLiteral("0.46"), QStringLiteral("0.45")}));
        // The point over its limit is red in the table as soon as it is in; the one before it green.
        CalibrationPointsModel &table = r.w->runPage()->points();
        const QColor over =
            table.index(1, CalibrationPointsModel::ColError).data(Qt::BackgroundRole).value<QBrush>().color();
        const QColor within =
            table.index(0, CalibrationPointsModel::ColError).data(Qt::BackgroundRole).value<QBrush>().color();
        QVERIFY2(over.red() > over.green() && within.green() > within.red(), qPrintable(over.name() + within.name()));
        QCOMPARE(table.index(1, CalibrationPointsModel::ColError).data().toString(), QStringLiteral("+0.0500"));
        QCOMPARE(table.index(1, CalibrationPointsModel::ColTapShift).data().toString(), QStringLiteral("0.0100"));
        QVERIFY(r.label(Names::kRunVerdict).startsWith(QStringLiteral("调整前：不合格：示值误差 0.0500 MPa")));
        // Repeated: selected in the table, taken again at its own target.
        QCOMPARE(r.label(Names::kTarget), QStringLiteral("0.8 MPa"));
        r.w->runPage()->table()->selectRow(1);
        r.find<QPushButton>(Names::kRepeat)->click();
        QVERIFY(step(r, asFound[1]));
        for (qsizetype i = 2; i < asFound.size(); ++i)
            QVERIFY2(step(r, asFound[i]), qPrintable(QString::number(i)));
        QCOMPARE(r.label(Names::kStep), QStringLiteral("本轮已全部记录"));
        QCOMPARE(
            r.label(Names::kRunVerdict),
            QStringLiteral("调整前：不合格：示值误差 0.0400 MPa 超过允许值 0.0256 MPa（0.8 MPa 下行，第 1 次循环）"));
        QCOMPARE(r.w->calibration().asFound.replaced.size(), 1);
        QCOMPARE(r.w->calibration().asFound.replaced.first().reading, 0.46);
    }

    // As left, after the adjustment: the same points again, within every limit.
    static void asLeftRun(Rig &r)
    {
        r.find<QPushButton>(Names::kAdjust)->click();
        QCOMPARE(r.w->runKind(), RunKind::AsLeft);
        QVERIFY(r.label(Names::kRunTitle).startsWith(QStringLiteral("调整后")));
        const QList<Read> asLeft =
            upAndDown({"0.00", "0.00", "0.40", "0.40", "0.81", "0.80", "1.20", "1.20", "1.60", "1.60"},
                      {"0.00", "0.00", "0.40", "0.40", "0.81", "0.81", "1.21", "1.21", "1.60", "1.60"});
        for (const Read &read : asLeft)
            QVERIFY(step(r, read));
        QCOMPARE(r.label(Names::kRunVerdict), QStringLiteral("调整后：合格"));
    }

    // The archive holds it whole: both runs, the record a repeat replaced,
    // the verdict, the due date; the standard's accuracy is kept too.
    static void checkArchive(Rig &r, qint64 id, const QDate &due)
    {
        StoredCalibration back;
        QString error;
        QVERIFY2(r.parts->archive.archive().calibration(id, &back, &error), qPrintable(error));
        QCOMPARE(back.verdict, Verdict::Pass);
        QCOMPARE(back.dueDate, due);
        QCOMPARE(back.calibration.asFound.records.size(), 10);
        QVERIFY(back.calibration.asLeft && back.calibration.asLeft->records.size() == 10);
        QCOMPARE(back.calibration.asFound.replaced.size(), 1);
        QCOMPARE(back.calibration.operatorName, QStringLiteral("张工"));
        QCOMPARE(back.calibration.temperature, 20.5);
        for (const PointRecord &rec : back.calibration.asLeft->records) {
            // The standard's value is its stable window's mean, kept with the window's size.
            QVERIFY(std::fabs(rec.standard - kPoints[rec.step.point]) < 1e-9);
            QVERIFY(rec.standardCount >= 2);
        }
        const std::optional<StandardAccuracy> kept =
            r.parts->archive.archive().standardAccuracy(QStringLiteral("KV3640"), QStringLiteral("S-7788"));
        QVERIFY(kept && kept->value == 0.05);
    }

    // The certificate and the record, through the window's save dialog, read back.
    void checkDocuments(Rig &r, const QString &number, const QDate &due)
    {
        const QString pdf = m_dir.filePath(QStringLiteral("certificate.pdf"));
        saveThroughDialog(r, Names::kCertificatePdf, pdf);
        const QString text = pdfText(pdf);
        QVERIFY2(!text.isEmpty(), "the certificate was not written");
        QVERIFY2(squeezed(text).contains(squeezed(number)), qPrintable(text));
        QVERIFY(squeezed(text).contains(QStringLiteral("检定结论：合格")));
        QVERIFY(squeezed(text).contains(QStringLiteral("有效期至：") + due.toString(QStringLiteral("yyyy年MM月dd日"))));
        // Each point as left: the error up and down, the hysteresis, the
        // permissible error and U = 2 √((0.00125/√3)² + (0.01/√3)²) = 0.012 MPa.
        const QList<std::pair<QString, QString>> points = {{"0", "0.0000 0.0000 0.0000 ±0.0256 0.012"},
                                                           {"0.4", "0.0000 0.0000 0.0000 ±0.0256 0.012"},
                                                           {"0.8", "0.0000 +0.0100 0.0100 ±0.0256 0.012"},
                                                           {"1.2", "0.0000 +0.0100 0.0100 ±0.0256 0.012"},
                                                           {"1.6", "0.0000 0.0000 0.0000 ±0.0256 0.012"}};
        for (const auto &[point, figures] : points)
            QCOMPARE(pointLine(text, point), point + QLatin1Char(' ') + figures);

        // The record keeps both runs and the reading the repeat replaced.
        const QString recordPdf = m_dir.filePath(QStringLiteral("record.pdf"));
        saveThroughDialog(r, Names::kRecordPdf, recordPdf);
        const QString record = pdfText(recordPdf);
        QVERIFY(record.contains(QStringLiteral("0.4600")));
        QVERIFY(squeezed(record).contains(QStringLiteral("调整前")) &&
                squeezed(record).contains(QStringLiteral("调整后")));
    }

    // The register lists the gauge with its due date; it is not overdue.
    // Its export offers .xlsx and writes what it lists.
    void checkRegister(Rig &r, const QString &number, const QDate &due)
    {
        InstrumentRegisterWindow reg(r.parts->archive, r.parts->dialogs);
        QCOMPARE(reg.model().rowCount(), 1);
        QCOMPARE(reg.model().index(0, InstrumentRegisterModel::ColSerial).data().toString(), QStringLiteral("P-20931"));
        QCOMPARE(reg.model().index(0, InstrumentRegisterModel::ColDue).data().toString(), due.toString(Qt::ISODate));
        QCOMPARE(reg.model().index(0, InstrumentRegisterModel::ColCertificate).data().toString(), number);
        reg.setShow(InstrumentRegisterWindow::Show::Overdue);
        QCOMPARE(reg.model().rowCount(), 0);
        reg.setShow(InstrumentRegisterWindow::Show::DueWithin, 200);
        QCOMPARE(reg.model().rowCount(), 1);
        reg.setShow(InstrumentRegisterWindow::Show::DueWithin, 30);
        QCOMPARE(reg.model().rowCount(), 0);

        reg.setShow(InstrumentRegisterWindow::Show::All);
        QString filter;
        QStringList boxes;
        ModalDriver driver([&](QWidget *w) {
            if (auto *d = qobject_cast<QFileDialog *>(w)) {
                filter = d->selectedNameFilter();
                d->setDirectory(m_dir.path());
                d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("register"));
                QMetaObject::invokeMethod(d, "accept");
            } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
                boxes << box->text();
                press(box, QStringLiteral("取消")); // not opened
            }
        });
        reg.findChild<QPushButton *>(QLatin1String(Names::kRegisterExport))->click();
        QCOMPARE(filter, QStringLiteral("EXCEL 2007 (*.xlsx)"));
        QCOMPARE(boxes, QStringList{QStringLiteral("数据导出成功，是否要打开该文件？")});
        const QJsonObject sheet = readSpreadsheet(m_dir.filePath(QStringLiteral("register.xlsx")))
                                      .value(QStringLiteral("sheets"))
                                      .toArray()
                                      .at(0)
                                      .toObject();
        QCOMPARE(sheet.value(QStringLiteral("nrows")).toInt(), 2);
        const QJsonArray row = sheet.value(QStringLiteral("rows")).toObject().value(QStringLiteral("1")).toArray();
        QCOMPARE(row.at(InstrumentRegisterModel::ColSerial).toArray(),
                 (QJsonArray{QStringLiteral("text"), QStringLiteral("P-20931")}));
        QCOMPARE(row.at(InstrumentRegisterModel::ColDue).toArray(),
                 (QJsonArray{QStringLiteral("date"), due.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))}));
        QCOMPARE(row.at(InstrumentRegisterModel::ColCertificate).toArray(),
                 (QJsonArray{QStringLiteral("text"), number}));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/pdftotext")), "poppler-utils missing"); }

    // The whole calibration through the window, its record in the archive and
    // its documents; the register then lists the gauge.
    void wholeCalibration()
    {
        auto r = rig();
        QVERIFY(r);
        fillPointerSetup(*r);
        QCOMPARE(r->find<QLineEdit>(Names::kPoints)->text(), QStringLiteral("0 0.4 0.8 1.2 1.6"));
        QVERIFY(r->find<QCheckBox>(Names::kTapped)->isChecked());
        QCOMPARE(r->label(Names::kStandardModel), QStringLiteral("KV3640"));
        QCOMPARE(r->label(Names::kStandardRange), QStringLiteral("0 ~ 2.5 MPa"));
        r->find<QPushButton>(Names::kStart)->click();
        QCOMPARE(r->page(), static_cast<QWidget *>(r->w->runPage()));
        QVERIFY(r->w->logger());
        asFoundRun(*r);
        if (QTest::currentTestFailed())
            return;
        asLeftRun(*r);
        if (QTest::currentTestFailed())
            return;

        r->find<QPushButton>(Names::kFinish)->click();
        QCOMPARE(r->page(), static_cast<QWidget *>(r->w->resultPage()));
        QVERIFY(!r->w->logger());
        QCOMPARE(r->label(Names::kVerdict), QStringLiteral("检定结论：合格"));
        QVERIFY(!r->find<QPushButton>(Names::kCertificatePdf)->isEnabled()); // no number yet
        r->find<QPushButton>(Names::kStore)->click();
        QVERIFY2(r->w->stored(), qPrintable(r->label(Names::kStoredAs)));
        const StoredCalibration stored = *r->w->stored();
        const QString number = QStringLiteral("YL-%1-1").arg(QDate::currentDate().year());
        QCOMPARE(stored.calibration.certificateNumber, number);
        const QDate due = QDate::currentDate().addMonths(6);
        QCOMPARE(r->label(Names::kStoredAs),
                 QStringLiteral("已保存：证书编号 %1，有效期至 %2。").arg(number, due.toString(Qt::ISODate)));
        checkArchive(*r, stored.id, due);
        checkDocuments(*r, number, due);
        checkRegister(*r, number, due);
        if (QTest::currentTestFailed())
            return;

        // Closed once stored: no question.
        ModalDriver noBoxes([](QWidget *w) { w->close(); });
        r->w->close();
        QVERIFY(!r->w->isVisible());
        QCOMPARE(noBoxes.seen.size(), 0);
    }

    // Enter is refused while the standard's reading moves: nothing is
    // recorded and the page says why; once the pressure holds, Enter
    // records with the window's mean, spread and count.
    void enterRefusedWhileNotStable()
    {
        auto r = rig();
        QVERIFY(r);
        fillPointerSetup(*r);
        r->find<QPushButton>(Names::kStart)->click();
        QString error;
        QVERIFY2(r->sim->setProgramme(QStringLiteral("ramp 1600 120s"), &error), qPrintable(error));
        // The readings cover the window: it is judged, and it moves too much.
        QTRY_VERIFY_WITH_TIMEOUT(r->label(Names::kStabilityText).startsWith(QStringLiteral("未稳定：1 秒内变化")),
                                 20000);
        type(*r, QStringLiteral("0.00"), QStringLiteral("0.00"));
        QCOMPARE(r->w->calibration().asFound.records.size(), 0);
        QCOMPARE(r->label(Names::kRunMessage), QStringLiteral("没有标准器的稳定读数：请等待标准器稳定后再记录。"));
        QCOMPARE(r->label(Names::kTarget), QStringLiteral("0 MPa"));

        // Held with a little noise, within the rule: stable, and Enter records.
        QVERIFY(settle(*r, 0, QStringLiteral("; noise 0.2")));
        const StableWindow w = r->w->stability().window();
        QVERIFY(w.stable);
        type(*r, QStringLiteral("0.00"), QStringLiteral("0.00"));
        QCOMPARE(r->w->calibration().asFound.records.size(), 1);
        const PointRecord rec = r->w->calibration().asFound.records.first();
        QVERIFY(rec.standardCount >= 2);
        QVERIFY(std::fabs(rec.standard) <= 0.0002 + 1e-12);
        QVERIFY(rec.standardSpread >= 0 && rec.standardSpread <= 0.0002);
        // The next point needs a stable window of its own.
        QVERIFY(!r->w->stability().isStable());
        QCOMPARE(r->label(Names::kTarget), QStringLiteral("0.4 MPa"));
    }

    // A reading that is no number, and a missing reading after tapping, are
    // refused with what to do; nothing is recorded.
    void badReadingsRefused_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << "0,0a"
                                      << "0"
                                      << "示值“0,0a”不是数字，请重新输入。";
        QTest::newRow("no reading after tapping") << "0.00"
                                                  << ""
                                                  << "请输入被检表轻敲后的读数。";
        QTest::newRow("no reading") << ""
                                    << "0.00"
                                    << "请输入被检表轻敲前的读数。";
    }
    void badReadingsRefused()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, message);
        auto r = rig();
        QVERIFY(r);
        fillPointerSetup(*r);
        r->find<QPushButton>(Names::kStart)->click();
        QVERIFY(settle(*r, 0));
        type(*r, before, after);
        QCOMPARE(r->label(Names::kRunMessage), message);
        QCOMPARE(r->w->calibration().asFound.records.size(), 0);
    }

    // The standard's permissible error against a quarter of the tested
    // gauge's (±0.0256 MPa, a quarter 0.0064 MPa) at each point: warned with
    // the worst point and its figures, and asked about before the run.
    void adequacyWarning_data()
    {
        QTest::addColumn<int>("kind"); // % of span, % of reading, absolute
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("warning"); // empty: adequate
        QTest::newRow("0.05 % of span: ±0.00125 MPa") << 0 << "0.05"
                                                      << "";
        QTest::newRow("0.25 % of span: exactly a quarter") << 0 << "0.256"
                                                           << "";
        QTest::newRow("0.5 % of span: ±0.0125 MPa everywhere")
            << 0 << "0.5"
            << "标准器不够准确：在 0 MPa 处，标准器的允许误差 ±0.0125 MPa 是被检表允许误差 ±0.0256 MPa 的 0.49 "
               "倍，超过四分之一（±0.0064 MPa）0.0061 MPa；共 5 个检定点不满足。"
               "请选用允许误差不大于被检表四分之一的标准器。";
        QTest::newRow("0.5 % of reading: too coarse at 1.6 MPa only")
            << 1 << "0.5"
            << "标准器不够准确：在 1.6 MPa 处，标准器的允许误差 ±0.008 MPa 是被检表允许误差 ±0.0256 MPa 的 0.31 "
               "倍，超过四分之一（±0.0064 MPa）0.0016 MPa；共 1 个检定点不满足。"
               "请选用允许误差不大于被检表四分之一的标准器。";
    }
    void adequacyWarning()
    {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, warning);
        auto r = rig();
        QVERIFY(r);
        fillPointerSetup(*r, value);
        r->find<QComboBox>(Names::kStandardAccuracyKind)->setCurrentIndex(kind);
        if (warning.isEmpty()) {
            QCOMPARE(r->label(Names::kAdequacy),
                     QStringLiteral("标准器满足要求：各检定点上其允许误差不大于被检表的四分之一。"));
            return;
        }
        QCOMPARE(r->label(Names::kAdequacy), warning);
        // Asked before the run, with the reason; declined, nothing starts.
        QStringList asked;
        ModalDriver driver([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            asked << box->text();
            press(box, QStringLiteral("取消"));
        });
        r->find<QPushButton>(Names::kStart)->click();
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().startsWith(warning));
        QCOMPARE(r->page(), static_cast<QWidget *>(r->w->setupPage()));
        QVERIFY(!r->w->logger());
    }

    // Inputs that make no calibration are refused on the setup page with
    // what to change; the run does not start.
    void setupRefused_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("a point that is no number") << Names::kPoints << "0 0.4 x 1.6"
                                                   << "检定点“x”不是数字：请输入由小到大的数字，用空格分开。";
        QTest::newRow("no resolution") << Names::kResolution << ""
                                       << "请输入被检表的分度值。";
        QTest::newRow("no standard accuracy") << Names::kStandardAccuracy << ""
                                              << "请输入标准器的允许误差。";
        QTest::newRow("a temperature that is no number") << Names::kTemperature << "warm"
                                                         << "环境温度“warm”不是数字：请输入数字，或留空。";
    }
    void setupRefused()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto r = rig();
        QVERIFY(r);
        fillPointerSetup(*r);
        r->w->findChild<QLineEdit *>(control)->setText(text);
        r->find<QPushButton>(Names::kStart)->click();
        QCOMPARE(r->label(Names::kSetupMessage), message);
        QCOMPARE(r->page(), static_cast<QWidget *>(r->w->setupPage()));
        QVERIFY(!r->w->logger());
    }

    // A class saved as a preset is kept in the INI file (the next window
    // offers it) and judges the gauge; taken out, it is gone from the file.
    // Figures that make no class are refused and nothing is written.
    void presetsKeptInTheIni()
    {
        auto r = rig();
        QVERIFY(r);
        fillPointerSetup(*r);
        const QString ini = r->parts->settings.fileName();
        auto *presets = r->find<QComboBox>(Names::kClassPreset);
        QCOMPARE(presets->count(), int(CalibrationPresets::builtIn().size()));
        auto *family = r->find<QComboBox>(Names::kClassFamily);
        family->setCurrentIndex(family->findData(QStringLiteral("zoned")));
        r->find<QLineEdit>(Names::kClassName)->setText(QStringLiteral("B9"));
        r->find<QLineEdit>(Names::kClassValues)->setText(QStringLiteral("3/x"));
        r->find<QPushButton>(Names::kSavePreset)->click();
        QVERIFY(r->label(Names::kSetupMessage)
                    .startsWith(QStringLiteral("被检表的准确度等级：准确度的百分数“3/x”不是数字")));
        QCOMPARE(CalibrationPresets::read(IniFile(ini)), CalibrationPresets::builtIn());

        r->find<QLineEdit>(Names::kClassValues)->setText(QStringLiteral("3/2/3"));
        r->find<QPushButton>(Names::kSavePreset)->click();
        QCOMPARE(r->label(Names::kSetupMessage), QStringLiteral("预设已保存。"));
        const CalibrationPreset b9{QStringLiteral("B9"), QStringLiteral("zoned"), {3, 2, 3}};
        QVERIFY(CalibrationPresets::read(IniFile(ini)).contains(b9));
        QCOMPARE(presets->currentText(), QStringLiteral("B9 级（±3 % / 2 % / 3 % 量程）"));
        QString problem;
        const std::optional<Calibration> c = r->w->setupPage()->inputs(&problem);
        QVERIFY2(c, qPrintable(problem));
        QCOMPARE(c->gauge.accuracy, AccuracyClass::zoned(QStringLiteral("B9"), 3, 2, 3));

        CalibrationWindow again(r->parts->settings, r->parts->archive, r->parts->dialogs, *r->link);
        auto *offered = again.findChild<QComboBox *>(QLatin1String(Names::kClassPreset));
        QVERIFY(offered->findText(QStringLiteral("B9 级（±3 % / 2 % / 3 % 量程）")) >= 0);

        r->find<QPushButton>(Names::kDeletePreset)->click();
        QCOMPARE(r->label(Names::kSetupMessage), QStringLiteral("预设已删除。"));
        QVERIFY(!CalibrationPresets::read(IniFile(ini)).contains(b9));
        QCOMPARE(presets->findText(QStringLiteral("B9 级（±3 % / 2 % / 3 % 量程）")), -1);
    }

    // A transmitter's current comes from the standard's signal channel when
    // the standard has one (the simulated gauge's current follows its
    // pressure over 0-1600 kPa), or is typed in mA: each reading recorded is
    // the pressure that current stands for on the transmitter's range.
    void transmitter_data()
    {
        QTest::addColumn<bool>("signalChannel");
        QTest::newRow("on the standard's signal channel") << true;
        QTest::newRow("typed") << false;
    }
    void transmitter()
    {
        QFETCH(bool, signalChannel);
        auto r = rig(signalChannel);
        QVERIFY(r);
        fillPointerSetup(*r);
        r->find<QComboBox>(Names::kGaugeKind)->setCurrentIndex(2);
        QVERIFY(!r->find<QCheckBox>(Names::kTapped)->isChecked());
        r->find<QLineEdit>(Names::kPoints)->setText(QStringLiteral("0.8 1.6"));
        r->find<QLineEdit>(Names::kResolution)->setText(QStringLiteral("0.001"));
        r->find<QPushButton>(Names::kStart)->click();
        QCOMPARE(r->page(), static_cast<QWidget *>(r->w->runPage()));
        auto *reading = r->find<QLineEdit>(Names::kReading);
        QCOMPARE(reading->isReadOnly(), signalChannel);
        QCOMPARE(r->label(Names::kReadingCaption), QStringLiteral("输出电流（mA）"));
        for (const double p : {0.8, 1.6, 1.6, 0.8}) {
            QVERIFY(settle(*r, p, signalChannel ? QStringLiteral("; signal follow 0 1600") : QString()));
            // 4 mA at 0, 20 mA at 1.6 MPa.
            const QString mA = QString::number(4 + 16 * p / 1.6, 'f', 3);
            if (signalChannel) {
                QTRY_COMPARE_WITH_TIMEOUT(reading->text(), mA, 10000);
            } else {
                reading->clear();
                QTest::keyClicks(reading, mA);
            }
            QTest::keyClick(reading, Qt::Key_Return);
            QVERIFY2(r->label(Names::kRunMessage).startsWith(QStringLiteral("已记录：")),
                     qPrintable(r->label(Names::kRunMessage)));
        }
        const QList<PointRecord> records = r->w->calibration().asFound.records;
        QCOMPARE(records.size(), 4);
        for (const PointRecord &rec : records)
            QVERIFY2(std::fabs(rec.reading - (rec.step.point == 0 ? 0.8 : 1.6)) < 1e-9,
                     qPrintable(QString::number(rec.reading, 'g', 17)));
        QCOMPARE(r->label(Names::kRunVerdict), QStringLiteral("调整前：合格"));
    }

    // Every reading of a whole calibration comes from the gauge under test on
    // its port, converted into bar: as found it reads 1 % high (+0.08 bar at
    // 8 bar, within ±0.096; +0.16 bar at 16 bar, over it), as left it reads
    // true. The archive keeps those readings; the verdicts follow from them.
    void readingsFromTheTestedGauge()
    {
        auto r = rig();
        QVERIFY(r);
        QVERIFY(plugTestedGauge(*r));
        fillDigitalSetup(*r);
        // Chosen where the gauge under test is described: its model and
        // range are offered there, a pointer gauge becomes a digital one,
        // the serial number stays as typed.
        r->find<QComboBox>(Names::kGaugeKind)->setCurrentIndex(int(GaugeKind::Pointer));
        r->find<QLineEdit>(Names::kGaugeModel)->setText(QStringLiteral("Y-100"));
        auto *setupSource = r->find<QComboBox>(Names::kSetupReadingSource);
        auto *source = r->find<QComboBox>(Names::kReadingSource);
        for (QComboBox *box : {setupSource, source}) {
            QCOMPARE(box->count(), 2); // 手动输入 and the tested gauge, not the standard
            QCOMPARE(box->itemText(1), kTestedLabel);
        }
        setupSource->setCurrentIndex(1);
        QCOMPARE(source->currentIndex(), 1);
        QCOMPARE(r->find<QComboBox>(Names::kGaugeKind)->currentIndex(), int(GaugeKind::Digital));
        const QStringList offered = {
            r->find<QLineEdit>(Names::kGaugeModel)->text(), r->find<QLineEdit>(Names::kRangeLow)->text(),
            r->find<QLineEdit>(Names::kRangeHigh)->text(), r->find<QComboBox>(Names::kRangeUnit)->currentText(),
            r->find<QLineEdit>(Names::kGaugeSerial)->text()};
        QCOMPARE(offered, (QStringList{"KV3640", "0", "2.5", "MPa", "D-5501"}));
        QVERIFY(!r->w->testedLogger()); // read only while the run page shows
        // Its readings are wanted in bar here.
        r->find<QLineEdit>(Names::kRangeHigh)->setText(QStringLiteral("16"));
        r->find<QComboBox>(Names::kRangeUnit)->setCurrentText(QStringLiteral("bar"));
        r->find<QLineEdit>(Names::kPoints)->setText(QStringLiteral("8 16"));
        r->find<QPushButton>(Names::kStart)->click();
        QCOMPARE(r->page(), static_cast<QWidget *>(r->w->runPage()));
        QVERIFY(r->w->testedLogger());
        auto *reading = r->find<QLineEdit>(Names::kReading);
        QVERIFY(reading->isReadOnly());
        QCOMPARE(r->label(Names::kReadingCaption), QStringLiteral("示值（bar）"));

        const QList<std::tuple<double, QString>> asFound = {
            {0.8, "8.08"}, {1.6, "16.16"}, {1.6, "16.16"}, {0.8, "8.08"}};
        for (const auto &[mpa, shown] : asFound)
            QVERIFY(gaugeStep(*r, mpa, 1.01, shown));
        // Each point waits for a reading of its own; the next one comes from the gauge.
        QTRY_COMPARE_WITH_TIMEOUT(r->label(Names::kTestedGaugeState), QStringLiteral("读自 ") + kTestedLabel, 20000);
        QCOMPARE(r->label(Names::kRunVerdict),
                 QStringLiteral("调整前：不合格：示值误差 0.160 bar 超过允许值 0.096 bar（16 bar 上行，第 1 次循环）"));

        r->find<QPushButton>(Names::kAdjust)->click();
        QCOMPARE(r->w->runKind(), RunKind::AsLeft);
        QCOMPARE(source->currentIndex(), 1); // the choice is kept for the second run
        QVERIFY(r->w->testedLogger());
        const QList<std::tuple<double, QString>> asLeft = {
            {0.8, "8.00"}, {1.6, "16.00"}, {1.6, "16.00"}, {0.8, "8.00"}};
        for (const auto &[mpa, shown] : asLeft)
            QVERIFY(gaugeStep(*r, mpa, 1.0, shown));
        QCOMPARE(r->label(Names::kRunVerdict), QStringLiteral("调整后：合格"));

        r->find<QPushButton>(Names::kFinish)->click();
        QVERIFY(!r->w->logger() && !r->w->testedLogger());
        r->find<QPushButton>(Names::kStore)->click();
        QVERIFY2(r->w->stored(), qPrintable(r->label(Names::kStoredAs)));
        StoredCalibration back;
        QString error;
        QVERIFY2(r->parts->archive.archive().calibration(r->w->stored()->id, &back, &error), qPrintable(error));
        QCOMPARE(back.verdict, Verdict::Pass);
        QCOMPARE(back.calibration.gauge.kind, GaugeKind::Digital);
        QCOMPARE(back.calibration.gauge.range.unit, pressureUnitBySymbol(QStringLiteral("bar")));
        QVERIFY(back.calibration.asLeft);
        const QList<std::pair<QList<PointRecord>, double>> runs = {{back.calibration.asFound.records, 1.01},
                                                                   {back.calibration.asLeft->records, 1.0}};
        for (const auto &[records, factor] : runs) {
            QCOMPARE(records.size(), 4);
            for (const PointRecord &rec : records) {
                const double point = rec.step.point == 0 ? 8 : 16;
                QVERIFY2(std::fabs(rec.reading - point * factor) < 1e-9,
                         qPrintable(QString::number(rec.reading, 'g', 17)));
                QVERIFY(std::isnan(rec.readingAfterTap));
            }
        }
        QCOMPARE(back.calibration.asFound.records.size() + back.calibration.asFound.replaced.size(), 4);
    }

    // The gauge under test falls silent mid-run: the entry says so and holds
    // no value, Enter is refused with what to do and records nothing; once it
    // answers again its reading returns and Enter records it.
    void testedGaugeSilenced()
    {
        auto r = rig();
        QVERIFY(r);
        QVERIFY(plugTestedGauge(*r));
        fillDigitalSetup(*r);
        r->find<QComboBox>(Names::kReadingSource)->setCurrentIndex(1);
        r->find<QPushButton>(Names::kStart)->click();
        QVERIFY(gaugeStep(*r, 0.8, 1.01, QStringLiteral("8.08")));

        QVERIFY(setTested(*r, 1616));
        QVERIFY(settle(*r, 1.6));
        auto *reading = r->find<QLineEdit>(Names::kReading);
        QTRY_COMPARE_WITH_TIMEOUT(reading->text(), QStringLiteral("16.16"), 20000);
        r->testedSim->setSilent(true);
        QTRY_COMPARE_WITH_TIMEOUT(r->label(Names::kTestedGaugeState),
                                  kTestedLabel + QStringLiteral(" 无应答：没有被检表的读数"), 20000);
        QCOMPARE(reading->text(), QString());
        QVERIFY(r->w->stability().isStable()); // the standard alone would do
        QTest::keyClick(reading, Qt::Key_Return);
        QCOMPARE(r->label(Names::kRunMessage),
                 QStringLiteral("没有 %1 的新读数：请等它应答后再记录，或改为手动输入。").arg(kTestedLabel));
        QCOMPARE(r->w->calibration().asFound.records.size(), 1);

        if (r->testedSim)
            r->testedSim->setSilent(false);
        QTRY_COMPARE_WITH_TIMEOUT(reading->text(), QStringLiteral("16.16"), 30000);
        QVERIFY(settle(*r, 1.6));
        QTest::keyClick(reading, Qt::Key_Return);
        QVERIFY2(r->label(Names::kRunMessage).startsWith(QStringLiteral("已记录：16 bar")),
                 qPrintable(r->label(Names::kRunMessage)));
        const QList<PointRecord> records = r->w->calibration().asFound.records;
        QCOMPARE(records.size(), 2);
        QVERIFY(std::fabs(records.last().reading - 16.16) < 1e-9);
    }

    // Manual entry chosen again mid-run: the gauge is no longer read, the
    // entry takes what is typed and Enter records that; the gauge chosen
    // again fills the entry once more.
    void manualEntryChosenAgain()
    {
        auto r = rig();
        QVERIFY(r);
        QVERIFY(plugTestedGauge(*r));
        fillDigitalSetup(*r);
        auto *source = r->find<QComboBox>(Names::kReadingSource);
        source->setCurrentIndex(1);
        r->find<QPushButton>(Names::kStart)->click();
        QVERIFY(setTested(*r, 808));
        auto *reading = r->find<QLineEdit>(Names::kReading);
        QTRY_COMPARE_WITH_TIMEOUT(reading->text(), QStringLiteral("8.08"), 20000);

        source->setCurrentIndex(0);
        QVERIFY(!r->w->testedLogger());
        QVERIFY(!reading->isReadOnly());
        QCOMPARE(reading->text(), QString());
        QVERIFY(!r->find<QLabel>(Names::kTestedGaugeState)->isVisible());
        QVERIFY(settle(*r, 0.8));
        type(*r, QStringLiteral("8.03"), QString());
        QCOMPARE(r->w->calibration().asFound.records.size(), 1);
        QCOMPARE(r->w->calibration().asFound.records.first().reading, 8.03);

        source->setCurrentIndex(1);
        QVERIFY(r->w->testedLogger());
        QVERIFY(reading->isReadOnly());
        QVERIFY(gaugeStep(*r, 1.6, 1.01, QStringLiteral("16.16")));
        QVERIFY(std::fabs(r->w->calibration().asFound.records.last().reading - 16.16) < 1e-9);
    }

    // A pointer gauge is read by eye before and after tapping: only manual
    // entry is offered, whatever was chosen before, and no gauge is read.
    void pointerGaugeTypedOnly()
    {
        auto r = rig();
        QVERIFY(r);
        QVERIFY(plugTestedGauge(*r));
        fillPointerSetup(*r);
        auto *source = r->find<QComboBox>(Names::kReadingSource);
        source->setCurrentIndex(1);
        r->find<QPushButton>(Names::kStart)->click();
        QCOMPARE(source->count(), 1);
        QVERIFY(!source->isEnabled());
        QVERIFY(!r->w->testedLogger());
        QVERIFY(!r->find<QLineEdit>(Names::kReading)->isReadOnly());
    }
};

QTEST_MAIN(TstCalibrationWindow)
#include "tst_calibrationwindow.moc"
