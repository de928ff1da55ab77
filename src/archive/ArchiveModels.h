#pragma once

#include "archive/Archive.h"

#include <QAbstractTableModel>

namespace yltx {

// The download list (the list statement's rows): 下载时间 and 记录数.
// DisplayRole gives the grid's text, EditRole the typed value.
class DownloadListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ColXzsj,
        ColSl,
        ColumnCount
    };

    explicit DownloadListModel(QObject *parent = nullptr);

    // Runs the list statement again; the model is reset.
    bool reload(const Archive &archive, QString *error = nullptr);
    void clear();

    const QList<DownloadRow> &rows() const { return m_rows; }
    int rowOfId(qint64 id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QString displayTime(const QDateTime &xzsj);

private:
    QList<DownloadRow> m_rows;
};

// The readings of one download (the detail statement's rows), in the record
// grid's six columns. Closed (no rows) while no download is current.
class RecordTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ColRq,
        ColYl,
        ColDw,
        ColDxh,
        ColDw1,
        ColWd,
        ColumnCount
    };
    // The record grid's column widths in pixels (also the exported widths).
    static constexpr int kColumnWidths[ColumnCount] = {150, 100, 70, 100, 70, 80};

    explicit RecordTableModel(QObject *parent = nullptr);

    bool load(const Archive &archive, qint64 fid, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_open; }
    qint64 fid() const { return m_fid; }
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

    static QString displayTime(const QDateTime &rq);
    static QString displayNumber(double v);

private:
    QList<Reading> m_rows;
    qint64 m_fid = 0;
    bool m_open = false;
};

} // namespace yltx
