// The file dialogs of one file to open or save (see FileChooser.h).
#include "ui/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>

namespace yltx {

QFileDialog *FileChooser::create(QWidget *parent, const FileChoice &choice)
{
    auto *dialog = new QFileDialog(parent, choice.title, FileFolders::startFolder(choice.kind));
    dialog->setObjectName(choice.objectName);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(choice.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(choice.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!choice.nameFilters.isEmpty())
        dialog->setNameFilters(choice.nameFilters);
    if (!choice.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(choice.defaultSuffix);
    if (!choice.suggestedName.isEmpty())
        dialog->selectFile(QDir(dialog->directory()).filePath(choice.suggestedName));
    return dialog;
}

QString FileChooser::choose(QWidget *parent, const FileChoice &choice)
{
    const std::unique_ptr<QFileDialog> dialog(create(parent, choice));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    const QString path = QFileInfo(dialog->selectedFiles().constFirst()).absoluteFilePath();
    FileFolders::remember(choice.kind, path);
    return path;
}

} // namespace yltx
