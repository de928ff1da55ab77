#pragma once
// A grid's number columns shown right-aligned with their decimals lined up.

#include <QHash>
#include <QList>
#include <QStyledItemDelegate>

class QTableView;

namespace yltx {

// Shows the number columns of a grid right-aligned, each column with one
// number of decimals (the most any of its texts was written with, at most
// kMaxDecimals), so that the digits line up. Texts that are not numbers are shown as they are.
// Follows the model: the decimals are worked out again when rows come or go.
class NumberColumns : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kMaxDecimals = 6;

    NumberColumns(QTableView *view, const QList<int> &columns);

    // The decimals column is shown with now (0 for a column not handled).
    int decimals(int column) const { return m_decimals.value(column, 0); }
    // Works the decimals out again from the model's display texts.
    void refresh();
    // The text a cell shows: a number with its column's decimals, other text as it is.
    QString shownText(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    void takeRows(int first, int last);

    QTableView *m_view;
    QList<int> m_columns;
    QHash<int, int> m_decimals;
};

} // namespace yltx
