#pragma once
// The archive's rows as Qt models: the download list and a download's record grid.

#include "archive/Archive.h"

#include <QAbstractTableModel>

namespace yltx {

// The download list: every download with its details, one row each; the
// list statement's two columns first (下载时间 to the second, 记录数), then
// 仪表型号, 量程, 时间范围, 位置/标签, 备注. A filter narrows it; sort()
// orders it by any column (until then it is newest first). DisplayRole gives
// the grid's text, EditRole the typed value.
class DownloadListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ColDownloadedAt,
        ColReadingCount,
        ColModel,
        ColRange,
        ColSpan,
        ColSite,
        ColNote,
        ColumnCount
    };

    explicit DownloadListModel(QObject *parent = nullptr);

    // Reads the downloads the filter lets through again; the model is reset
    // and keeps its order.
    bool reload(const Archive &archive, QString *error = nullptr);
    void clear();
    void setFilter(const DownloadFilter &filter) { m_filter = filter; }
    const DownloadFilter &filter() const { return m_filter; }

    const QList<DownloadDetails> &rows() const { return m_rows; }
    int rowOfId(qint64 id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Orders the rows by a column (ties newest first); a column of -1 gives
    // the list statement's order back.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }

    // The time as yltx-cli list prints it (to the minute, "14-30"), the
    // form scripts read.
    static QString displayTime(const QDateTime &downloadedAt);
    // The time as the list shows it, to the second.
    static QString listTime(const QDateTime &downloadedAt);

private:
    void applySort();

    QList<DownloadDetails> m_rows;
    DownloadFilter m_filter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// The readings of one download (the detail statement's rows), in the record
// grid's six columns; the times to the second, or to the millisecond in a
// download whose readings have fractions of a second. Closed (no rows) while no download is current.
class RecordTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ColTime,
        ColPressure,
        ColUnit,
        ColSignal,
        ColSignalUnit,
        ColTemperature,
        ColumnCount
    };
    // The record grid's column widths in pixels (also the exported widths).
    static constexpr int kColumnWidths[ColumnCount] = {150, 100, 70, 100, 70, 80};

    explicit RecordTableModel(QObject *parent = nullptr);

    bool load(const Archive &archive, qint64 downloadId, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_open; }
    qint64 downloadId() const { return m_downloadId; }
    // Adds one stored reading at the end (a reading that arrived during a download).
    void append(const Reading &r);

    const QList<Reading> &rows() const { return m_rows; }
    // The columns an export of this download writes, in order: time, pressure,
    // unit; the signal and its unit when the download carries signals (a
    // signal-capable gauge's); the temperature when it carries temperatures.
    QList<int> exportColumns() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Whether the download's times carry fractions of a second (a live
    // recording's, several readings a second): then every time is shown with
    // its milliseconds; a download without keeps the form to the second.
    bool showsMilliseconds() const { return m_milliseconds; }
    static bool hasMilliseconds(const QList<Reading> &rows);

    static QString displayTime(const QDateTime &time, bool milliseconds = false);
    static QString displayNumber(double v);

private:
    QList<Reading> m_rows;
    bool m_milliseconds = false;
    qint64 m_downloadId = 0;
    bool m_open = false;
};

} // namespace yltx
