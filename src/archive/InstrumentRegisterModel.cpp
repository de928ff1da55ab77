// The instrument register's rows as a table model, and as a spreadsheet.
#include "archive/InstrumentRegisterModel.h"

#include "base/HeaderRoles.h"

namespace yltx {

InstrumentRegisterModel::InstrumentRegisterModel(QObject *parent) : QAbstractTableModel(parent) {}

bool InstrumentRegisterModel::reload(const Archive &archive, const CalibrationFilter &filter, QString *error)
{
    QString why;
    QList<RegisterEntry> rows = archive.instrumentRegister(filter, &why);
    beginResetModel();
    m_rows = why.isEmpty() ? std::move(rows) : QList<RegisterEntry>{};
    m_day = filter.day();
    endResetModel();
    if (!why.isEmpty() && error)
        *error = why;
    return why.isEmpty();
}

void InstrumentRegisterModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

bool InstrumentRegisterModel::isOverdue(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows[row].last.isOverdue(m_day);
}

SpreadsheetTable InstrumentRegisterModel::spreadsheet() const
{
    QList<ModelColumn> columns;
    for (int c = 0; c < ColumnCount; ++c)
        columns.append({c, kColumnWidths[c]});
    return tableFromModel(*this, columns);
}

int InstrumentRegisterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int InstrumentRegisterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant InstrumentRegisterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const RegisterEntry &e = m_rows[index.row()];
    const CalibrationSummary &s = e.last;
    if (role == Qt::TextAlignmentRole) {
        const bool number = index.column() == ColCount || index.column() == ColDaysLeft;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const bool typed = role == Qt::EditRole;
    switch (index.column()) {
    case ColModel:
        return s.model;
    case ColSerial:
        return s.serial;
    case ColMaker:
        return s.maker;
    case ColKind:
        return GaugeUnderTest::kindName(s.kind);
    case ColRange:
        return s.range.describe();
    case ColCount:
        return typed ? QVariant(e.calibrationCount) : QVariant(QString::number(e.calibrationCount));
    case ColCalibrated:
        return typed ? QVariant(s.calibratedOn) : QVariant(s.calibratedOn.toString(Qt::ISODate));
    case ColVerdict:
        return verdictName(s.verdict);
    case ColCertificate:
        return s.certificateNumber;
    case ColDue:
        return typed ? QVariant(s.dueDate) : QVariant(s.dueDate.toString(Qt::ISODate));
    case ColDaysLeft: {
        const qint64 days = s.daysUntilDue(m_day);
        return typed ? QVariant(days) : QVariant(QString::number(days));
    }
    default:
        return {};
    }
}

QVariant InstrumentRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != kFileHeaderRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    static constexpr const char *kTitles[ColumnCount] = {
        QT_TR_NOOP("型号"),     QT_TR_NOOP("编号"),     QT_TR_NOOP("制造厂"),   QT_TR_NOOP("类型"),
        QT_TR_NOOP("量程"),     QT_TR_NOOP("检定次数"), QT_TR_NOOP("检定日期"), QT_TR_NOOP("结论"),
        QT_TR_NOOP("证书编号"), QT_TR_NOOP("有效期至"), QT_TR_NOOP("剩余天数")};
    if (section < 0 || section >= ColumnCount)
        return {};
    // Shown in the interface language; in files as the program's own title.
    return role == kFileHeaderRole ? QString::fromUtf8(kTitles[section]) : tr(kTitles[section]);
}

} // namespace yltx
