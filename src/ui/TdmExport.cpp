// The data module's spreadsheet export (Tdm::ExportGrid) and its save dialog.
#include "ui/TExportDialog.h"
#include "ui/Tdm.h"

#include "export/Spreadsheet.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QTableView>
#include <QUrl>

#include <exception>

namespace yltx {

QFileDialog *createExportDialog(QWidget *parent)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(exportNameFilters());
    return dialog;
}

void Tdm::ExportGrid(QTableView *source, QFileDialog *dialog)
{
    if (!source || !dialog)
        return;

    // The columns the grid shows, in the order it shows them, with their widths.
    QList<ModelColumn> columns;
    const QHeaderView *header = source->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || source->isColumnHidden(logical))
            continue;
        columns.append({logical, source->columnWidth(logical)});
    }

    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;

    const ExportFileName target =
        correctExportFileName(dialog->selectedFiles().constFirst(), formatOfNameFilter(dialog->selectedNameFilter()));
    // The dialog offers the corrected name next time, whatever happens below.
    dialog->selectFile(target.fileName);

    bool ok = false;
    try {
        if (const QAbstractItemModel *model = source->model()) {
            const SpreadsheetTable table = tableFromModel(*model, columns);
            ok = writeSpreadsheet(table, target.fileName, target.format);
        }
    } catch (const std::exception &) {
        ok = false; // out of memory for a huge grid: reported like any other failure
    }
    if (!ok) {
        InfoBox(QStringLiteral("导出数据失败..."));
        return;
    }
    if (ConfirmBox(QStringLiteral("数据导出成功,是否要打开该文件?")))
        QDesktopServices::openUrl(QUrl::fromLocalFile(target.fileName));
}

} // namespace yltx
