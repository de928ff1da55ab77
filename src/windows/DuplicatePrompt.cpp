// The question about readings archived already, and the user's answer.
#include "windows/DuplicatePrompt.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace yltx {

bool askDropRepeated(QWidget *parent, const DuplicateReport &report)
{
    if (report.repeated == 0)
        return false;
    const bool whole = report.whole();
    // The report's message has no full stop of its own here; each question text begins with one
    // and adds its line below.
    QMessageBox box(
        QMessageBox::Question, QCoreApplication::translate("yltx::DuplicatePrompt", "注意"),
        report.message() +
            (whole ? QCoreApplication::translate("yltx::DuplicatePrompt", "。\n要保留这次下载吗？")
                   : QCoreApplication::translate("yltx::DuplicatePrompt", "。\n要保留全部记录，还是只保留新记录？")),
        QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("duplicatePrompt"));
    QPushButton *keep = box.addButton(whole ? QCoreApplication::translate("yltx::DuplicatePrompt", "保留")
                                            : QCoreApplication::translate("yltx::DuplicatePrompt", "全部保留"),
                                      QMessageBox::RejectRole);
    QPushButton *drop = box.addButton(whole ? QCoreApplication::translate("yltx::DuplicatePrompt", "删除")
                                            : QCoreApplication::translate("yltx::DuplicatePrompt", "只保留新记录"),
                                      QMessageBox::AcceptRole);
    // Keeping is the safe answer to a key pressed by mistake.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    // Compared with the drop button itself, so Escape or closing the box counts as keeping.
    return box.clickedButton() == drop;
}

} // namespace yltx
