// 数据库设定: the file or server setting, its connection test and its checks.
#include "windows/ArchiveSettings.h"

#include "archive/Archive.h"
#include "archive/ArchiveLocation.h"
#include "config/AppConfig.h"
#include "ui/FileChooser.h"
#include "ui/FitToText.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace yltx {

ArchiveSettings::ArchiveSettings(const QString &current, QString iniPath, QWidget *parent)
    : QDialog(parent), m_current(current.trimmed()), m_iniPath(std::move(iniPath))
{
    setObjectName(QStringLiteral("archiveSettings"));
    setWindowTitle(tr("数据库设定"));
    setModal(true);

    m_fileChoice = new QRadioButton(tr("本机文件"), this);
    m_fileChoice->setObjectName(QStringLiteral("fileChoice"));
    m_serverChoice = new QRadioButton(tr("PostgreSQL 服务器"), this);
    m_serverChoice->setObjectName(QStringLiteral("serverChoice"));
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("fileEdit"));
    m_file->setMinimumWidth(380);
    m_browse = new QPushButton(tr("浏览…"), this);
    m_browse->setObjectName(QStringLiteral("browseButton"));
    m_server = new QLineEdit(this);
    m_server->setObjectName(QStringLiteral("serverEdit"));
    m_server->setPlaceholderText(QStringLiteral("postgresql://user@host:5432/dbname"));
    auto *passwordNote = new QLabel(
        tr("密码不写入配置文件：请放在 ~/.pgpass、pg_service.conf 或环境变量 PGPASSWORD 中。新的服务器数据库先用 "
           "yltx-cli init-archive 建表。"),
        this);
    passwordNote->setObjectName(QStringLiteral("passwordNote"));
    passwordNote->setWordWrap(true);
    auto *test = new QPushButton(tr("测试连接"), this);
    test->setObjectName(QStringLiteral("testButton"));
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("resultLabel"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *grid = new QGridLayout;
    grid->addWidget(m_fileChoice, 0, 0);
    grid->addWidget(m_file, 0, 1);
    grid->addWidget(m_browse, 0, 2);
    grid->addWidget(m_serverChoice, 1, 0);
    grid->addWidget(m_server, 1, 1, 1, 2);
    grid->addWidget(passwordNote, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *testRow = new QHBoxLayout;
    testRow->addWidget(test);
    testRow->addWidget(m_result, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancelButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(testRow);
    layout->addWidget(buttons);

    if (AppConfig::isServer(m_current)) {
        m_serverChoice->setChecked(true);
        m_server->setText(m_current);
    } else {
        m_fileChoice->setChecked(true);
        m_file->setText(m_current);
    }
    updateEnabled();
    connect(m_fileChoice, &QRadioButton::toggled, this, &ArchiveSettings::updateEnabled);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        FileChoice choice;
        choice.kind = FileKind::Archive;
        choice.title = tr("选择数据库文件");
        choice.nameFilters = {tr("数据库文件 (*.db)"), tr("所有文件 (*)")};
        choice.objectName = QStringLiteral("archiveFileDialog");
        const QString path = FileChooser::choose(this, choice);
        if (!path.isEmpty())
            m_file->setText(QDir::toNativeSeparators(path));
    });
    connect(test, &QPushButton::clicked, this, &ArchiveSettings::testConnection);
    connect(buttons, &QDialogButtonBox::accepted, this, &ArchiveSettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ArchiveSettings::reject);
}

QString ArchiveSettings::setting() const
{
    // The text is returned as typed, apart from outer blanks; a relative path stays relative.
    return (m_fileChoice->isChecked() ? m_file->text() : m_server->text()).trimmed();
}

void ArchiveSettings::updateEnabled()
{
    const bool file = m_fileChoice->isChecked();
    m_file->setEnabled(file);
    m_browse->setEnabled(file);
    m_server->setEnabled(!file);
    // An earlier test result belongs to the other kind of archive and would mislead here.
    m_result->clear();
}

bool ArchiveSettings::testConnection()
{
    const QString chosen = setting();
    QString summary;
    QString why;
    bool ok = false;
    if (chosen.isEmpty()) {
        why = m_fileChoice->isChecked() ? tr("请填写数据库文件。") : tr("请填写服务器地址。");
    } else if (m_serverChoice->isChecked() && !AppConfig::isServer(chosen)) {
        why = tr("服务器地址以 postgresql:// 开头，或写 service=名称。");
    } else {
        ok = Archive::probe(AppConfig::resolveDatabase(chosen, m_iniPath), &summary, &why);
    }
    m_result->setStyleSheet(ok ? QStringLiteral("color: #107010;") : QStringLiteral("color: #B00000;"));
    m_result->setText(ok ? tr("连接成功。") + summary : tr("无法使用：") + why);
    // A server's reason can run to several lines, its hint last: all of it shows.
    growToFitText(this);
    return ok;
}

// Handles the OK button. An unchanged setting passes without a test, so the dialog can be
// confirmed even while the archive is out of reach. After a failed test the dialog stays open,
// with the reason in m_result.
void ArchiveSettings::accept()
{
    // An unchanged setting is kept as it is; a new one must work first.
    if (setting() != m_current && !testConnection())
        return;
    QDialog::accept();
}

} // namespace yltx
