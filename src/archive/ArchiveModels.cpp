#include "archive/ArchiveModels.h"

#include <cmath>

namespace yltx {

DownloadListModel::DownloadListModel(QObject *parent) : QAbstractTableModel(parent) {}

bool DownloadListModel::reload(const Archive &archive, QString *error)
{
    QString err;
    QList<DownloadRow> rows = archive.listDownloads(&err);
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    return true;
}

void DownloadListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int DownloadListModel::rowOfId(qint64 id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == id)
            return i;
    }
    return -1;
}

int DownloadListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DownloadListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString DownloadListModel::displayTime(const QDateTime &xzsj)
{
    return xzsj.toString(QStringLiteral("yyyy-MM-dd HH-mm"));
}

QVariant DownloadListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const DownloadRow &r = m_rows[index.row()];
    if (role == Qt::DisplayRole) {
        return index.column() == ColXzsj ? QVariant(displayTime(r.xzsj)) : QVariant(r.sl);
    }
    if (role == Qt::EditRole)
        return index.column() == ColXzsj ? QVariant(r.xzsj) : QVariant(r.sl);
    if (role == Qt::TextAlignmentRole && index.column() == ColSl)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant DownloadListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColXzsj:
        return QStringLiteral("下载时间");
    case ColSl:
        return QStringLiteral("记录数");
    default:
        return {};
    }
}

RecordTableModel::RecordTableModel(QObject *parent) : QAbstractTableModel(parent) {}

bool RecordTableModel::load(const Archive &archive, qint64 fid, QString *error)
{
    QString err;
    QList<Reading> rows = archive.readings(fid, &err);
    beginResetModel();
    m_rows = std::move(rows);
    m_fid = fid;
    m_open = err.isEmpty();
    endResetModel();
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    return true;
}

void RecordTableModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_fid = 0;
    m_open = false;
    endResetModel();
}

void RecordTableModel::append(const Reading &r)
{
    const int n = int(m_rows.size());
    beginInsertRows({}, n, n);
    m_rows.append(r);
    endInsertRows();
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString RecordTableModel::displayTime(const QDateTime &rq)
{
    return rq.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString RecordTableModel::displayNumber(double v)
{
    return QString::number(v, 'g', 15);
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Reading &r = m_rows[index.row()];
    const auto text = [](const QString &s) { return s.isNull() ? QVariant() : QVariant(s); };
    if (role == Qt::EditRole) {
        switch (index.column()) {
        case ColRq:
            return r.rq.isValid() ? QVariant(r.rq) : QVariant();
        case ColYl:
            return r.yl;
        case ColDw:
            return text(r.dw);
        case ColDxh:
            return text(r.dxh);
        case ColDw1:
            return text(r.dw1);
        case ColWd: {
            // The temperature is stored as text; a number where it reads as one.
            bool ok = false;
            const double v = r.wd.toDouble(&ok);
            return ok && std::isfinite(v) ? QVariant(v) : text(r.wd);
        }
        default:
            return {};
        }
    }
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColRq:
            return displayTime(r.rq);
        case ColYl:
            return displayNumber(r.yl);
        case ColDw:
            return r.dw;
        case ColDxh:
            return r.dxh;
        case ColDw1:
            return r.dw1;
        case ColWd:
            return r.wd;
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == ColYl)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QList<int> RecordTableModel::exportColumns() const
{
    bool signal = false;
    bool temperature = false;
    for (const Reading &r : m_rows) {
        signal = signal || !r.dxh.isNull() || !r.dw1.isNull();
        temperature = temperature || !r.wd.isNull();
    }
    QList<int> out{ColRq, ColYl, ColDw};
    if (signal)
        out << ColDxh << ColDw1;
    if (temperature)
        out << ColWd;
    return out;
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColRq:
        return QStringLiteral("时间");
    case ColYl:
        return QStringLiteral("压力");
    case ColDw:
        return QStringLiteral("单位");
    case ColDxh:
        return QStringLiteral("电信号");
    case ColDw1:
        return QStringLiteral("单位");
    case ColWd:
        return QStringLiteral("温度 ℃");
    default:
        return {};
    }
}

} // namespace yltx
