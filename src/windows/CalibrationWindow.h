#pragma once
// The calibration window (检定/校准): a gauge under test checked against the
// connected gauge as the standard, point by point, as found and as left;
// the result stored in the archive and its record and certificate made.

#include "archive/ArchiveCalibrations.h"
#include "calibration/Calibration.h"
#include "live/LiveLogger.h"
#include "report/CalibrationReport.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QStackedWidget;

namespace yltx {

class AppDialogs;
class AppSettings;
class CalibrationResultPage;
class CalibrationRunPage;
class CalibrationSetupPage;
class CurrentArchive;
class DeviceLink;
struct DeviceState;

// Another gauge the program has connected, offered as the source of the
// tested gauge's readings when the gauge under test is that gauge: how it is
// named to the user (its port and model) and its link.
struct TestedGaugeSource
{
    QString label;
    DeviceLink *link = nullptr;
};

// Three pages: the setup (CalibrationSetupPage), the run
// (CalibrationRunPage) and the result (CalibrationResultPage). The window
// holds the run as the calibration core keeps it — a RunSequencer per run,
// the standard's StabilityMonitor (and one for a transmitter's current read
// on the standard's signal channel) — and judges nothing itself: the table,
// the verdict and the documents are the core's and the report's.
//
// The standard's live readings come on the program's one reading schedule
// (a LiveLogger on the link, running while the run page is shown); a point
// is recorded only while the standard is stable, with the stable window's
// mean, spread and count, and the monitor starts afresh after each record,
// so that no two points share a window. The accuracy entered for the
// standard is kept in the archive by its model and serial number and filled
// in the next time.
//
// Where the gauge under test is itself one of the program's gauges on
// another port, the run page may take its readings from it: that gauge is
// read on a reading schedule of its own while the run page is shown, each
// reading converted into the tested gauge's unit fills the entry, and a
// point is recorded only with a reading taken since the last point and
// since the gauge last failed to answer.
class CalibrationWindow : public QDialog
{
    Q_OBJECT
public:
    CalibrationWindow(AppSettings &settings, CurrentArchive &archive, AppDialogs &dialogs, DeviceLink &link,
                      QWidget *parent = nullptr);
    ~CalibrationWindow() override;

    // The calibration as it stands: the setup's inputs and the runs so far.
    const Calibration &calibration() const { return m_calibration; }
    // What the archive stored (none until 保存到数据库).
    const std::optional<StoredCalibration> &stored() const { return m_stored; }
    // The standard's stability over its last readings.
    const StabilityMonitor &stability() const { return m_monitor; }
    // The run being recorded (AsLeft after 调整后再检).
    RunKind runKind() const { return m_kind; }
    // The reading schedule (exists while the run page is shown).
    live::LiveLogger *logger() const { return m_logger.get(); }
    // How the schedule is set up when it starts (tests shorten its waits).
    void setLoggerSetup(std::function<void(live::LiveLogger &)> setup) { m_loggerSetup = std::move(setup); }

    // The other gauges connected, which may be the gauge under test (the
    // standard's own link is left out). A source chosen that is no longer
    // given falls back to manual entry.
    void setTestedGaugeSources(const QList<TestedGaugeSource> &sources);
    // The schedule reading the chosen gauge under test (none: typed).
    live::LiveLogger *testedLogger() const { return m_testedLogger.get(); }

    // Writes a document of the calibration as a PDF file (a certificate
    // only once stored). False with *error when it cannot be.
    bool writeDocument(CalibrationDocument document, const QString &path, QString *error) const;

    CalibrationSetupPage *setupPage() const { return m_setup; }
    CalibrationRunPage *runPage() const { return m_run; }
    CalibrationResultPage *resultPage() const { return m_result; }

    void done(int result) override;

Q_SIGNALS:
    // A calibration was stored in the archive (the main window's count of
    // gauges overdue may change).
    void calibrationStored(qint64 id);

private:
    void identifyStandard();
    // A gauge's range as its identify and range replies gave it, in the unit
    // its display shows (MPa for a large range); nullopt when it gave none.
    static std::optional<PressureRange> shownRange(const DeviceState &s);
    void lookUpStandardAccuracy(const QString &serial);
    void startClicked();
    void beginRun(RunKind kind);
    void recordClicked();
    void repeatClicked(const RunStep &step);
    void adjustClicked();
    void finishClicked();
    void backToSetup();
    void backToRun();
    void storeClicked();
    void documentClicked(CalibrationDocument document, bool print);
    void printDocument(const CalibrationReport &report);

    RunSequencer &sequencer() { return m_kind == RunKind::AsLeft ? *m_asLeft : *m_asFound; }
    // The calibration's runs from the sequencers; the page shows them.
    void refreshRun();
    // The current run has a verdict (complete, or failed already).
    bool runHasVerdict() const;

    // The reading schedule, and what the window does with its readings.
    void startSchedule();
    void stopSchedule();
    void takeReading(const live::StampedReading &r);
    void readingLost(const QString &why);
    std::optional<double> signalReading(const live::StampedReading &r) const;

    // The gauge under test read from one of the program's gauges
    // (CalibrationWindowTested.cpp).
    void chooseReadingSource(int index);
    // Chosen where the gauge under test is described: its model and range offered there too.
    void sourceChosenInSetup(int index);
    void startTestedSchedule();
    void stopTestedSchedule();
    void takeTestedReading(const live::StampedReading &r);
    void testedReadingLost(const QString &why);
    // The reading to record for the chosen gauge; empty with *problem when
    // there is no fresh one.
    std::optional<double> testedReading(QString *problem) const;

    AppSettings &m_settings;
    CurrentArchive &m_archive;
    AppDialogs &m_dialogs;
    DeviceLink &m_link;

    QStackedWidget *m_pages = nullptr;
    CalibrationSetupPage *m_setup = nullptr;
    CalibrationRunPage *m_run = nullptr;
    CalibrationResultPage *m_result = nullptr;

    Calibration m_calibration;
    std::unique_ptr<RunSequencer> m_asFound;
    std::unique_ptr<RunSequencer> m_asLeft;
    RunKind m_kind = RunKind::AsFound;
    bool m_signalReading = false; // a transmitter's current from the standard's signal channel
    StabilityMonitor m_monitor;
    StabilityMonitor m_signalMonitor; // the current over the same window
    QElapsedTimer m_clock;
    std::optional<StoredCalibration> m_stored;

    std::unique_ptr<live::LiveLogger> m_logger;
    std::function<void(live::LiveLogger &)> m_loggerSetup;

    struct Source
    {
        QString label;
        QPointer<DeviceLink> link;
    };
    QList<Source> m_sources;
    int m_testedSource = -1; // -1: typed
    std::unique_ptr<live::LiveLogger> m_testedLogger;
    std::optional<double> m_testedValue; // the last fresh reading, in the tested gauge's unit
};

} // namespace yltx
