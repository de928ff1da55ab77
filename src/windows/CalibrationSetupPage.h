#pragma once
// The calibration window's first page: the gauge under test, the standard
// (the connected gauge) and the procedure, with the warning when the
// standard is not good enough for the gauge.

#include "calibration/Calibration.h"
#include "config/CalibrationPresets.h"

#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace yltx {

class AccuracyClassInputs;
class IniFile;

// Reads what the user entered into a calibration without runs (the gauges,
// the procedure, the stability rule, the conditions, who and the interval);
// every check is the calibration's own (validate of each part). It shows the
// standard's adequacy (checkStandardAdequacy) whenever the inputs make a
// calibration, and asks nothing.
class CalibrationSetupPage : public QWidget
{
    Q_OBJECT
public:
    // ini: where the accuracy-class presets are kept; settings: the
    // defaults of the interval and the stability rule.
    CalibrationSetupPage(IniFile &ini, const CalibrationSettings &settings, QWidget *parent = nullptr);

    // The standard as the link identified it. rangeKnown false: the gauge
    // gave no range (a calibration cannot start). signalCurrent: the
    // standard reads a current on its signal channel (a transmitter's).
    void setStandard(const QString &model, const PressureRange &range, bool rangeKnown, bool signalCurrent);
    void setStandardSerial(const QString &serial);
    QString standardSerial() const;
    // The accuracy kept for the standard (filled in; the user may change it).
    void setStandardAccuracy(const StandardAccuracy &accuracy);

    // The calibration the inputs make, without runs; nullopt with *problem
    // (the first thing to change, and how) when they make none.
    std::optional<Calibration> inputs(QString *problem) const;
    // The adequacy warning shown (empty when the standard is adequate or the
    // inputs make no calibration).
    QString adequacyWarning() const { return m_warning; }
    void showMessage(const QString &text, bool alarm);

    AccuracyClassInputs &accuracyInputs() const { return *m_class; }

    // The other gauges connected (their labels) the gauge under test may
    // be, its readings then taken from it; chooseReadingSource shows a
    // choice made elsewhere (-1: 手动输入) without telling readingSourceChosen.
    void setReadingSources(const QStringList &labels);
    void chooseReadingSource(int index);
    // One of them chosen: its model and range offered into the gauge under
    // test's fields (a pointer gauge becomes a digital one; the serial
    // number is left to type).
    void offerGauge(const QString &model, const std::optional<PressureRange> &range);

Q_SIGNALS:
    void startRequested();
    // The standard's serial number was edited (its kept accuracy may be looked up).
    void standardSerialEdited(const QString &serial);
    // The user chose where the tested gauge's readings come from (-1: typed).
    void readingSourceChosen(int index);

private:
    QGroupBox *buildGauge();
    QGroupBox *buildStandard();
    QGroupBox *buildProcedure(const CalibrationSettings &settings);
    void kindChanged();
    void rangeChanged();
    void fillEvenPoints();
    void updateAdequacy();
    std::optional<GaugeUnderTest> gaugeInputs(QString *problem) const;
    std::optional<StandardAccuracy> standardAccuracyInputs(QString *problem) const;
    std::optional<Procedure> procedureInputs(const PressureRange &range, bool tapped, QString *problem) const;
    bool conditionInputs(Calibration *c, QString *problem) const;

    IniFile &m_ini;
    double m_stableChangePercent = 0.05;
    QString m_standardModel;
    PressureRange m_standardRange;
    bool m_standardRangeKnown = false;
    bool m_signalCurrent = false;
    QString m_evenPointsText; // the points last filled in evenly
    QString m_warning;

    QComboBox *m_source = nullptr;
    QComboBox *m_kind = nullptr;
    QLineEdit *m_maker = nullptr;
    QLineEdit *m_model = nullptr;
    QLineEdit *m_serial = nullptr;
    QLineEdit *m_low = nullptr;
    QLineEdit *m_high = nullptr;
    QComboBox *m_unit = nullptr;
    QLineEdit *m_resolution = nullptr;
    AccuracyClassInputs *m_class = nullptr;

    QLabel *m_standardModelLabel = nullptr;
    QLabel *m_standardRangeLabel = nullptr;
    QLineEdit *m_standardSerial = nullptr;
    QComboBox *m_accuracyKind = nullptr;
    QLineEdit *m_accuracy = nullptr;
    QComboBox *m_accuracyUnit = nullptr;
    QLabel *m_signalNote = nullptr;

    QLineEdit *m_points = nullptr;
    QSpinBox *m_pointCount = nullptr;
    QSpinBox *m_cycles = nullptr;
    QCheckBox *m_tapped = nullptr;
    QLineEdit *m_stableChange = nullptr;
    QLabel *m_stableUnit = nullptr;
    QSpinBox *m_stableSeconds = nullptr;
    QLineEdit *m_temperature = nullptr;
    QLineEdit *m_humidity = nullptr;
    QLineEdit *m_operator = nullptr;
    QSpinBox *m_dueMonths = nullptr;

    QLabel *m_adequacy = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_start = nullptr;
};

} // namespace yltx
