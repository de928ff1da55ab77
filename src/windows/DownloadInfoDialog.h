#pragma once
// The download information dialog (下载信息).

#include "archive/Archive.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace yltx {

// 下载信息: everything known of one download (which gauge, how and when it
// came, its readings' count and span), its user's fields 位置/标签, 操作员 and
// 备注 to edit, and every earlier change of them. The readings themselves stay
// as they were stored. On a read-only archive the fields are shown only.
class DownloadInfoDialog : public QDialog
{
    Q_OBJECT
public:
    DownloadInfoDialog(Archive &archive, qint64 id, QWidget *parent = nullptr);

    // Whether the download was found and shown.
    bool loaded() const { return m_loaded; }
    // Stores the edited fields (kept in the history); on failure the reason
    // is shown and the dialog stays open. Bound to 保存.
    bool save();

    QLineEdit *siteEdit() const { return m_site; }
    QLineEdit *operatorEdit() const { return m_operator; }
    QPlainTextEdit *noteEdit() const { return m_note; }
    QTableWidget *historyTable() const { return m_history; }
    QLabel *factsLabel() const { return m_facts; }
    QPushButton *saveButton() const { return m_save; }

private:
    void load();

    Archive &m_archive;
    qint64 m_id;
    bool m_loaded = false;
    QLabel *m_facts = nullptr;
    QLineEdit *m_site = nullptr;
    QLineEdit *m_operator = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QTableWidget *m_history = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace yltx
