// The toolbar's buttons that do not fit its width, offered from a "»" menu
// (see ToolbarOverflow.h).
#include "ui/ToolbarOverflow.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace yltx {

ToolbarOverflow::ToolbarOverflow(QWidget *toolbar, QHBoxLayout *row, const QList<QAbstractButton *> &foldable)
    : QObject(toolbar), m_toolbar(toolbar), m_row(row), m_foldable(foldable), m_shown(foldable.size())
{
    m_more = new QToolButton(toolbar);
    m_more->setObjectName(QStringLiteral("toolbarMore"));
    m_more->setText(QStringLiteral("»"));
    m_more->setToolTip(tr("更多命令"));
    m_more->setMinimumHeight(34);
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_more);
    m_menu->setObjectName(QStringLiteral("toolbarMoreMenu"));
    m_more->setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &ToolbarOverflow::fillMenu);
    const int after = foldable.isEmpty() ? -1 : row->indexOf(foldable.last());
    row->insertWidget(after + 1, m_more);
    m_more->hide();
    // The row may be narrower than its buttons: what does not fit is folded.
    row->setSizeConstraint(QLayout::SetNoConstraint);
    toolbar->setMinimumWidth(neededWidth(0));
    toolbar->installEventFilter(this);
}

bool ToolbarOverflow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_toolbar && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fit();
    return QObject::eventFilter(watched, event);
}

int ToolbarOverflow::neededWidth(qsizetype shown) const
{
    const QMargins margins = m_row->contentsMargins();
    int width = margins.left() + margins.right();
    int items = 0;
    for (int i = 0; i < m_row->count(); ++i) {
        QWidget *w = m_row->itemAt(i)->widget();
        if (!w)
            continue;
        const qsizetype folded = m_foldable.indexOf(static_cast<QAbstractButton *>(w));
        const bool counted = w == m_more ? shown < m_foldable.size() : folded >= 0 ? folded < shown : !w->isHidden();
        if (!counted)
            continue;
        width += std::max(w->sizeHint().width(), w->minimumWidth());
        ++items;
    }
    return width + std::max(items - 1, 0) * std::max(m_row->spacing(), 0);
}

void ToolbarOverflow::fit()
{
    qsizetype shown = m_foldable.size();
    while (shown > 0 && neededWidth(shown) > m_toolbar->width())
        --shown;
    if (shown == m_shown && m_more->isHidden() == (shown == m_foldable.size()))
        return;
    m_shown = shown;
    for (qsizetype i = 0; i < m_foldable.size(); ++i)
        m_foldable[i]->setVisible(i < shown);
    m_more->setVisible(shown < m_foldable.size());
}

void ToolbarOverflow::fillMenu()
{
    m_menu->clear();
    for (qsizetype i = m_shown; i < m_foldable.size(); ++i) {
        QAbstractButton *b = m_foldable[i];
        QAction *a = m_menu->addAction(b->icon(), b->text());
        a->setObjectName(b->objectName());
        a->setToolTip(b->toolTip());
        a->setEnabled(b->isEnabled());
        connect(a, &QAction::triggered, b, &QAbstractButton::click);
    }
}

} // namespace yltx
