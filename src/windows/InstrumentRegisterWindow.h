#pragma once
// The instrument register (仪表台账): every gauge ever calibrated with its
// last verdict and due date, filtered to those due within some days or
// overdue, and its export to a spreadsheet.

#include "archive/InstrumentRegisterModel.h"

#include <QDialog>

class QComboBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace yltx {

class AppDialogs;
class CurrentArchive;

// The register is the archive's (Archive::instrumentRegister through
// InstrumentRegisterModel); the window chooses the filter and shows it,
// overdue gauges in red. The export writes the register the filter shows,
// through the program's export path (GridExport), .xlsx offered first.
class InstrumentRegisterWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Show
    {
        All,
        DueWithin, // due from today to today + the days, not yet overdue
        Overdue
    };
    static constexpr int kDefaultDays = 30;

    InstrumentRegisterWindow(CurrentArchive &archive, AppDialogs &dialogs, QWidget *parent = nullptr);

    // Chooses what is shown and reads the register again.
    void setShow(Show show, int days = kDefaultDays);
    Show show() const;
    // Reads the register again with the filter chosen (the day: the computer's).
    void reload();
    InstrumentRegisterModel &model() { return m_model; }

private:
    void updateCount();
    void exportClicked();

    CurrentArchive &m_archive;
    AppDialogs &m_dialogs;
    InstrumentRegisterModel m_model;
    QComboBox *m_show = nullptr;
    QSpinBox *m_days = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_export = nullptr;
    QFileDialog *m_exportDialog = nullptr;
};

} // namespace yltx
