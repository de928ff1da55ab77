// The main window's archive commands: another archive switched to, the
// details of a download, importing a CSV file, and what to do with readings
// a new download repeats.
#include "app/ArchiveSwitch.h"
#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "archive/CsvImport.h"
#include "archive/CurrentArchive.h"
#include "ui/AppDialogs.h"
#include "ui/FileChooser.h"
#include "windows/DownloadInfoDialog.h"
#include "windows/DuplicatePrompt.h"

#include <QMessageBox>
#include <QPushButton>

namespace yltx {

void MainWindow::chooseArchive()
{
    const QString setting = ArchiveSwitch(m_settings, m_current, m_dialogs).choose(this);
    if (!setting.isEmpty())
        switchArchive(setting);
}

bool MainWindow::switchArchive(const QString &setting)
{
    if (!ArchiveSwitch(m_settings, m_current, m_dialogs).switchTo(setting))
        return false;
    // The new archive's list, then its changes elsewhere.
    reopenList();
    m_current.startWatching();
    setArchiveButtons();
    if (!archiveWritable())
        m_dialogs.infoBox(tr(kReadOnlyArchiveText));
    return true;
}

void MainWindow::openDownloadDetails()
{
    const qint64 id = currentDownloadId();
    if (id == 0)
        return;
    DownloadInfoDialog dialog(m_current.archive(), id, this);
    dialog.exec();
    // The fields may have changed: the list shows them, the same row stays current.
    reopenList(id);
    // A report made now names the fields as they are now.
    updateChartDownload();
}

void MainWindow::importClick()
{
    if (m_downloadRunning || !archiveWritable())
        return;
    FileChoice choice;
    choice.kind = FileKind::Import;
    choice.title = tr("导入记录");
    choice.nameFilters = {tr("CSV 文件 (*.csv)"), tr("所有文件 (*)")};
    choice.objectName = QStringLiteral("importDialog");
    const QString path = FileChooser::choose(this, choice);
    if (!path.isEmpty())
        importCsvFile(path);
}

bool MainWindow::importCsvFile(const QString &path)
{
    int stored = 0;
    QString error;
    const qint64 id = importCsv(m_current.archive(), path, {}, &stored, &error);
    if (id == 0) {
        m_dialogs.infoBox(tr("导入失败，没有导入任何记录。"), error);
        return false;
    }
    reopenList(id);
    m_dialogs.infoBox(tr("导入完成：%1 条记录").arg(stored));
    checkDuplicates(id);
    return true;
}

void MainWindow::checkDuplicates(qint64 id)
{
    DuplicateReport report;
    QString error;
    if (!m_current.archive().findDuplicates(id, &report, &error)) {
        reportError(error);
        return;
    }
    dropRepeated(id, report);
}

bool MainWindow::dropRepeated(qint64 id, const DuplicateReport &report)
{
    if (!askDropRepeated(this, report))
        return false;
    bool removedWhole = false;
    QString error;
    if (!m_current.archive().keepOnlyNewReadings(report, &removedWhole, &error)) {
        reportError(error);
        return false;
    }
    // The record grid shows the readings left, not the ones it had.
    m_recordTable->close();
    reopenList(removedWhole ? 0 : id);
    return true;
}

} // namespace yltx
