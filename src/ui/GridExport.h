#pragma once
// Exporting a grid's readings to a spreadsheet file chosen in a save dialog.

#include "export/Spreadsheet.h"

#include <QCoreApplication>
#include <QList>

class QAbstractItemModel;
class QFileDialog;
class QTableView;
class QWidget;

namespace yltx {

class AppDialogs;

// A save dialog for the export (object name SaveDialog1): the filter
// "EXCEL (*.xls)" first, then .xlsx and CSV; the toolkit's own (non-native)
// dialog, in the folder of the last export (or the user's documents
// folder); an existing file is overwritten without a question (the export
// asks itself, for the name as corrected). Keep one per window so it offers
// the last corrected file name again.
QFileDialog *createExportDialog(QWidget *parent);

class GridExport
{
    Q_DECLARE_TR_FUNCTIONS(yltx::GridExport)
public:
    // Exports the visible columns of source, in the order and widths shown,
    // to a spreadsheet file chosen with dialog.
    static void exportGrid(AppDialogs &dialogs, QTableView *source, QFileDialog *dialog);
    // Exports the given columns of model the same way: asks before replacing
    // an existing file, offers to open the written one and says so when no
    // program can. A suggested name (without its extension, which the chosen
    // filter gives) is offered in the folder of the last export; without one
    // the dialog offers the name it offered last. The folder chosen is
    // remembered for the next export.
    static void exportModel(AppDialogs &dialogs, const QAbstractItemModel &model, const QList<ModelColumn> &columns,
                            QFileDialog *dialog, const QString &suggestedName = {});
};

} // namespace yltx
