#pragma once
// Keeps a toolbar's row of buttons within the toolbar's width: the buttons
// that do not fit leave the row, the last first, for a "»" menu that offers
// each with its caption, icon and enabled state; so a toolbar never makes its
// window wider than a small screen.

#include <QList>
#include <QObject>

class QAbstractButton;
class QHBoxLayout;
class QMenu;
class QToolButton;
class QWidget;

namespace yltx {

class ToolbarOverflow : public QObject
{
    Q_OBJECT
public:
    // foldable are buttons of row (the toolbar's layout) in their order; the
    // "»" button goes into the row after the last of them. The toolbar asks
    // no more width than the row needs with every foldable button in the menu.
    ToolbarOverflow(QWidget *toolbar, QHBoxLayout *row, const QList<QAbstractButton *> &foldable);

    QToolButton *moreButton() const { return m_more; }
    // How many of the foldable buttons stand in the row now.
    qsizetype shownCount() const { return m_shown; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The width the row needs with the first `shown` foldable buttons in it.
    int neededWidth(qsizetype shown) const;
    void fit();
    void fillMenu();

    QWidget *m_toolbar;
    QHBoxLayout *m_row;
    QList<QAbstractButton *> m_foldable;
    QToolButton *m_more;
    QMenu *m_menu;
    qsizetype m_shown;
};

} // namespace yltx
