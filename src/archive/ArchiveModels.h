#pragma once
// The archive's rows as Qt models: the download list and a download's record grid.

#include "archive/Archive.h"

#include <QAbstractTableModel>

#include <optional>
#include <utility>

namespace yltx {

// The download list: every download with its details, one row each; the
// list statement's two columns first (下载时间 to the second, 记录数), then
// 仪表型号, 量程, 时间范围, 位置/标签, 备注. A filter narrows it; sort()
// orders it by any column (until then newest first by download time, as
// Archive::listDetails gives it). DisplayRole gives the grid's text, EditRole
// the typed value.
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

    // The time as the list shows it and yltx-cli list prints it, to the
    // second ("2026-12-16 23:33:05"): two downloads a minute apart differ.
    static QString listTime(const QDateTime &downloadedAt);

private:
    void applySort();

    QList<DownloadDetails> m_rows;
    DownloadFilter m_filter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// The readings of one download (the detail statement's rows), in the record
// grid's six columns, and the download's gauge model as a seventh for files
// (the grid never shows it); the times to the second, or to the millisecond
// in a download whose readings have fractions of a second. Closed (no rows)
// while no download is current.
//
// EditRole gives the typed value: a signal or a temperature the archive keeps
// as a plain decimal text ("4.0000") is a number, with the decimals of its
// text under kNumberDecimalsRole, so that an export shows the digits stored.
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
        ColModel,
        ColumnCount
    };
    // The record grid's column widths in pixels (also the exported widths).
    static constexpr int kColumnWidths[ColumnCount] = {150, 100, 70, 100, 70, 80, 80};

    explicit RecordTableModel(QObject *parent = nullptr);

    bool load(const Archive &archive, qint64 downloadId, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_open; }
    qint64 downloadId() const { return m_downloadId; }
    // Adds one stored reading at the end (a reading that arrived during a download).
    void append(const Reading &r);

    const QList<Reading> &rows() const { return m_rows; }
    // The gauge model the download came from (empty when the archive does not know it).
    const QString &gaugeModel() const { return m_gaugeModel; }
    // The columns the record grid shows for this download, in order: time,
    // pressure, unit; the signal and its unit when the download carries
    // signals (a signal-capable gauge's); the temperature when it carries
    // temperatures. The same whatever gauge is connected.
    QList<int> shownColumns() const;
    // The columns an export of this download writes: the shown ones, then the
    // gauge model when it is known (so that an import of the file knows it).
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
    // A plain decimal text ("4.0000", "-12", "25.0") as its value and the
    // number of its decimals, when that many decimals give the text back
    // digit for digit; nothing for any other text (an exponent, a word, a
    // unit after the digits, leading zeros, more digits than a double keeps).
    static std::optional<std::pair<double, int>> storedNumber(const QString &text);

private:
    // What the reading adds to the columns the download carries.
    void noteCarried(const Reading &r);

    QList<Reading> m_rows;
    QString m_gaugeModel;
    bool m_signals = false;      // some reading has a signal or its unit
    bool m_temperatures = false; // some reading has a temperature
    bool m_milliseconds = false;
    qint64 m_downloadId = 0;
    bool m_open = false;
};

} // namespace yltx
