#pragma once
// The instrument register as a Qt model: every gauge ever calibrated, one row
// each with its last calibration, for the register's grid and for its export
// to a spreadsheet.

#include "archive/Archive.h"
#include "export/Spreadsheet.h"

#include <QAbstractTableModel>

namespace yltx {

// The register's rows (Archive::instrumentRegister) in eleven columns: 型号,
// 编号, 制造厂, 类型, 量程, 检定次数, 检定日期 (of the last calibration), 结论,
// 证书编号, 有效期至 (the due date) and 剩余天数 (the days from the model's
// day to the due date, negative once it has passed). DisplayRole gives the
// grid's text, EditRole the typed value (dates as dates, counts and days as
// numbers), which is what the spreadsheet holds; the file keeps the Chinese
// column titles in either interface language (kFileHeaderRole).
class InstrumentRegisterModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ColModel,
        ColSerial,
        ColMaker,
        ColKind,
        ColRange,
        ColCount,
        ColCalibrated,
        ColVerdict,
        ColCertificate,
        ColDue,
        ColDaysLeft,
        ColumnCount
    };
    // The grid's column widths in pixels (also the exported widths).
    static constexpr int kColumnWidths[ColumnCount] = {100, 100, 120, 120, 110, 70, 90, 60, 130, 90, 70};

    explicit InstrumentRegisterModel(QObject *parent = nullptr);

    // Reads the register the filter lets through again (its day is the
    // model's day: the days left count from it); the model is reset. On
    // failure the model is empty and *error says why.
    bool reload(const Archive &archive, const CalibrationFilter &filter = {}, QString *error = nullptr);
    void clear();
    const QList<RegisterEntry> &entries() const { return m_rows; }
    // The day the days left are counted from (the filter's day).
    QDate day() const { return m_day; }
    bool isOverdue(int row) const;

    // The whole register as a table writeSpreadsheet writes (.xlsx, .xls, CSV).
    SpreadsheetTable spreadsheet() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<RegisterEntry> m_rows;
    QDate m_day;
};

} // namespace yltx
