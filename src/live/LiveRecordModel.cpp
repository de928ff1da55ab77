// The real-time window's in-memory list of live records.
#include "live/LiveRecordModel.h"

#include "base/HeaderRoles.h"
#include "live/LiveRules.h"

namespace yltx::live {

LiveRecordModel::LiveRecordModel(QObject *parent) : QAbstractTableModel(parent)
{
    setObjectName(QStringLiteral("rm"));
}

void LiveRecordModel::open()
{
    beginResetModel();
    m_records.clear();
    m_open = true;
    endResetModel();
}

void LiveRecordModel::close()
{
    beginResetModel();
    m_records.clear();
    m_open = false;
    endResetModel();
}

bool LiveRecordModel::append(const LiveRecord &record)
{
    if (!m_open)
        return false;
    LiveRecord r = record;
    r.unit = fitField(r.unit, kUnitSize);
    r.pressure = fitField(r.pressure, kPressureSize);
    r.signal = fitField(r.signal, kSignalSize);
    r.signalUnit = fitField(r.signalUnit, kSignalUnitSize);
    const int row = int(m_records.size());
    beginInsertRows({}, row, row);
    m_records.append(r);
    endInsertRows();
    if (row == 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, kPressure, kPressure); // the title names the unit now
    return true;
}

int LiveRecordModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : int(m_records.size());
}

int LiveRecordModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant LiveRecordModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const LiveRecord &r = m_records.at(index.row());
    switch (index.column()) {
    case kNumber:
        return r.number;
    case kUnit:
        return r.unit;
    case kPressure:
        if (role == Qt::EditRole) {
            // A number where the text is one; the text itself otherwise.
            if (const std::optional<double> v = parseDecimal(r.pressure, m_decimalPoint))
                return *v;
        }
        return r.pressure;
    case kTime:
        if (role == Qt::EditRole)
            return r.time.isValid() ? QVariant(r.time) : QVariant();
        return r.time.toString(QStringLiteral("HH:mm:ss"));
    case kSignal:
        return r.signal;
    case kSignalUnit:
        return r.signalUnit;
    default:
        return {};
    }
}

QVariant LiveRecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != kFileHeaderRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    // Shown in the interface language; in files as the program's own title.
    const auto title = [role](const char *source) {
        return role == kFileHeaderRole ? QString::fromUtf8(source) : tr(source);
    };
    switch (section) {
    case kNumber:
        return title(QT_TR_NOOP("序号"));
    case kUnit:
        return title(QT_TR_NOOP("单位"));
    case kPressure:
        if (!m_records.isEmpty() && !m_records.constFirst().unit.isEmpty())
            return title(QT_TR_NOOP("压力数据（%1）")).arg(m_records.constFirst().unit);
        return title(QT_TR_NOOP("压力数据"));
    case kSignal:
        return title(QT_TR_NOOP("电信号"));
    case kSignalUnit:
        return title(QT_TR_NOOP("单位"));
    case kTime:
        return title(QT_TR_NOOP("时间"));
    default:
        return {};
    }
}

QString LiveRecordModel::fitField(const QString &text, int maxBytes)
{
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is one character.
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // With maxBytes 5, "压力kPa" takes 2 + 2 + 1 bytes and becomes "压力k". A surrogate pair also
        // counts two, but moves i by two units.
        const int width = text.at(i).unicode() < 0x80 ? 1 : 2;
        // The first character that does not fit ends the text, even if a narrower one follows:
        // "压力k" in 3 bytes gives "压".
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        i += len;
    }
    return text.left(i);
}

} // namespace yltx::live
