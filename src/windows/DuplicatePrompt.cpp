#include "windows/DuplicatePrompt.h"

#include <QMessageBox>
#include <QPushButton>

namespace yltx {

bool askDropRepeated(QWidget *parent, const DuplicateReport &report)
{
    if (report.repeated == 0)
        return false;
    const bool whole = report.whole();
    QMessageBox box(QMessageBox::Question, QStringLiteral("注意"),
                    report.message() + (whole ? QStringLiteral("。\n要保留这次下载吗？")
                                              : QStringLiteral("。\n要保留全部记录，还是只保留新记录？")),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("duplicatePrompt"));
    QPushButton *keep =
        box.addButton(whole ? QStringLiteral("保留") : QStringLiteral("全部保留"), QMessageBox::RejectRole);
    QPushButton *drop =
        box.addButton(whole ? QStringLiteral("删除") : QStringLiteral("只保留新记录"), QMessageBox::AcceptRole);
    // Keeping is the safe answer to a key pressed by mistake.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == drop;
}

} // namespace yltx
