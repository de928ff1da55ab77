#pragma once

#include "archive/Archive.h"
#include "config/AppConfig.h"
#include "config/IniFile.h"
#include "export/Spreadsheet.h"
#include "ui/WaitNotice.h"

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

    // Finds the configuration file, reads it and opens the archive; sets archiveOpen.
    void create();

    // Looks for name in the configuration folder, or asks the user for it.
    // Points ini at the found or chosen file and returns true, or false when
    // the user gave up.
    bool locateIniFile(IniFile &component, const QString &name);

    void pause(int ms);
    // detail, when given, is shown under text in smaller print.
    void infoBox(const QString &text, const QString &detail = {});
    bool confirmBox(const QString &text);
    void showWait();
    void hideWait();
    // Exports the visible columns of source to a spreadsheet file chosen with dialog.
    void exportGrid(QTableView *source, QFileDialog *dialog);
    // Exports the given columns of model the same way: asks before replacing
    // an existing file, offers to open the written one and says so when no
    // program can.
    void exportModel(const QAbstractItemModel &model, const QList<ModelColumn> &columns, QFileDialog *dialog);

    // The wait overlay shown by showWait (created once at start-up).
    void setWaitOverlay(WaitNotice *overlay) { m_wait = overlay; }
    WaitNotice *waitOverlay() const { return m_wait; }
    // The window the overlay centres on and hideWait brings to the front.
    void setMainWindow(QWidget *w) { m_mainWindow = w; }
    QWidget *mainWindow() const { return m_mainWindow; }

    // Writes 串口号 (and 串口序列号, the USB adapter's serial number, empty
    // when the port has none) to the configuration file in use and updates
    // portNumber/portPath/portSerial.
    bool writePort(int portNo, const QString &portPath = {}, const QString &serial = {});
    // 语言 in sysfile.ini as written ("zh_CN", "en"; empty: follow the system).
    QString languageSetting() const;
    // Writes 语言; false when the configuration cannot be written.
    bool writeLanguage(const QString &setting);

    IniFile ini;
    Archive archive;
    int portNumber = 0;
    QString portPath;   // 串口号 when it names a device path
    QString portSerial; // 串口序列号: the adapter to follow when it is renamed
    bool archiveOpen = false;

    static const char *const kCaptionSystem;  // "系统提示"
    static const char *const kCaptionInfo;    // "提示"
    static const char *const kCaptionConfirm; // "注意"

private:
    void systemMessage(const QString &text);
    // Opens the archive at path; a missing one may be created empty there
    // when the user agrees. False (the user told why) when there is none.
    bool openArchive(const QString &path);

    QString m_configDir;
    QPointer<WaitNotice> m_wait;
    QPointer<QWidget> m_mainWindow;
};

} // namespace yltx
