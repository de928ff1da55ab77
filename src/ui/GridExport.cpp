// A grid's readings exported to a spreadsheet file, and the save dialog.
#include "ui/GridExport.h"

#include "config/FileFolders.h"
#include "ui/AppDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QUrl>

#include <exception>

namespace yltx {

QFileDialog *createExportDialog(QWidget *parent)
{
    auto *dialog = new QFileDialog(parent, QString(), FileFolders::startFolder(FileKind::Export));
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(exportNameFilters());
    return dialog;
}

void GridExport::exportGrid(AppDialogs &dialogs, QTableView *source, QFileDialog *dialog)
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

    if (const QAbstractItemModel *model = source->model())
        exportModel(dialogs, *model, columns, dialog);
}

void GridExport::exportModel(AppDialogs &dialogs, const QAbstractItemModel &model, const QList<ModelColumn> &columns,
                             QFileDialog *dialog, const QString &suggestedName)
{
    if (!dialog)
        return;
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    if (!suggestedName.isEmpty()) {
        const QString folder = FileFolders::startFolder(FileKind::Export);
        dialog->setDirectory(folder);
        dialog->selectFile(QDir(folder).filePath(suggestedName));
    }
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;

    const ExportFileName target =
        correctExportFileName(dialog->selectedFiles().constFirst(), formatOfNameFilter(dialog->selectedNameFilter()));
    // The dialog offers the corrected name next time, whatever happens below;
    // a later dialog (another window, the next run) starts in its folder.
    dialog->selectFile(target.fileName);
    FileFolders::remember(FileKind::Export, target.fileName);

    // Asked for the name as corrected (an extension may have been added), so
    // the dialog's own question could not cover it.
    if (QFileInfo::exists(target.fileName) &&
        !dialogs.confirmBox(tr("文件“%1”已存在，要替换它吗？").arg(QDir::toNativeSeparators(target.fileName))))
        return;

    bool ok = false;
    try {
        const SpreadsheetTable table = tableFromModel(model, columns);
        ok = writeSpreadsheet(table, target.fileName, target.format);
    } catch (const std::exception &) {
        ok = false; // out of memory for a huge grid: reported like any other failure
    }
    if (!ok) {
        dialogs.infoBox(tr("导出数据失败，文件没有写入。请检查文件夹能否写入后重新导出。"));
        return;
    }
    if (dialogs.confirmBox(tr("数据导出成功，是否要打开该文件？")) &&
        !QDesktopServices::openUrl(QUrl::fromLocalFile(target.fileName)))
        dialogs.infoBox(tr("没有可打开此文件的程序"), QDir::toNativeSeparators(target.fileName));
}

} // namespace yltx
