// The main window's count of gauges overdue: read from the archive at the
// first show, opening the instrument register filtered to the overdue
// gauges when clicked, and following calibrations another program stores.
// A real archive file, the window on the offscreen platform.
#include "../archive/calibrationsamples.h"
#include "../ui/appparts.h"
#include "../windowtest.h"

#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "config/CalibrationPresets.h"
#include "ui/AppIcons.h"
#include "windows/CalibrationWindowNames.h"
#include "windows/InstrumentRegisterWindow.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;
using Names = yltx::CalibrationWindowNames;

class TstOverdueCount : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    int m_n = 0;

    // A program folder whose archive holds these calibrations (model, serial,
    // the day calibrated and the interval in months).
    struct Calibrated
    {
        QString model;
        QString serial;
        QDate day;
        int months;
    };
    QString programDir(const QList<Calibrated> &calibrations)
    {
        const QString dir = m_root.filePath(QStringLiteral("prog%1").arg(++m_n));
        QDir().mkpath(dir);
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return {};
        ini.write("[系统]\n串口号=1\n数据库=bb.db\n");
        ini.close();
        if (!test::makeArchive(dir + QStringLiteral("/bb.db"), {}))
            return {};
        Archive a(QStringLiteral("overdue-fill"));
        if (!a.open(dir + QStringLiteral("/bb.db")))
            return {};
        for (const Calibrated &c : calibrations) {
            QString error;
            if (!store(a, c, &error)) {
                qWarning() << error;
                return {};
            }
        }
        return dir;
    }
    static bool store(Archive &a, const Calibrated &c, QString *error)
    {
        return a.addCalibration(test::registerCalibration(c.model, c.serial, c.day, c.months),
                                CalibrationSettings().certificatePattern, error)
                   .id != 0;
    }
    template <typename T> static T *child(QWidget &w, const char *name)
    {
        return w.findChild<T *>(QLatin1String(name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("HOME", m_root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("home/.config")).toUtf8());
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("home/Desktop"))));
    }

    // Two gauges overdue among four: one calibrated long ago and again
    // lately is not (its last calibration counts), nor one due months ahead.
    void countAndRegister()
    {
        const QDate today = QDate::currentDate();
        const QString dir = programDir({{"Y-100", "A-1", today.addMonths(-8), 6},   // due two months ago
                                        {"Y-100", "B-2", today.addYears(-1), 3},    // long overdue
                                        {"Y-60", "C-3", today.addMonths(-14), 6},   // overdue once ...
                                        {"Y-60", "C-3", today.addDays(-10), 6},     // ... calibrated again since
                                        {"Y-150", "D-4", today.addMonths(-2), 6}}); // due in four months
        QVERIFY(!dir.isEmpty());
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(dir));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        auto *badge = child<QPushButton>(w, "overdueBadge");
        QVERIFY(badge && badge->isVisible());
        QCOMPARE(w.overdueShown(), 2);
        QCOMPARE(badge->text(), QStringLiteral("2"));
        QCOMPARE(badge->toolTip(), QStringLiteral("检定有效期已过的仪表：2 台。点击打开仪表台账"));
        // On the calibration button's corner, which waits for a gauge.
        auto *calibrate = child<QPushButton>(w, "calibrationButton");
        QVERIFY(calibrate && !calibrate->isEnabled());
        QCOMPARE(calibrate->text(), QStringLiteral("检定/校准"));
        QCOMPARE(badge->geometry().right(), calibrate->geometry().right());
        QVERIFY(badge->geometry().intersects(calibrate->geometry()));

        // Clicked: the register, showing the overdue gauges only.
        QStringList serials;
        InstrumentRegisterWindow::Show shown = InstrumentRegisterWindow::Show::All;
        test::ModalDriver driver([&](QWidget *d) {
            auto *reg = qobject_cast<InstrumentRegisterWindow *>(d);
            if (!reg) {
                d->close();
                return;
            }
            shown = reg->show();
            for (int r = 0; r < reg->model().rowCount(); ++r)
                serials << reg->model().index(r, InstrumentRegisterModel::ColSerial).data().toString();
            reg->close();
        });
        badge->click();
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(shown, InstrumentRegisterWindow::Show::Overdue);
        serials.sort();
        QCOMPARE(serials, QStringList({"A-1", "B-2"}));
    }

    // Another program stores calibrations: the count follows, one gauge
    // more overdue, then one less once it is calibrated again.
    void followsChangesElsewhere()
    {
        const QDate today = QDate::currentDate();
        const QString dir = programDir({{"Y-100", "A-1", today.addMonths(-8), 6}});
        QVERIFY(!dir.isEmpty());
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(dir));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        QCOMPARE(w.overdueShown(), 1);
        Archive other(QStringLiteral("overdue-other"));
        QVERIFY(other.open(dir + QStringLiteral("/bb.db")));
        QString error;
        QVERIFY2(store(other, {"Y-100", "E-5", today.addYears(-2), 12}, &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>(w, "overdueBadge")->text(), QStringLiteral("2"), 10000);
        QVERIFY2(store(other, {"Y-100", "A-1", today, 6}, &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>(w, "overdueBadge")->text(), QStringLiteral("1"), 10000);
    }
};

QTEST_MAIN(TstOverdueCount)
#include "tst_overduecount.moc"
