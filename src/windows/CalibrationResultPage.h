#pragma once
// The calibration window's result page: the verdict naming the criterion and
// point that failed, each run's table with its largest figures against their
// limits, the uncertainty budget of the reading selected, and the commands
// that store the calibration and make its documents.

#include "archive/ArchiveCalibrations.h"
#include "report/CalibrationReport.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace yltx {

class CalibrationPointsModel;

class CalibrationResultPage : public QWidget
{
    Q_OBJECT
public:
    explicit CalibrationResultPage(QWidget *parent = nullptr);

    // Shows the calibration's runs as judged (not stored yet).
    void showResult(const Calibration &calibration);
    // The calibration was stored: its certificate number and due date.
    void showStored(const StoredCalibration &stored);
    // Whether the archive takes a calibration (why not, when it does not).
    void setStorable(bool storable, const QString &why = {});
    void showMessage(const QString &text, bool alarm);

    // The table of a run (AsLeft: none without an as-left run).
    QTableView *table(RunKind kind) const;
    CalibrationPointsModel *points(RunKind kind) const;
    // The budget of the reading selected in a run's table.
    QTableWidget *uncertaintyTable() const { return m_uncertainty; }

Q_SIGNALS:
    void storeRequested();
    // A document as PDF (print false) or on a printer.
    void documentRequested(yltx::CalibrationDocument document, bool print);
    void backRequested();
    void closeRequested();

private:
    QWidget *buildRunTab(RunKind kind, CalibrationPointsModel *model, QTableView **table, QLabel **largest);
    void showLargest(const Calibration &calibration, RunKind kind, QLabel *label) const;
    void showBudget(RunKind kind, int row);

    Calibration m_calibration;
    bool m_stored = false;
    bool m_storable = true;
    QLabel *m_verdict = nullptr;
    QLabel *m_summary = nullptr;
    QTabWidget *m_runs = nullptr;
    CalibrationPointsModel *m_asFound = nullptr;
    CalibrationPointsModel *m_asLeft = nullptr;
    QTableView *m_asFoundTable = nullptr;
    QTableView *m_asLeftTable = nullptr;
    QLabel *m_asFoundLargest = nullptr;
    QLabel *m_asLeftLargest = nullptr;
    QWidget *m_asLeftTab = nullptr;
    QLabel *m_budgetTitle = nullptr;
    QTableWidget *m_uncertainty = nullptr;
    QLabel *m_storedAs = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_store = nullptr;
    QPushButton *m_recordPdf = nullptr;
    QPushButton *m_certificatePdf = nullptr;
    QPushButton *m_printRecord = nullptr;
    QPushButton *m_printCertificate = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace yltx
