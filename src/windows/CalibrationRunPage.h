#pragma once
// The calibration window's run page: the current point's target in large
// figures, the standard's live reading with its stability light, the
// entries of the tested gauge's reading, and the table of points filling as
// the run goes.

#include "calibration/Calibration.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace yltx {

class CalibrationPointsModel;

// Shows and asks; the run itself (the sequencer, the stability monitor, the
// records) is the window's. Enter presses 记录 (the page's default button
// while it is shown).
class CalibrationRunPage : public QWidget
{
    Q_OBJECT
public:
    explicit CalibrationRunPage(QWidget *parent = nullptr);

    // A run of `kind` begins: the entries the gauge's kind needs (before
    // and after tapping, one reading, or a transmitter's current, read from
    // the standard's signal channel when signalReading) and nothing typed.
    void begin(const Calibration &calibration, RunKind kind, bool signalReading);
    // Where the run stands: the target of `current` (none: the run is
    // complete), the table of `calibration`'s run `kind`, and its verdict.
    void showProgress(const Calibration &calibration, RunKind kind, std::optional<RunStep> current);
    // The standard's reading and its stability over the rule's window
    // (unit: the standard's).
    void showStandard(const QString &reading, const StableWindow &window, const StabilityRule &rule, int unit);
    // The standard gives no reading (why); its light goes out.
    void showStandardAway(const QString &why);
    // A transmitter's current as the standard's signal channel gives it, and
    // the pressure it stands for (unit: the tested gauge's).
    void showSignal(const QString &milliamps, double pressure, int unit);
    void showMessage(const QString &text, bool alarm);

    // Where the tested gauge's reading comes from: 手动输入 or one of the
    // gauges named (their labels, in order). Pointer gauges are read by eye:
    // only manual entry is offered for them.
    void setReadingSources(const QStringList &labels);
    // The source chosen: -1 typed, else the index of the gauge.
    int readingSource() const;
    // Shows a choice made elsewhere (readingSourceChosen is not told).
    void chooseReadingSource(int index);
    // A reading of the chosen gauge, in the tested gauge's unit with
    // `decimals` decimals, fills the (then read-only) entry.
    void showTestedReading(double value, int decimals, const QString &from);
    // The chosen gauge gives no reading (why): the entry is emptied.
    void showTestedAway(const QString &why);
    // The reading entry filled from the chosen gauge (read-only), or typed.
    void setReadingFromGauge(bool on);

    QLineEdit *readingEdit() const { return m_reading; }
    QLineEdit *afterTapEdit() const { return m_afterTap; }
    void clearEntries();
    // Puts the cursor into the reading entry (or the one after tapping).
    void focusEntry(bool afterTap = false);
    // The step of the row selected in the table (none selected: nullopt).
    std::optional<RunStep> selectedStep() const;
    // Which of 调整后再检 and 完成 may be pressed.
    void setEndButtons(bool adjust, bool finish);
    // The page's default button: Enter records while the page is shown.
    void makeRecordDefault(bool on);

    CalibrationPointsModel &points() const { return *m_points; }
    QTableView *table() const { return m_table; }

Q_SIGNALS:
    void recordRequested();
    void repeatRequested(const yltx::RunStep &step);
    void adjustRequested();
    void finishRequested();
    void backRequested();
    // Another source of the reading was chosen (-1: typed).
    void readingSourceChosen(int index);

private:
    QWidget *buildTarget();
    QWidget *buildStandard();
    QWidget *buildEntries();
    void refillSources();
    void showReadingCaption(bool fromGauge);

    CalibrationPointsModel *m_points = nullptr;
    QLabel *m_runTitle = nullptr;
    QLabel *m_target = nullptr;
    QLabel *m_step = nullptr;
    QLabel *m_standard = nullptr;
    QLabel *m_light = nullptr;
    QLabel *m_stability = nullptr;
    QLabel *m_readingCaption = nullptr;
    QLineEdit *m_reading = nullptr;
    QLabel *m_afterTapCaption = nullptr;
    QLineEdit *m_afterTap = nullptr;
    QLabel *m_readingPressure = nullptr;
    QComboBox *m_source = nullptr;
    QLabel *m_testedState = nullptr;
    bool m_tapped = false;
    bool m_transmitter = false;
    bool m_signalReading = false;
    QString m_unit;
    QStringList m_sourceLabels;
    QPushButton *m_record = nullptr;
    QPushButton *m_repeat = nullptr;
    QLabel *m_message = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_verdict = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_adjust = nullptr;
    QPushButton *m_finish = nullptr;
};

} // namespace yltx
