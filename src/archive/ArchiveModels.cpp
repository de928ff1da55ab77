// The download list and the record grid as Qt models (see ArchiveModels.h).
#include "archive/ArchiveModels.h"

#include "archive/WallClock.h"
#include "base/HeaderRoles.h"

#include <algorithm>
#include <cmath>

namespace yltx {

DownloadListModel::DownloadListModel(QObject *parent) : QAbstractTableModel(parent) {}

bool DownloadListModel::reload(const Archive &archive, QString *error)
{
    QString err;
    // Read before the reset begins, so that the views are not held in a reset during the query.
    // The result is swapped in even after an error, so the model then shows whatever came back and
    // the caller learns of it from the false.
    QList<DownloadDetails> rows = archive.listDetails(m_filter, &err, Archive::ListedFields::Shown);
    beginResetModel();
    m_rows = std::move(rows);
    // Without a sort column the rows stay in the order the archive returned.
    if (m_sortColumn >= 0)
        applySort();
    endResetModel();
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    return true;
}

void DownloadListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int DownloadListModel::rowOfId(qint64 id) const
{
    // A linear search, so the cost grows with the list; -1 tells that the id is not in it, for
    // instance because the filter left it out.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == id)
            return i;
    }
    return -1;
}

int DownloadListModel::rowCount(const QModelIndex &parent) const
{
    // A table has no children: any valid parent must report 0 rows, or a view could take the cells
    // for tree nodes.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DownloadListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString DownloadListModel::listTime(const QDateTime &downloadedAt)
{
    return wallClockText(downloadedAt);
}

namespace {

// A user's text on one line of the grid.
QString oneLine(const QString &s)
{
    // Each break becomes one blank, so a CR LF pair leaves two. The stored text is not touched, as
    // this works on a copy.
    QString t = s;
    t.replace(u'\n', u' ');
    t.replace(u'\r', u' ');
    return t;
}

} // namespace

QVariant DownloadListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const DownloadDetails &r = m_rows[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColDownloadedAt:
            return listTime(r.downloadedAt);
        case ColReadingCount:
            return r.readings;
        case ColModel:
            return r.source.model;
        case ColRange:
            return r.rangeText();
        case ColSpan:
            return r.spanText();
        case ColSite:
            return oneLine(r.notes.site);
        case ColNote:
            return oneLine(r.notes.note);
        default:
            return {};
        }
    }
    if (role == Qt::EditRole) {
        switch (index.column()) {
        case ColDownloadedAt:
            return r.downloadedAt;
        case ColReadingCount:
            return r.readings;
        case ColSpan:
            return r.firstReading;
        default:
            return data(index, Qt::DisplayRole);
        }
    }
    if (role == Qt::ToolTipRole && (index.column() == ColSite || index.column() == ColNote)) {
        const QString &t = index.column() == ColSite ? r.notes.site : r.notes.note;
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    if (role == Qt::TextAlignmentRole && index.column() == ColReadingCount)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant DownloadListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColDownloadedAt:
        return tr("下载时间");
    case ColReadingCount:
        return tr("记录数");
    case ColModel:
        return tr("仪表型号");
    case ColRange:
        return tr("量程");
    case ColSpan:
        return tr("时间范围");
    case ColSite:
        return tr("位置/标签");
    case ColNote:
        return tr("备注");
    default:
        return {};
    }
}

void DownloadListModel::sort(int column, Qt::SortOrder order)
{
    // A column out of range is treated like -1, which makes applySort() order by id alone.
    m_sortColumn = column >= 0 && column < ColumnCount ? column : -1;
    m_sortOrder = order;
    // Persistent indexes (a view's selection and current cell) hold row numbers, which sorting
    // makes stale. The ids behind them are noted first, and each index is then moved to the row
    // where its id ended up. The order is fixed: announce, note, sort, remap, announce again.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<qint64> ids;
    ids.reserve(before.size());
    for (const QModelIndex &i : before)
        ids.append(m_rows.at(i.row()).id);
    applySort();
    QModelIndexList after;
    after.reserve(before.size());
    // Sorting only reorders the rows, so rowOfId() finds every id noted above; the column of an
    // index stays the same.
    for (qsizetype k = 0; k < before.size(); ++k)
        after.append(index(rowOfId(ids[k]), before[k].column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void DownloadListModel::applySort()
{
    const int column = m_sortColumn;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // Texts compare as the user reads them; empty ones go last either way.
    const auto textOf = [column](const DownloadDetails &d) {
        switch (column) {
        case ColModel:
            return d.source.model;
        case ColSite:
            return d.notes.site;
        case ColNote:
            return d.notes.note;
        default:
            return QString();
        }
    };
    const bool textColumn = column == ColModel || column == ColSite || column == ColNote;
    const auto rangeHigh = [](const DownloadDetails &d) {
        bool ok = false;
        const double v = d.source.rangeHigh.toDouble(&ok);
        return ok ? v : -1e300;
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const DownloadDetails &a, const DownloadDetails &b) {
        int c = 0;
        if (textColumn) {
            const QString ta = textOf(a);
            const QString tb = textOf(b);
            if (ta.isEmpty() != tb.isEmpty())
                return tb.isEmpty();
            c = QString::localeAwareCompare(ta, tb);
        }
        switch (column) {
        case ColDownloadedAt:
            c = a.downloadedAt < b.downloadedAt ? -1 : (b.downloadedAt < a.downloadedAt ? 1 : 0);
            break;
        case ColReadingCount:
            c = a.readings < b.readings ? -1 : (a.readings > b.readings ? 1 : 0);
            break;
        case ColRange:
            c = rangeHigh(a) < rangeHigh(b) ? -1 : (rangeHigh(a) > rangeHigh(b) ? 1 : 0);
            break;
        case ColSpan:
            c = a.firstReading < b.firstReading ? -1 : (b.firstReading < a.firstReading ? 1 : 0);
            break;
        default:
            break;
        }
        if (c != 0)
            return descending ? c > 0 : c < 0;
        return listedBefore(a, b); // ties, and the list statement's order: newest first
    });
}

RecordTableModel::RecordTableModel(QObject *parent) : QAbstractTableModel(parent) {}

bool RecordTableModel::load(const Archive &archive, qint64 downloadId, QString *error)
{
    QString err;
    QList<Reading> rows = archive.readings(downloadId, &err);
    // The gauge model goes with the readings into a file; a download the
    // details cannot be read of has none (its readings are still shown).
    DownloadDetails details;
    const QString model = err.isEmpty() && archive.details(downloadId, &details) ? details.source.model : QString();
    beginResetModel();
    m_rows = std::move(rows);
    m_gaugeModel = model;
    m_signals = false;
    m_temperatures = false;
    for (const Reading &r : std::as_const(m_rows))
        noteCarried(r);
    m_milliseconds = hasMilliseconds(m_rows);
    m_downloadId = downloadId;
    m_open = err.isEmpty();
    endResetModel();
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    return true;
}

void RecordTableModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_gaugeModel.clear();
    m_signals = false;
    m_temperatures = false;
    m_milliseconds = false;
    m_downloadId = 0;
    m_open = false;
    endResetModel();
}

void RecordTableModel::append(const Reading &r)
{
    const int n = int(m_rows.size());
    beginInsertRows({}, n, n);
    m_rows.append(r);
    noteCarried(r);
    endInsertRows();
    if (!m_milliseconds && hasMilliseconds({r})) {
        // The first fraction of a second: the times above show theirs too.
        m_milliseconds = true;
        if (n > 0)
            Q_EMIT dataChanged(index(0, ColTime), index(n - 1, ColTime), {Qt::DisplayRole});
    }
}

bool RecordTableModel::hasMilliseconds(const QList<Reading> &rows)
{
    return std::any_of(rows.begin(), rows.end(),
                       [](const Reading &r) { return r.time.isValid() && r.time.time().msec() != 0; });
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString RecordTableModel::displayTime(const QDateTime &time, bool milliseconds)
{
    return wallClockText(time, milliseconds);
}

QString RecordTableModel::displayNumber(double v)
{
    // 15 significant digits hide the rounding noise of a double: 0.30000000000000004 shows as 0.3.
    // The g format also drops trailing zeros.
    return QString::number(v, 'g', 15);
}

std::optional<std::pair<double, int>> RecordTableModel::storedNumber(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype point = t.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(t.size() - point - 1);
    if (t.isEmpty() || decimals > 15)
        return std::nullopt;
    for (const QChar c : t) {
        if (!(c.isDigit() && c.unicode() < 0x80) && c != u'.' && c != u'-')
            return std::nullopt;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Only a text the number gives back digit for digit: a file shows what is stored.
    if (!ok || !std::isfinite(v) || QString::number(v, 'f', decimals) != t)
        return std::nullopt;
    return std::pair<double, int>(v, decimals);
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Reading &r = m_rows[index.row()];
    const auto text = [](const QString &s) { return s.isNull() ? QVariant() : QVariant(s); };
    // The signal and the temperature are stored as text: numbers where they read as one.
    const auto numberKeptAsText = [&]() -> const QString * {
        if (index.column() == ColSignal)
            return &r.signal;
        if (index.column() == ColTemperature)
            return &r.temperature;
        return nullptr;
    };
    if (role == Qt::EditRole) {
        if (const QString *stored = numberKeptAsText()) {
            const auto n = storedNumber(*stored);
            return n ? QVariant(n->first) : text(*stored);
        }
        switch (index.column()) {
        case ColTime:
            return r.time.isValid() ? QVariant(r.time) : QVariant();
        case ColPressure:
            return r.pressure;
        case ColUnit:
            return text(r.unit);
        case ColSignalUnit:
            return text(r.signalUnit);
        case ColModel:
            return text(m_gaugeModel);
        default:
            return {};
        }
    }
    if (role == kNumberDecimalsRole) {
        const QString *stored = numberKeptAsText();
        const auto n = stored ? storedNumber(*stored) : std::nullopt;
        return n ? QVariant(n->second) : QVariant();
    }
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColTime:
            return displayTime(r.time, m_milliseconds);
        case ColPressure:
            return displayNumber(r.pressure);
        case ColUnit:
            return r.unit;
        case ColSignal:
            return r.signal;
        case ColSignalUnit:
            return r.signalUnit;
        case ColTemperature:
            return r.temperature;
        case ColModel:
            return m_gaugeModel;
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == ColPressure)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QList<int> RecordTableModel::shownColumns() const
{
    QList<int> out{ColTime, ColPressure, ColUnit};
    if (m_signals)
        out << ColSignal << ColSignalUnit;
    if (m_temperatures)
        out << ColTemperature;
    return out;
}

void RecordTableModel::noteCarried(const Reading &r)
{
    m_signals = m_signals || !r.signal.isNull() || !r.signalUnit.isNull();
    m_temperatures = m_temperatures || !r.temperature.isNull();
}

QList<int> RecordTableModel::exportColumns() const
{
    QList<int> out = shownColumns();
    if (!m_gaugeModel.isEmpty())
        out << ColModel;
    return out;
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != kFileHeaderRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    // Shown in the interface language; in files as the program's own title.
    const auto title = [role](const char *source) {
        return role == kFileHeaderRole ? QString::fromUtf8(source) : tr(source);
    };
    switch (section) {
    case ColTime:
        return title(QT_TR_NOOP("时间"));
    case ColPressure:
        return title(QT_TR_NOOP("压力"));
    case ColUnit:
        return title(QT_TR_NOOP("单位"));
    case ColSignal:
        return title(QT_TR_NOOP("电信号"));
    case ColSignalUnit:
        return title(QT_TR_NOOP("单位"));
    case ColTemperature:
        return title(QT_TR_NOOP("温度 ℃"));
    case ColModel:
        return title(QT_TR_NOOP("仪表型号"));
    default:
        return {};
    }
}

} // namespace yltx
