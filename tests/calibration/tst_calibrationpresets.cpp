// The accuracy-class presets and the calibration settings kept in the INI
// file: the built-in presets making the classes they name, the file's own
// presets once written, a bad line skipped, the defaults of the settings.
#include "calibration/AccuracyClass.h"
#include "calibration/CertificateNumber.h"
#include "config/CalibrationPresets.h"
#include "config/IniFile.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace yltx;

class TstCalibrationPresets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every built-in preset makes the class it names.
    void builtInPresets()
    {
        const QList<CalibrationPreset> presets = CalibrationPresets::builtIn();
        QCOMPARE(presets.size(), 19);
        const PressureRange range{0, 100, 7};
        for (const CalibrationPreset &p : presets) {
            QString error;
            const std::optional<AccuracyClass> c = AccuracyClass::fromPreset(p.family, p.name, p.values, &error);
            QVERIFY2(c, qPrintable(p.name + QLatin1Char(' ') + error));
            QCOMPARE(c->name(), p.name);
            std::optional<AccuracyClass> expected;
            if (p.family == QLatin1String("general"))
                expected = AccuracyClass::generalClass(p.name.toDouble());
            else if (p.family == QLatin1String("industrial"))
                expected = AccuracyClass::industrialClass(p.name.toDouble());
            else if (p.family == QLatin1String("grade"))
                expected = AccuracyClass::grade(p.name);
            else if (p.family == QLatin1String("zoned"))
                expected = AccuracyClass::zonedGrade(p.name);
            QVERIFY2(expected, qPrintable(p.family));
            QCOMPARE(*c, *expected);
        }
        // Spot figures on 0-100 kPa: general 2.5 -> 2.5 kPa, 3A -> 0.25 kPa,
        // C -> 4 kPa in the first quarter and 3 in the middle.
        auto limit = [&](const char *family, const char *name, double at) {
            for (const CalibrationPreset &p : presets) {
                if (p.family == QLatin1String(family) && p.name == QLatin1String(name))
                    return AccuracyClass::fromPreset(p.family, p.name, p.values, nullptr)->permissibleError(at, range);
            }
            return -1.0;
        };
        QCOMPARE(limit("general", "2.5", 50), 2.5);
        QCOMPARE(limit("grade", "3A", 50), 0.25);
        QCOMPARE(limit("zoned", "C", 10), 4.0);
        QCOMPARE(limit("zoned", "C", 50), 3.0);
    }

    // The presets kept in the INI file: the built-in ones when it has none,
    // its own once written, a bad line skipped, a preset replaced by family
    // and name.
    void presetsInIni()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        IniFile ini(dir.filePath(QStringLiteral("sysfile.ini")));
        QCOMPARE(CalibrationPresets::read(ini), CalibrationPresets::builtIn());

        QList<CalibrationPreset> mine = CalibrationPresets::builtIn();
        // An industrial 1.6 and a general 1.6 are two presets.
        mine = CalibrationPresets::withPreset(mine, {QStringLiteral("1.6"), QStringLiteral("industrial"), {1.5}});
        QCOMPARE(mine.size(), 19);
        mine = CalibrationPresets::withPreset(mine, {QStringLiteral("泵站, 专用"), QStringLiteral("span"), {0.4}});
        mine = CalibrationPresets::withPreset(mine, {QStringLiteral("E"), QStringLiteral("zoned"), {6, 4.5, 6}});
        mine = CalibrationPresets::withoutPreset(mine, QStringLiteral("general"), QStringLiteral("4.0"));
        QCOMPARE(mine.size(), 20);
        QVERIFY(CalibrationPresets::write(ini, mine));
        const QList<CalibrationPreset> back = CalibrationPresets::read(ini);
        QCOMPARE(back, mine);
        const auto general16 = std::find_if(back.cbegin(), back.cend(), [](const CalibrationPreset &p) {
            return p.family == QLatin1String("general") && p.name == QLatin1String("1.6");
        });
        QVERIFY(general16 != back.cend());
        QCOMPARE(general16->values, QList<double>{1.6});
        QCOMPARE(ini.readString(QString::fromUtf8(CalibrationPresets::kSection), QStringLiteral("预设20"), {}),
                 QStringLiteral("E,zoned,6/4.5/6"));

        // Fewer presets written: the entries beyond are emptied.
        QVERIFY(CalibrationPresets::write(ini, mine.mid(0, 2)));
        QCOMPARE(CalibrationPresets::read(ini), mine.mid(0, 2));
        QVERIFY(ini.readString(QString::fromUtf8(CalibrationPresets::kSection), QStringLiteral("预设3"), {}).isEmpty());

        // Lines that do not read as a preset are skipped.
        const QString sec = QString::fromUtf8(CalibrationPresets::kSection);
        const char *lines[] = {"good,span,0.5", "no values,span,",    "zero,span,0",   "negative,span,-1",
                               ",span,1",       "four,zoned,1/2/3/4", "word,span,abc", "nofamily,,1"};
        QVERIFY(ini.writeInteger(sec, QStringLiteral("数量"), int(std::size(lines))));
        for (std::size_t i = 0; i < std::size(lines); ++i)
            QVERIFY(ini.writeString(sec, QStringLiteral("预设%1").arg(i + 1), QString::fromUtf8(lines[i])));
        const QList<CalibrationPreset> read = CalibrationPresets::read(ini);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first(), (CalibrationPreset{QStringLiteral("good"), QStringLiteral("span"), {0.5}}));

        // None left: the built-in ones again.
        QVERIFY(CalibrationPresets::write(ini, {}));
        QCOMPARE(CalibrationPresets::read(ini), CalibrationPresets::builtIn());
    }

    void settingsInIni()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        IniFile ini(dir.filePath(QStringLiteral("sysfile.ini")));
        const CalibrationSettings defaults = CalibrationSettings::read(ini);
        QCOMPARE(defaults.certificatePattern, QStringLiteral("YL-{yyyy}-{seq}"));
        QCOMPARE(defaults.dueMonths, 6);
        QCOMPARE(defaults.stableSeconds, 10);
        QCOMPARE(defaults.stableChangePercentOfSpan, 0.05);
        QVERIFY(CertificateNumber::validatePattern(defaults.certificatePattern).isEmpty());

        CalibrationSettings s;
        s.certificatePattern = QStringLiteral("JD{yy}-{seq:5}");
        s.dueMonths = 12;
        s.stableSeconds = 30;
        s.stableChangePercentOfSpan = 0.02;
        QVERIFY(s.write(ini));
        QCOMPARE(CalibrationSettings::read(ini), s);

        // A value that is not a number gives the default; the others stay.
        const QString sec = QString::fromUtf8(CalibrationSettings::kSection);
        QVERIFY(ini.writeString(sec, QString::fromUtf8(CalibrationSettings::kIntervalKey), QStringLiteral("half")));
        QVERIFY(ini.writeString(sec, QString::fromUtf8(CalibrationSettings::kStableChangeKey), QStringLiteral("-")));
        const CalibrationSettings back = CalibrationSettings::read(ini);
        QCOMPARE(back.dueMonths, 6);
        QCOMPARE(back.stableChangePercentOfSpan, 0.05);
        QCOMPARE(back.certificatePattern, s.certificatePattern);
        QCOMPARE(back.stableSeconds, 30);
    }
};

QTEST_GUILESS_MAIN(TstCalibrationPresets)
#include "tst_calibrationpresets.moc"
