#pragma once
// The main window's 仪表 panel: a row per gauge of the list with its port,
// model, range, battery and state, and the commands that change the list.

#include <QFrame>

class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace yltx {

class GaugeBench;

// Shows the gauges of a GaugeBench as the bench tells them (its states in
// GaugeBench::stateText's words, the reason as the row's tip) and follows its
// signals. The commands only ask: adding, removing, moving and finding are
// the window's, which changes the list through AppSettings and then calls
// reload(). The first row is the configuration's own port (串口号).
class GaugePanel : public QFrame
{
    Q_OBJECT
public:
    enum Column
    {
        ColPort,
        ColState, // beside the port: in sight however narrow the list
        ColModel,
        ColRange,
        ColBattery,
        ColumnCount
    };

    explicit GaugePanel(GaugeBench &bench, QWidget *parent = nullptr);

    // The rows anew from the bench (its gauges were set again); the
    // selection stays on the same place where there still is one.
    void reload();
    // One gauge's row from what its link and the bench know now.
    void refreshRow(qsizetype gauge);

    // The gauge the single-gauge windows work on (the first by default).
    qsizetype selected() const { return m_selected; }
    void setSelected(qsizetype gauge);

    // Off while a download or a connection attempt runs.
    void setCommandsEnabled(bool enabled);

    QTableWidget *table() const { return m_table; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *removeButton() const { return m_remove; }
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }
    QPushButton *findButton() const { return m_find; }

    // A row's texts, as shown (for the window's summary and the tests).
    QString cellText(qsizetype gauge, Column column) const;

Q_SIGNALS:
    void selectionChanged(qsizetype gauge);
    void addRequested();
    void removeRequested(qsizetype gauge);
    void moveRequested(qsizetype from, qsizetype to);
    void findRequested();

private:
    void updateButtons();
    void setCell(int row, Column column, const QString &text, const QString &tip = {});

    GaugeBench &m_bench;
    qsizetype m_selected = 0;
    bool m_enabled = true;
    bool m_filling = false;
    QLabel *m_title = nullptr;
    QTableWidget *m_table = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    QPushButton *m_find = nullptr;
};

} // namespace yltx
