#include "ui/Tdm.h"

#include "base/Pause.h"
#include "ui/WaitNotice.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace yltx {

const char *const Tdm::kCaptionSystem = QT_TR_NOOP("系统提示");
const char *const Tdm::kCaptionInfo = QT_TR_NOOP("提示");
const char *const Tdm::kCaptionConfirm = QT_TR_NOOP("注意");

namespace {

// A message box that Escape does not close: it has one button only, and that
// button is not a cancel button.
class NoEscapeMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Escape) {
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
};

} // namespace

Tdm::Tdm(QString configDir, QObject *parent) : QObject(parent), m_configDir(std::move(configDir))
{
    setObjectName(QStringLiteral("dm"));
}

Tdm::~Tdm() = default;

void Tdm::create()
{
    archiveOpen = true;
    if (!locateIniFile(ini, QString::fromUtf8(AppConfig::kFileName))) {
        archiveOpen = false;
        return;
    }
    const AppConfig config = AppConfig::read(ini);
    portNumber = config.port.device.isEmpty() ? config.port.number : 1;
    portPath = config.port.device;
    portSerial = config.portSerial;
    const QString path = AppConfig::resolveDatabase(config.database, ini.fileName());
    // Browsing works on an archive that cannot be written (a read-only copy,
    // a folder of someone else's); the main window then offers no download
    // and no deletion.
    if (!openArchive(path)) {
        archiveOpen = false;
        return;
    }
    // An older archive was upgraded: said once, with where its backup is.
    if (archive.upgrade().happened())
        infoBox(archive.upgrade().message());
}

bool Tdm::openArchive(const QString &path)
{
    // A server's setting is never shown (a password typed into it would be);
    // the reason names its database and host.
    const bool server = ArchiveLocation::looksLikeServer(path) || ArchiveLocation::holdsPassword(path);
    const QString where = server ? tr("（服务器）") : QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QString why;
    if (archive.open(path, &why, Archive::OpenMode::Browse))
        return true;
    // A missing file may be made anew, empty, where the configuration says;
    // an existing one is never replaced.
    if (!server && !QFileInfo::exists(path)) {
        if (!confirmBox(tr("找不到数据库文件：%1\n是否在该位置新建一个空的数据库？（取消则退出系统）").arg(where))) {
            infoBox(tr("数据库连接出错，系统自动退出!"), tr("数据库文件：%1\n原因：文件不存在").arg(where));
            return false;
        }
        QString createWhy;
        if (Archive::createEmpty(path, &createWhy) && archive.open(path, &why, Archive::OpenMode::Browse))
            return true;
        if (!createWhy.isEmpty())
            why = createWhy;
    }
    // The reason (a newer archive, one that cannot be upgraded, a folder
    // that is missing) goes under the message: it says what to do.
    infoBox(tr("数据库连接出错，系统自动退出!"), tr("数据库文件：%1\n原因：%2").arg(where, why));
    return false;
}

void Tdm::systemMessage(const QString &text)
{
    NoEscapeMessageBox box(QMessageBox::NoIcon, tr(kCaptionSystem), text, QMessageBox::NoButton);
    box.setObjectName(QStringLiteral("systemMessage"));
    QPushButton *ok = box.addButton(tr("确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.exec();
}

bool Tdm::locateIniFile(IniFile &component, const QString &name)
{
    component.setFileName(QDir(m_configDir).filePath(name));
    if (QFileInfo::exists(component.fileName()))
        return true;

    // Choose an existing file (确定), or start with a default one beside the program.
    {
        NoEscapeMessageBox box(QMessageBox::NoIcon, tr(kCaptionSystem), tr("配置文件丢失，请指定"),
                               QMessageBox::NoButton);
        box.setObjectName(QStringLiteral("systemMessage"));
        box.setInformativeText(tr("在 %1 中没有找到 %2。可以指定已有的配置文件，或在该文件夹中新建一个默认配置。")
                                   .arg(QDir::toNativeSeparators(m_configDir), name));
        QPushButton *ok = box.addButton(tr("确定"), QMessageBox::AcceptRole);
        QPushButton *create = box.addButton(tr("新建默认配置"), QMessageBox::ActionRole);
        box.setDefaultButton(ok);
        box.exec();
        if (box.clickedButton() == create) {
            if (AppConfig::writeDefault(component))
                return true;
            systemMessage(
                tr("不能新建配置文件 %1，请指定已有的配置文件").arg(QDir::toNativeSeparators(component.fileName())));
        }
    }
    // A new dialog for each try (in the folder of the last one), so that
    // nothing of a refused choice is left in it.
    QString folder = m_configDir;
    for (;;) {
        QFileDialog dialog(nullptr, tr("请指定 ") + name + tr(" 的位置"), folder, QStringLiteral("*.ini (*.ini)"));
        dialog.setObjectName(QStringLiteral("OpenDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The chosen file need not exist: its keys then take their defaults.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.selectFile(name);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            systemMessage(tr("配置文件不存在，系统无法运行"));
            return false;
        }
        const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
        if (chosen.contains(name, Qt::CaseSensitive)) {
            component.setFileName(chosen);
            return true;
        }
        folder = QFileInfo(dialog.selectedFiles().constFirst()).absolutePath();
        systemMessage(tr("指定的文件不正确，重新指定"));
    }
}

void Tdm::pause(int ms)
{
    yltx::pause(ms);
}

void Tdm::infoBox(const QString &text, const QString &detail)
{
    NoEscapeMessageBox box(QMessageBox::Information, tr(kCaptionInfo), text, QMessageBox::NoButton);
    box.setObjectName(QStringLiteral("InfoBox"));
    box.setInformativeText(detail);
    QPushButton *ok = box.addButton(tr("确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.exec();
}

bool Tdm::confirmBox(const QString &text)
{
    QMessageBox box(QMessageBox::Question, tr(kCaptionConfirm), text, QMessageBox::NoButton);
    box.setObjectName(QStringLiteral("ConfirmBox"));
    QPushButton *yes = box.addButton(tr("确定"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(tr("取消"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void Tdm::showWait()
{
    if (m_wait)
        m_wait->showOver(m_mainWindow);
}

void Tdm::hideWait()
{
    if (m_wait)
        m_wait->hide();
    // Bring the program to the front again now that the stay-on-top overlay is gone.
    if (m_mainWindow) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
}

bool Tdm::writePort(int portNo, const QString &path, const QString &serial)
{
    if (!AppConfig::writePort(ini, path.isEmpty() ? PortSetting::ofNumber(portNo) : PortSetting::ofDevice(path)))
        return false;
    // The key appears only once a found adapter had a serial number.
    if ((!serial.isEmpty() || !portSerial.isEmpty()) && !AppConfig::writePortSerial(ini, serial))
        return false;
    portNumber = portNo;
    portPath = path;
    portSerial = serial;
    return true;
}

QString Tdm::languageSetting() const
{
    return AppConfig::read(ini).language;
}

bool Tdm::writeLanguage(const QString &setting)
{
    return AppConfig::writeLanguage(ini, setting);
}

} // namespace yltx
