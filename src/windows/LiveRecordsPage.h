#pragma once
// The real-time window's live record list (实时记录): the readings kept while
// 开启记录功能 is on, and their export.

#include "live/LiveRules.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QFileDialog;
class QMenu;
class QPushButton;
class QTableView;

namespace yltx {

class AppIcons;
class AppDialogs;

namespace live {
class LiveRecordModel;
} // namespace live

// The tab with the record grid, and the switch and export button the window
// places in its reading area. A reading shown while the list is open is
// appended, numbered from 1; switching the list off discards it. A click on
// a record tells its pressure text (recordChosen), whose conversions the
// window shows.
class LiveRecordsPage : public QWidget
{
    Q_OBJECT
public:
    LiveRecordsPage(AppDialogs &dialogs, AppIcons &icons, QWidget *parent);
    ~LiveRecordsPage() override;

    live::LiveRecordModel &records() const { return *m_records; }
    QCheckBox *recordSwitch() const { return m_recordSwitch; }
    QPushButton *exportButton() const { return m_exportButton; }

    // The signal columns, shown for a signal-capable gauge.
    void showSignalColumns(bool signal);
    // A reading as the window showed it, kept when the list is open.
    void add(const live::StampedReading &reading);

Q_SIGNALS:
    void recordChosen(const QString &pressureText);

private:
    void switchToggled(bool on);
    void gridClicked();
    void exportClicked();

    AppDialogs &m_dialogs;
    live::LiveRecordModel *m_records = nullptr;
    qint32 m_nextNumber = 1;
    QCheckBox *m_recordSwitch = nullptr;
    QPushButton *m_exportButton = nullptr;
    QTableView *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    QFileDialog *m_exportDialog = nullptr;
};

} // namespace yltx
