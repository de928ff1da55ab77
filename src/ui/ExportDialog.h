#pragma once
// The save dialog of the spreadsheet export.

class QFileDialog;
class QWidget;

namespace yltx {

// A save dialog for Tdm::exportGrid (object name SaveDialog1): the filter
// "EXCEL (*.xls)" first, then .xlsx and CSV; the toolkit's own (non-native)
// dialog; an existing file is overwritten without a question. Keep one per
// window so it offers the last corrected file name again.
QFileDialog *createExportDialog(QWidget *parent);

} // namespace yltx
