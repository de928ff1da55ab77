#include "ui/TNumberColumns.h"

#include "convert/NumericText.h"

#include <QLocale>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <optional>

namespace yltx {

namespace {

// The value of a cell's display text, when the text is a plain number.
std::optional<double> numberOf(const QVariant &v)
{
    bool ok = false;
    const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

} // namespace

TNumberColumns::TNumberColumns(QTableView *view, const QList<int> &columns)
    : QStyledItemDelegate(view), m_view(view), m_columns(columns)
{
    for (int c : m_columns)
        m_view->setItemDelegateForColumn(c, this);
    if (QAbstractItemModel *model = m_view->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, &TNumberColumns::refresh);
        // Rows arriving one by one (a download being stored) are looked at once each.
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { takeRows(first, last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TNumberColumns::refresh);
        connect(model, &QAbstractItemModel::dataChanged, this, &TNumberColumns::refresh);
    }
    refresh();
}

void TNumberColumns::refresh()
{
    m_decimals.clear();
    const QAbstractItemModel *model = m_view->model();
    if (model && model->rowCount() > 0)
        takeRows(0, model->rowCount() - 1);
    m_view->viewport()->update();
}

void TNumberColumns::takeRows(int first, int last)
{
    const QAbstractItemModel *model = m_view->model();
    if (!model)
        return;
    for (int c : std::as_const(m_columns)) {
        QList<double> values;
        for (int r = first; r <= last; ++r) {
            if (const std::optional<double> v = numberOf(model->data(model->index(r, c), Qt::DisplayRole)))
                values.append(*v);
        }
        const int before = m_decimals.value(c, 0);
        m_decimals[c] = std::max(before, commonDecimals(values));
        if (m_decimals[c] != before)
            m_view->viewport()->update(); // the rows shown before take the new decimals
    }
}

QString TNumberColumns::shownText(const QModelIndex &index) const
{
    const QVariant v = index.data(Qt::DisplayRole);
    if (const std::optional<double> n = numberOf(v))
        return formatFixed(*n, decimals(index.column())); // the point, as everywhere in the grids
    return v.toString();
}

void TNumberColumns::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    if (option->features & QStyleOptionViewItem::HasDisplay)
        option->text = shownText(index);
}

} // namespace yltx
