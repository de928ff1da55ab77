#pragma once
// One gauge's tile in the several-gauges window: its port and model, its
// reading in its own unit and in the common one, a small trend, its state,
// the readings stored and its hold test's verdict.

#include "live/LiveRules.h"
#include "live/TrendBuffer.h"

#include <QGroupBox>
#include <QString>

class QLabel;

namespace yltx {

class TrendChart;

// What one gauge shows; it keeps the gauge's readings of this opening
// (its trend, in the gauge's own shown unit) and draws nothing it is not
// given. The window feeds it from that gauge's reading schedule.
class MultiLiveTile : public QGroupBox
{
    Q_OBJECT
public:
    // gauge: the gauge's place in the bench, from 0.
    MultiLiveTile(qsizetype gauge, QWidget *parent = nullptr);

    qsizetype gauge() const { return m_gauge; }
    void setGauge(const QString &port, const QString &model);
    // The gauge's state in the user's words; alarm: shown in red.
    void setState(const QString &text, bool alarm);
    // A reading taken: shown in its unit and in the common unit, put in the trend.
    void addReading(const live::StampedReading &reading);
    // The common unit (1..14) the reading is also shown in.
    void setCommonUnit(int unit);
    // The connection was lost before the next reading (the trend breaks there).
    void markGap() { m_trend.markGap(); }
    // Readings stored by the recording now running (negative: none runs).
    void setStored(qint64 stored);
    // The hold test's progress or verdict as rich text (empty: none), and
    // what more its tooltip tells.
    void setVerdict(const QString &html, const QString &more = {});

    const live::TrendBuffer &trend() const { return m_trend; }
    // The unit of the trend's values ("kPa", "MPa": the shown unit), empty before a reading.
    QString unit() const { return m_unit; }
    TrendChart *trendChart() const { return m_chart; }
    QString readingText() const;
    QString commonText() const;
    QString stateText() const;
    QString storedText() const;
    QString verdictText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void showCommon();
    void redrawTrend();

    qsizetype m_gauge = 0;
    QLabel *m_port = nullptr;
    QLabel *m_reading = nullptr;
    QLabel *m_common = nullptr;
    QLabel *m_state = nullptr;
    QLabel *m_stored = nullptr;
    QLabel *m_verdict = nullptr;
    TrendChart *m_chart = nullptr;
    live::TrendBuffer m_trend;
    QString m_unit;
    QString m_lastText; // the last reading's text as shown, in m_unit
    QChar m_decimalPoint = QLatin1Char('.');
    int m_commonUnit = 7;
};

} // namespace yltx
