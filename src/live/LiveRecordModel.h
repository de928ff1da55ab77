#pragma once
// The real-time window's in-memory list of live records.

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QString>

namespace yltx::live {

// One live record: what the window showed at one read.
struct LiveRecord
{
    qint32 number = 0;  // sequence number, from 1
    QString unit;       // pressure unit, "kPa" or "MPa"
    QString pressure;   // pressure as shown
    QString signal;     // signal as shown
    QString signalUnit; // signal unit as shown
    QDateTime time;     // the computer's time of the reading
};

// The in-memory list `rm` of the real-time window: closed and empty until
// recording is switched on; closing discards every record. Columns are the
// fields in their order (number, unit, pressure, signal, signalUnit, time) with the grid's titles;
// the grid arranges them for display. The pressure's title names the unit of
// the records; its EditRole value is the number (what an export writes),
// its DisplayRole value the text as shown.
class LiveRecordModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        kNumber = 0,
        kUnit,
        kPressure,
        kSignal,
        kSignalUnit,
        kTime,
        kColumnCount
    };

    // Field sizes in bytes of the system's code page, where a Chinese
    // character takes two; a longer text is cut to fit.
    static constexpr int kUnitSize = 10;
    static constexpr int kPressureSize = 20;
    static constexpr int kSignalSize = 20;
    static constexpr int kSignalUnitSize = 10;

    explicit LiveRecordModel(QObject *parent = nullptr);

    // The decimal separator of the pressure texts (the window's).
    void setDecimalPoint(QChar point) { m_decimalPoint = point; }
    bool isOpen() const { return m_open; }
    // Opens an empty list (any records of an earlier opening are gone).
    void open();
    // Discards every record and closes the list.
    void close();
    // Appends a record at the end; false (and nothing appended) when closed.
    bool append(const LiveRecord &record);
    const QList<LiveRecord> &records() const { return m_records; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // text cut to at most maxBytes code-page bytes (non-ASCII characters count
    // two), never in the middle of a character.
    static QString fitField(const QString &text, int maxBytes);

private:
    bool m_open = false;
    QList<LiveRecord> m_records;
    QChar m_decimalPoint = QLatin1Char('.');
};

} // namespace yltx::live
