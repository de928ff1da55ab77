// Number columns of a grid aligned on their decimals (see NumberColumns.h).
#include "ui/NumberColumns.h"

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

NumberColumns::NumberColumns(QTableView *view, const QList<int> &columns)
    : QStyledItemDelegate(view), m_view(view), m_columns(columns)
{
    for (int c : m_columns)
        m_view->setItemDelegateForColumn(c, this);
    if (QAbstractItemModel *model = m_view->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, &NumberColumns::refresh);
        // Rows arriving one by one (a download being stored) are looked at once each.
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { takeRows(first, last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, &NumberColumns::refresh);
        connect(model, &QAbstractItemModel::dataChanged, this, &NumberColumns::refresh);
    }
    refresh();
}

void NumberColumns::refresh()
{
    m_decimals.clear();
    const QAbstractItemModel *model = m_view->model();
    if (model && model->rowCount() > 0)
        takeRows(0, model->rowCount() - 1);
    m_view->viewport()->update();
}

void NumberColumns::takeRows(int first, int last)
{
    const QAbstractItemModel *model = m_view->model();
    if (!model)
        return;
    for (int c : std::as_const(m_columns)) {
        int need = m_decimals.value(c, 0);
        for (int r = first; r <= last; ++r) {
            const QString text = model->data(model->index(r, c), Qt::DisplayRole).toString().trimmed();
            const std::optional<double> v = numberOf(text);
            if (!v)
                continue;
            // The decimals the text was written with ("25.0" keeps its tenth);
            // a text in exponent form by the digits its value needs.
            const qsizetype point = text.indexOf(QLatin1Char('.'));
            const bool exponent = text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
            const int d = exponent ? commonDecimals({*v}, kMaxDecimals)
                                   : (point < 0 ? 0 : int(std::min<qsizetype>(text.size() - point - 1, kMaxDecimals)));
            need = std::max(need, d);
        }
        if (need != m_decimals.value(c, 0))
            m_view->viewport()->update(); // the rows shown before take the new decimals
        m_decimals[c] = need;
    }
}

QString NumberColumns::shownText(const QModelIndex &index) const
{
    const QVariant v = index.data(Qt::DisplayRole);
    if (const std::optional<double> n = numberOf(v))
        return formatFixed(*n, decimals(index.column())); // the point, as everywhere in the grids
    return v.toString();
}

void NumberColumns::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    if (option->features & QStyleOptionViewItem::HasDisplay)
        option->text = shownText(index);
}

} // namespace yltx
