#pragma once
// What is known of a download beside its readings: its kind and source, the
// user's fields, its details as a whole, repeated readings, list filters.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace yltx {

// How a download came into the archive.
enum class DownloadKind
{
    Unknown,    // stored by an older program, or not to be told from its readings
    Block,      // block download of an ordinary gauge
    TextRecord, // text-record download of a signal-capable gauge
    Live,       // readings recorded live
    Import      // readings imported from a file
};

// The kind as stored in the archive ("block", "text", "live", "import"; NULL
// for Unknown) and back; a text this program does not know reads as Unknown.
QString kindToDb(DownloadKind kind);
DownloadKind kindFromDb(const QString &text);
// The kind in the user's words ("块下载", "记录下载", "实时记录", "导入"; empty for Unknown).
QString kindText(DownloadKind kind);

// What is known of a download when it is stored: which gauge, how and where
// through it came, and when it ran. Empty fields are unknown.
struct DownloadSource
{
    DownloadKind kind = DownloadKind::Unknown;
    QString model;    // the gauge's model code
    QString rangeLow; // the range limits as the gauge gave them
    QString rangeHigh;
    QString rangeUnit;               // the unit the limits are read in
    std::optional<bool> signalModel; // signal-capable or not; unset when unknown
    QString port;                    // the serial port (or, for an import, the file)
    QDateTime started;               // the computer's time when the download started and ended
    QDateTime ended;
};

// The user's fields of a download, the only ones that may change after it is
// stored (every change is kept in its history).
struct DownloadNotes
{
    QString site;         // 位置/标签
    QString operatorName; // 操作员
    QString note;         // 备注
    bool operator==(const DownloadNotes &) const = default;

    static constexpr int kSiteMax = 200; // characters each field may hold
    static constexpr int kOperatorMax = 100;
    static constexpr int kNoteMax = 4000;
    // Empty when every field fits, else which one does not.
    QString problem() const;
};

// Everything the archive knows of one download: its row, its source, the
// user's fields, and its readings' count and time span.
struct DownloadDetails
{
    qint64 id = 0;
    QDateTime downloadedAt; // when the download row was created
    QString uuid;           // stays the same wherever the archive is copied to
    DownloadSource source;
    DownloadNotes notes;
    qint64 readings = 0;
    QDateTime firstReading; // time of the earliest and latest reading; invalid without readings
    QDateTime lastReading;
    // The columns whose stored time could not be read (downloadedAt, started, ended,
    // first_rq, last_rq): the field above is invalid although something is
    // stored. A copy refuses such a download rather than rewrite it.
    QStringList unreadable;

    // "0～1600 kPa", "" when the range is unknown.
    QString rangeText() const;
    // "2024-05-01 14:28:00 – 2024-05-01 14:29:00", "" without readings.
    QString spanText() const;
};

// The order of every list of downloads: the later download time first, and
// of two at the same time (or whose time cannot be read) the higher id. The
// time decides, not the id: a download copied from another archive gets a new
// id but keeps its time.
bool listedBefore(const DownloadDetails &a, const DownloadDetails &b);

// One change of a user's field, kept for good.
struct NoteChange
{
    QString field; // "site", "operator" or "note"
    QString oldText;
    QString newText;
    QDateTime changed; // the computer's time of the change
};

// Readings of a download that are already archived: identical in time,
// value and unit to readings of another download from the same gauge model.
struct DuplicateReport
{
    qint64 id = 0;             // the download checked
    int total = 0;             // its readings
    int repeated = 0;          // of them already archived
    QList<qint64> repeatedIds; // the ids of those readings (in sub)
    // The other downloads that hold them, the one holding most first, each
    // with its download time and how many of the readings it holds.
    struct Holder
    {
        qint64 id = 0;
        QDateTime downloadedAt;
        int held = 0;
    };
    QList<Holder> holders;

    // The whole download repeats one earlier download.
    bool whole() const { return total > 0 && !holders.isEmpty() && holders.first().held == total; }
    // Some of its readings were archived already, not the whole download in one.
    bool overlaps() const { return repeated > 0 && !whole(); }
    // What the user is told: "此次下载的 N 条记录与第 K 次下载（时间）完全相同", or
    // "其中 M 条已在第 K 次下载中" (several downloads: "第 K、L 次"); empty when
    // nothing repeats.
    QString message() const;
};

// Which downloads a list shows. Empty fields do not filter.
struct DownloadFilter
{
    // Found in the model, 位置/标签, 操作员 or 备注 (case-insensitive for Latin letters).
    QString text;
    // Downloads whose readings (or, without readings, whose download time) lie
    // at least partly within these days, both included.
    QDate from;
    QDate to;
    QString model; // this model code (case-insensitive for Latin letters, as text)
    bool isEmpty() const { return text.isEmpty() && !from.isValid() && !to.isValid() && model.isEmpty(); }
};

} // namespace yltx
