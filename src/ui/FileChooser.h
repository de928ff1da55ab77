#pragma once
// The file dialogs that ask for one file to open or save: each starts in the
// folder its kind of file was last chosen in (or the user's documents
// folder), offers a suggested name, and remembers the folder chosen.

#include "config/FileFolders.h"

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace yltx {

struct FileChoice
{
    FileKind kind = FileKind::Export;
    bool save = false;       // a file to write (else one to open, which must exist)
    QString title;           // the dialog's caption
    QStringList nameFilters; // "PDF (*.pdf)", ...
    QString suggestedName;   // a file name offered in the start folder, empty for none
    QString defaultSuffix;   // added to a name typed without one ("pdf"), empty for none
    QString objectName;      // the dialog's object name (tests and accessibility find it by it)
};

class FileChooser
{
public:
    // The toolkit's own dialog (the same on every desktop), set up for the
    // choice: its start folder, filters and suggested name.
    static QFileDialog *create(QWidget *parent, const FileChoice &choice);
    // Asks; the chosen file's absolute path, or empty when the user cancelled.
    // The folder chosen is remembered for the next dialog of the kind.
    static QString choose(QWidget *parent, const FileChoice &choice);
};

} // namespace yltx
