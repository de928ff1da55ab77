// 下载信息: what is known of a download, its user's fields edited and their history shown.
#include "windows/DownloadInfoDialog.h"

#include "ui/Fonts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace yltx {

namespace {

QString fieldTitle(const QString &field)
{
    if (field == QLatin1String("site"))
        return DownloadInfoDialog::tr("位置/标签");
    if (field == QLatin1String("operator"))
        return DownloadInfoDialog::tr("操作员");
    if (field == QLatin1String("note"))
        return DownloadInfoDialog::tr("备注");
    return field;
}

QString timeText(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

} // namespace

DownloadInfoDialog::DownloadInfoDialog(Archive &archive, qint64 id, QWidget *parent)
    : QDialog(parent), m_archive(archive), m_id(id)
{
    setObjectName(QStringLiteral("fmxzxx"));
    setWindowTitle(tr("下载信息"));
    setFont(songti(12));
    auto *layout = new QVBoxLayout(this);

    m_facts = new QLabel(this);
    m_facts->setObjectName(QStringLiteral("facts"));
    m_facts->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_facts);

    auto *form = new QFormLayout;
    m_site = new QLineEdit(this);
    m_site->setObjectName(QStringLiteral("site"));
    m_site->setMaxLength(200);
    m_operator = new QLineEdit(this);
    m_operator->setObjectName(QStringLiteral("operatorName"));
    m_operator->setMaxLength(100);
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setFixedHeight(80);
    form->addRow(tr("位置/标签"), m_site);
    form->addRow(tr("操作员"), m_operator);
    form->addRow(tr("备注"), m_note);
    layout->addLayout(form);

    layout->addWidget(new QLabel(tr("修改记录"), this));
    m_history = new QTableWidget(0, 4, this);
    m_history->setObjectName(QStringLiteral("history"));
    m_history->setHorizontalHeaderLabels({tr("修改时间"), tr("项目"), tr("原内容"), tr("新内容")});
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_history->verticalHeader()->hide();
    m_history->horizontalHeader()->setStretchLastSection(true);
    m_history->setColumnWidth(0, 150);
    m_history->setColumnWidth(1, 80);
    m_history->setColumnWidth(2, 180);
    m_history->setMinimumHeight(110);
    layout->addWidget(m_history, 1);

    auto *buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(tr("保存"), QDialogButtonBox::AcceptRole);
    m_save->setObjectName(QStringLiteral("saveButton"));
    QPushButton *cancel = buttons->addButton(tr("关闭"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("closeButton"));
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    const bool editable = !m_archive.isReadOnly() && m_archive.hasDetails();
    m_site->setReadOnly(!editable);
    m_operator->setReadOnly(!editable);
    m_note->setReadOnly(!editable);
    m_save->setVisible(editable);
    resize(620, 560);
    load();
}

void DownloadInfoDialog::load()
{
    DownloadDetails d;
    QString error;
    m_loaded = m_archive.details(m_id, &d, &error);
    if (!m_loaded) {
        m_facts->setText(error.isEmpty() ? tr("没有这次下载。") : error);
        m_save->setEnabled(false);
        return;
    }
    const auto row = [](const QString &title, const QString &value) {
        return QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
            .arg(title.toHtmlEscaped(), value.isEmpty() ? QStringLiteral("—") : value.toHtmlEscaped());
    };
    QString signal;
    if (d.source.signalModel)
        signal = *d.source.signalModel ? tr("是") : tr("否");
    QString html = QStringLiteral("<table cellspacing=\"3\">");
    html += row(tr("编号"), QString::number(d.id));
    html += row(tr("下载时间"), timeText(d.downloadedAt));
    html += row(tr("方式"), kindText(d.source.kind));
    html += row(tr("仪表型号"), d.source.model);
    html += row(tr("量程"), d.rangeText());
    html += row(tr("电信号"), signal);
    html += row(d.source.kind == DownloadKind::Import ? tr("文件") : tr("端口"), d.source.port);
    html += row(tr("开始 / 结束"), d.source.started.isValid() || d.source.ended.isValid()
                                       ? timeText(d.source.started) + QStringLiteral(" / ") + timeText(d.source.ended)
                                       : QString());
    html += row(tr("记录数"), QString::number(d.readings));
    html += row(tr("时间范围"), d.spanText());
    html += row(tr("标识"), d.uuid);
    html += QStringLiteral("</table>");
    m_facts->setText(html);
    m_site->setText(d.notes.site);
    m_operator->setText(d.notes.operatorName);
    m_note->setPlainText(d.notes.note);

    const QList<NoteChange> history = m_archive.noteHistory(m_id);
    m_history->setRowCount(int(history.size()));
    for (int i = 0; i < history.size(); ++i) {
        const NoteChange &c = history[i];
        const QStringList cells{timeText(c.changed), fieldTitle(c.field), c.oldText, c.newText};
        for (int k = 0; k < cells.size(); ++k) {
            auto *item = new QTableWidgetItem(cells[k]);
            item->setToolTip(cells[k]);
            m_history->setItem(i, k, item);
        }
    }
}

bool DownloadInfoDialog::save()
{
    if (!m_loaded)
        return false;
    DownloadNotes notes;
    notes.site = m_site->text().trimmed();
    notes.operatorName = m_operator->text().trimmed();
    notes.note = m_note->toPlainText().trimmed();
    QString error;
    if (!m_archive.setNotes(m_id, notes, QDateTime::currentDateTime(), &error)) {
        QMessageBox box(QMessageBox::Warning, tr("提示"), tr("保存失败：") + error, QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("saveFailed"));
        box.addButton(tr("确定"), QMessageBox::AcceptRole);
        box.exec();
        return false;
    }
    load();
    return true;
}

} // namespace yltx
