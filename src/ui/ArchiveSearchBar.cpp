// The search and filter above the download list: its fields and the filter they make.
#include "ui/ArchiveSearchBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yltx {

ArchiveSearchBar::ArchiveSearchBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("archiveSearch"));
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(2);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("searchText"));
    m_text->setPlaceholderText(tr("搜索型号、位置/标签、操作员、备注"));
    m_text->setToolTip(tr("在仪表型号、位置/标签、操作员和备注中查找"));
    m_text->setClearButtonEnabled(true);
    auto *first = new QHBoxLayout;
    first->setSpacing(4);
    first->addWidget(m_text, 1);
    rows->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(4);
    m_days = new QCheckBox(tr("日期"), this);
    m_days->setObjectName(QStringLiteral("searchDays"));
    m_days->setToolTip(tr("只列出记录时间落在这些日期内的下载"));
    const QDate today = QDate::currentDate();
    const auto dateEdit = [this](const char *name, const QDate &date) {
        auto *e = new QDateEdit(date, this);
        e->setObjectName(QLatin1String(name));
        // A day of the gauge's wall clock: never placed in local time, so a
        // day whose midnight local time skips is a day like any other.
        e->setTimeSpec(Qt::UTC);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
        e->setEnabled(false);
        return e;
    };
    m_from = dateEdit("searchFrom", today.addMonths(-1));
    m_to = dateEdit("searchTo", today);
    m_model = new QComboBox(this);
    m_model->setObjectName(QStringLiteral("searchModel"));
    m_model->addItem(tr("全部型号"), QString());
    m_model->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_model->setToolTip(tr("只列出这个型号的仪表的下载"));
    m_model->setMinimumContentsLength(6);
    first->addWidget(m_model);
    second->addWidget(m_days);
    second->addWidget(m_from, 1);
    second->addWidget(new QLabel(tr("至"), this));
    second->addWidget(m_to, 1);
    rows->addLayout(second);

    m_settle.setSingleShot(true);
    m_settle.setInterval(kTypingSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ArchiveSearchBar::changed);
    connect(m_text, &QLineEdit::textChanged, this, [this] { m_settle.start(); });
    connect(m_text, &QLineEdit::returnPressed, this, [this] {
        m_settle.stop();
        changed();
    });
    connect(m_days, &QCheckBox::toggled, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
        changed();
    });
    connect(m_from, &QDateEdit::dateChanged, this, [this] {
        if (m_days->isChecked())
            changed();
    });
    connect(m_to, &QDateEdit::dateChanged, this, [this] {
        if (m_days->isChecked())
            changed();
    });
    connect(m_model, &QComboBox::currentIndexChanged, this, &ArchiveSearchBar::changed);
}

DownloadFilter ArchiveSearchBar::filter() const
{
    DownloadFilter f;
    f.text = m_text->text().trimmed();
    if (m_days->isChecked()) {
        // Days given the wrong way round mean the same days.
        f.from = std::min(m_from->date(), m_to->date());
        f.to = std::max(m_from->date(), m_to->date());
    }
    // Takes the entry's data, not its label, so the translated 全部型号 text is not mistaken for a
    // model name.
    f.model = m_model->currentData().toString();
    return f;
}

void ArchiveSearchBar::setModels(const QStringList &models)
{
    const QString chosen = m_model->currentData().toString();
    {
        // Clearing and refilling the list moves the current index. Unblocked, those moves would
        // call changed() with a half-filled list.
        const QSignalBlocker quiet(m_model);
        m_model->clear();
        m_model->addItem(tr("全部型号"), QString());
        for (const QString &m : models)
            m_model->addItem(m, m);
        // findData gives -1 when the chosen model is gone; the choice then falls back to entry 0,
        // all models.
        const int i = m_model->findData(chosen);
        m_model->setCurrentIndex(i < 0 ? 0 : i);
    }
    // The blocker also swallowed a real change of choice, so it is reported here. With A chosen, a
    // new list of A and B sends nothing, while a list of only B sends one filter.
    if (m_model->currentData().toString() != chosen)
        changed();
}

void ArchiveSearchBar::changed()
{
    Q_EMIT filterChanged(filter());
}

} // namespace yltx
