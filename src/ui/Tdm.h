#pragma once

#include "archive/Archive.h"
#include "config/AppConfig.h"
#include "config/IniFile.h"
#include "export/Spreadsheet.h"
#include "ui/TFmwait.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractItemModel;
class QFileDialog;
class QTableView;
class QWidget;

namespace yltx {

// The data module: the configuration file, the one archive connection, the
// flags several windows share, and the shared services (pause, message boxes,
// the wait overlay, spreadsheet export). One instance for the whole run.
class Tdm : public QObject
{
    Q_OBJECT
public:
    // configDir is the folder where sysfile.ini is looked for first (the
    // executable's folder in the program).
    explicit Tdm(QString configDir, QObject *parent = nullptr);
    ~Tdm() override;

    // Finds the configuration file, reads it and opens the archive; sets db_ok.
    void DataModuleCreate();

    // Looks for name in the configuration folder, or asks the user for it.
    // Points reg at the found or chosen file and returns true, or false when
    // the user gave up.
    bool LocateIniFile(IniFile &component, const QString &name);

    void Pause(int ms);
    // detail, when given, is shown under text in smaller print.
    void InfoBox(const QString &text, const QString &detail = {});
    bool ConfirmBox(const QString &text);
    void ShowWait();
    void HideWait();
    // Exports the visible columns of source to a spreadsheet file chosen with dialog.
    void ExportGrid(QTableView *source, QFileDialog *dialog);
    // Exports the given columns of model the same way: asks before replacing
    // an existing file, offers to open the written one and says so when no
    // program can.
    void ExportModel(const QAbstractItemModel &model, const QList<ModelColumn> &columns, QFileDialog *dialog);

    // The wait overlay shown by ShowWait (created once at start-up).
    void setWaitOverlay(TFmwait *overlay) { m_wait = overlay; }
    TFmwait *waitOverlay() const { return m_wait; }
    // The window the overlay centres on and HideWait brings to the front.
    void setMainWindow(QWidget *w) { m_mainWindow = w; }
    QWidget *mainWindow() const { return m_mainWindow; }

    // Writes 串口号 (and 串口序列号, the USB adapter's serial number, empty
    // when the port has none) to the configuration file in use and updates
    // port_no/port_path/port_serial.
    bool writePort(int portNo, const QString &portPath = {}, const QString &serial = {});
    // 语言 in sysfile.ini as written ("zh_CN", "en"; empty: follow the system).
    QString languageSetting() const;
    // Writes 语言; false when the configuration cannot be written.
    bool writeLanguage(const QString &setting);

    IniFile reg;
    Archive adocacess;
    int port_no = 0;
    QString port_path;   // 串口号 when it names a device path
    QString port_serial; // 串口序列号: the adapter to follow when it is renamed
    bool db_ok = false;

    static const char *const kCaptionSystem;  // "系统提示"
    static const char *const kCaptionInfo;    // "提示"
    static const char *const kCaptionConfirm; // "注意"

private:
    void systemMessage(const QString &text);
    // Opens the archive at path; a missing one may be created empty there
    // when the user agrees. False (the user told why) when there is none.
    bool openArchive(const QString &path);

    QString m_configDir;
    QPointer<TFmwait> m_wait;
    QPointer<QWidget> m_mainWindow;
};

} // namespace yltx
