#pragma once
// The archive settings dialog (数据库设定).

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace yltx {

// 数据库设定: where the archive is — a file on this computer or a database
// on a PostgreSQL server — with a connection test. The setting is what
// 数据库 in sysfile.ini holds; a password is never part of it (libpq finds
// one in ~/.pgpass, pg_service.conf or PGPASSWORD).
class ArchiveSettings : public QDialog
{
    Q_OBJECT
public:
    // current: 数据库 as written; iniPath: the configuration file, which a
    // relative file path is read against.
    ArchiveSettings(const QString &current, QString iniPath, QWidget *parent = nullptr);

    // The setting chosen, as 数据库 will hold it.
    QString setting() const;
    // Tries the chosen archive and shows what was found or why it cannot be
    // used; true when it can be used.
    bool testConnection();

    QRadioButton *fileChoice() const { return m_fileChoice; }
    QRadioButton *serverChoice() const { return m_serverChoice; }
    QLineEdit *fileEdit() const { return m_file; }
    QLineEdit *serverEdit() const { return m_server; }
    QLabel *resultLabel() const { return m_result; }

    void accept() override;

private:
    void updateEnabled();

    QString m_current;
    QString m_iniPath;
    QRadioButton *m_fileChoice = nullptr;
    QRadioButton *m_serverChoice = nullptr;
    QLineEdit *m_file = nullptr;
    QPushButton *m_browse = nullptr;
    QLineEdit *m_server = nullptr;
    QLabel *m_result = nullptr;
};

} // namespace yltx
