// The texts and checks of a download's details (see DownloadDetails.h).
#include "archive/DownloadDetails.h"

#include "archive/WallClock.h"

#include <QCoreApplication>

#include <limits>

namespace yltx {

namespace {

struct KindName
{
    DownloadKind kind;
    const char *db;
    const char *text; // shown to a person: translated
};

// Unknown has no row: kindToDb and kindText return an empty string for it, and kindFromDb falls
// back to it.
constexpr KindName kKinds[] = {
    {DownloadKind::Block, "block", QT_TRANSLATE_NOOP("yltx::DownloadDetails", "块下载")},
    {DownloadKind::TextRecord, "text", QT_TRANSLATE_NOOP("yltx::DownloadDetails", "记录下载")},
    {DownloadKind::Live, "live", QT_TRANSLATE_NOOP("yltx::DownloadDetails", "实时记录")},
    {DownloadKind::Import, "import", QT_TRANSLATE_NOOP("yltx::DownloadDetails", "导入")}};

} // namespace

QString kindToDb(DownloadKind kind)
{
    for (const KindName &k : kKinds) {
        if (k.kind == kind)
            return QLatin1String(k.db);
    }
    return {};
}

DownloadKind kindFromDb(const QString &text)
{
    for (const KindName &k : kKinds) {
        if (text == QLatin1String(k.db))
            return k.kind;
    }
    return DownloadKind::Unknown;
}

QString kindText(DownloadKind kind)
{
    for (const KindName &k : kKinds) {
        if (k.kind == kind)
            return QCoreApplication::translate("yltx::DownloadDetails", k.text);
    }
    return {};
}

QString DownloadNotes::problem() const
{
    const struct
    {
        const char *name;
        const QString &text;
        int max;
    } fields[] = {{QT_TRANSLATE_NOOP("yltx::DownloadDetails", "位置/标签"), site, kSiteMax},
                  {QT_TRANSLATE_NOOP("yltx::DownloadDetails", "操作员"), operatorName, kOperatorMax},
                  {QT_TRANSLATE_NOOP("yltx::DownloadDetails", "备注"), note, kNoteMax}};
    for (const auto &f : fields) {
        if (f.text.size() > f.max)
            return QCoreApplication::translate("yltx::DownloadDetails", "%1有 %2 个字符，最多只能写 %3 个")
                .arg(QCoreApplication::translate("yltx::DownloadDetails", f.name))
                .arg(f.text.size())
                .arg(f.max);
    }
    return {};
}

QString DownloadDetails::rangeText() const
{
    if (source.rangeLow.isEmpty() && source.rangeHigh.isEmpty())
        return {};
    // One known limit is enough: with only a high limit of 1600 this gives "～1600 kPa".
    QString t = source.rangeLow + QStringLiteral("～") + source.rangeHigh;
    if (!source.rangeUnit.isEmpty())
        t += u' ' + source.rangeUnit;
    return t;
}

QString DownloadDetails::spanText() const
{
    if (!firstReading.isValid())
        return {};
    return wallClockText(firstReading) + QStringLiteral(" – ") + wallClockText(lastReading);
}

namespace {

// A download time's wall-clock fields as one number (the list compares the
// fields it shows, without a time zone's conversion per comparison); the
// lowest for a time that cannot be read.
qint64 listKey(const QDateTime &t)
{
    if (!t.isValid())
        return std::numeric_limits<qint64>::min();
    return t.date().toJulianDay() * 86400000 + t.time().msecsSinceStartOfDay();
}

} // namespace

bool listedBefore(const DownloadDetails &a, const DownloadDetails &b)
{
    const qint64 ka = listKey(a.downloadedAt);
    const qint64 kb = listKey(b.downloadedAt);
    if (ka != kb)
        return ka > kb;
    return a.id > b.id;
}

QString DuplicateReport::message() const
{
    if (whole()) {
        return QCoreApplication::translate("yltx::DownloadDetails", "此次下载的 %1 条记录与第 %2 次下载（%3）完全相同")
            .arg(total)
            .arg(holders.first().id)
            .arg(wallClockText(holders.first().downloadedAt));
    }
    if (repeated == 0)
        return {};
    QStringList ids;
    for (const Holder &h : holders)
        ids << QString::number(h.id);
    // The list's separator is the language's own (an enumeration comma in Chinese).
    return QCoreApplication::translate("yltx::DownloadDetails", "其中 %1 条已在第 %2 次下载中")
        .arg(repeated)
        .arg(ids.join(QCoreApplication::translate("yltx::DownloadDetails", "、")));
}

} // namespace yltx
