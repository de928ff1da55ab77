// The calibration window from the main window's toolbar, against yltx-sim on
// a real pseudo-terminal as the standard: the button waits for a gauge, the
// window takes the connected gauge as the standard, a calibration stored
// there brings the main window's count of gauges overdue down at once.
#include "../archive/calibrationsamples.h"
#include "../ui/appparts.h"
#include "../windowtest.h"
#include "simprocess.h"

#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "config/CalibrationPresets.h"
#include "ui/AppIcons.h"
#include "windows/CalibrationWindow.h"
#include "windows/CalibrationWindowNames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;
using Names = yltx::CalibrationWindowNames;

class TstCalibrationToolbar : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    template <typename T> static T *child(QWidget &w, const char *name)
    {
        return w.findChild<T *>(QLatin1String(name));
    }

    // A digital gauge that is overdue, taken at 0.4 MPa up and down against
    // the standard held there, and stored.
    static void calibrate(CalibrationWindow &w, MainWindow &main, QStringList *problems)
    {
        const auto fail = [&](const QString &what) { *problems << what; };
        child<QComboBox>(w, Names::kGaugeKind)->setCurrentIndex(1);
        child<QLineEdit>(w, Names::kGaugeModel)->setText(QStringLiteral("Y-100"));
        child<QLineEdit>(w, Names::kGaugeSerial)->setText(QStringLiteral("A-1"));
        child<QLineEdit>(w, Names::kRangeHigh)->setText(QStringLiteral("1.6"));
        child<QLineEdit>(w, Names::kResolution)->setText(QStringLiteral("0.001"));
        child<QLineEdit>(w, Names::kPoints)->setText(QStringLiteral("0.4"));
        child<QLineEdit>(w, Names::kStandardAccuracy)->setText(QStringLiteral("0.05"));
        child<QSpinBox>(w, Names::kStableSeconds)->setValue(1);
        child<QPushButton>(w, Names::kStart)->click();
        if (!w.logger())
            return fail(QStringLiteral("not started: ") + child<QLabel>(w, Names::kSetupMessage)->text());
        for (int i = 0; i < 2; ++i) {
            if (!QTest::qWaitFor([&] { return w.stability().isStable(); }, 20000))
                return fail(QStringLiteral("the standard never settled"));
            auto *reading = child<QLineEdit>(w, Names::kReading);
            QTest::keyClicks(reading, QStringLiteral("0.401"));
            QTest::keyClick(reading, Qt::Key_Return);
            if (w.calibration().asFound.records.size() != i + 1)
                return fail(QStringLiteral("not recorded: ") + child<QLabel>(w, Names::kRunMessage)->text());
        }
        child<QPushButton>(w, Names::kFinish)->click();
        if (main.overdueShown() != 1)
            *problems << QStringLiteral("the count before storing: %1").arg(main.overdueShown());
        child<QPushButton>(w, Names::kStore)->click();
        if (!w.stored())
            return fail(QStringLiteral("not stored: ") + child<QLabel>(w, Names::kStoredAs)->text());
        // Told at once, while the window is still open.
        if (main.overdueShown() != 0)
            *problems << QStringLiteral("the count after storing: %1").arg(main.overdueShown());
        if (w.calibration().standard.model != QLatin1String("KV3640") ||
            w.calibration().standard.range != PressureRange{0, 2.5, test::kMPa})
            *problems << QStringLiteral("the standard is not the connected gauge");
        w.close();
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("HOME", m_root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("home/.config")).toUtf8());
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("home/Desktop"))));
    }

    void fromTheToolbar()
    {
        test::SimProcess sim;
        const QString dev = sim.start({"--range", "0:2500", "--programme", "set 400"});
        QVERIFY(!dev.isEmpty());
        const QString dir = m_root.filePath(QStringLiteral("prog"));
        QDir().mkpath(dir);
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[系统]\n串口号=%1\n数据库=bb.db\n").arg(dev).toUtf8());
        ini.close();
        QVERIFY(test::makeArchive(dir + QStringLiteral("/bb.db"), {}));
        {
            Archive a(QStringLiteral("e2e-fill"));
            QVERIFY(a.open(dir + QStringLiteral("/bb.db")));
            const Calibration old = test::registerCalibration(QStringLiteral("Y-100"), QStringLiteral("A-1"),
                                                              QDate::currentDate().addYears(-1), 6);
            QVERIFY(a.addCalibration(old, CalibrationSettings().certificatePattern).id != 0);
        }
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(dir));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.setPortLister([] { return QList<PortEntry>{}; });
        w.show();
        QCOMPARE(w.overdueShown(), 1);
        auto *button = child<QPushButton>(w, "calibrationButton");
        QVERIFY(!button->isEnabled());

        QStringList problems;
        int windows = 0;
        test::ModalDriver driver([&](QWidget *d) {
            if (auto *box = qobject_cast<QMessageBox *>(d)) {
                test::press(box, QStringLiteral("确定"));
            } else if (auto *cal = qobject_cast<CalibrationWindow *>(d)) {
                ++windows;
                calibrate(*cal, w, &problems);
            } else {
                problems << QStringLiteral("unexpected %1").arg(d->objectName());
                d->close();
            }
        });
        w.connectClicked();
        QTRY_VERIFY_WITH_TIMEOUT(w.deviceLink().state().rangeScale > 0, 10000);
        QVERIFY(button->isEnabled());
        button->click();
        QCOMPARE(windows, 1);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QCOMPARE(child<QPushButton>(w, "overdueBadge")->text(), QStringLiteral("0"));
        QCOMPARE(parts.archive.archive().listCalibrations().size(), 2);
    }
};

QTEST_MAIN(TstCalibrationToolbar)
#include "tst_calibration_toolbar.moc"
