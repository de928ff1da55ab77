// The question before a recording starts (see RecordingNotesDialog.h).
#include "windows/RecordingNotesDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace yltx {

std::optional<RecordingNotesAnswer> askRecordingNotes(QWidget *parent, const char *objectName, const QString &title,
                                                      bool withName)
{
    QDialog ask(parent);
    ask.setObjectName(QString::fromLatin1(objectName));
    ask.setWindowTitle(title);
    auto *form = new QFormLayout(&ask);
    form->addRow(new QLabel(QCoreApplication::translate("yltx::RecordingNotesDialog", "以下各项可不填。"), &ask));
    const auto edit = [&](const char *name, const QString &caption) {
        auto *e = new QLineEdit(&ask);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(caption, e);
        return e;
    };
    QLineEdit *name =
        withName ? edit("groupName", QCoreApplication::translate("yltx::RecordingNotesDialog", "名称")) : nullptr;
    QLineEdit *site = edit("site", QCoreApplication::translate("yltx::RecordingNotesDialog", "地点"));
    QLineEdit *op = edit("operator", QCoreApplication::translate("yltx::RecordingNotesDialog", "操作员"));
    QLineEdit *note = edit("note", QCoreApplication::translate("yltx::RecordingNotesDialog", "备注"));
    auto *buttons = new QDialogButtonBox(&ask);
    buttons->addButton(QCoreApplication::translate("yltx::RecordingNotesDialog", "开始记录"),
                       QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("yltx::RecordingNotesDialog", "取消"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    form->addRow(buttons);
    if (ask.exec() != QDialog::Accepted)
        return std::nullopt;
    RecordingNotesAnswer answer;
    if (name)
        answer.name = name->text().trimmed();
    answer.notes.site = site->text().trimmed();
    answer.notes.operatorName = op->text().trimmed();
    answer.notes.note = note->text().trimmed();
    return answer;
}

} // namespace yltx
