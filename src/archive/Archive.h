#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace yltx {

// One download taken from a gauge: a row of the list statement.
struct DownloadRow
{
    qint64 id = 0;
    QDateTime xzsj; // when the download row was created, local time
    qint64 sl = 0;  // number of readings stored for it
};

// One stored reading (a row of table sub). A null text is stored as NULL.
struct Reading
{
    qint64 id = 0;
    qint64 fid = 0;
    QDateTime rq;
    double yl = 0.0;
    QString dw;
    QString dxh;
    QString dw1;
    QString wd;
};

// The archive: one SQLite file with the tables main (downloads) and sub
// (readings). It never creates or changes tables of a file it opens; a file that
// is not such an archive is refused.
class Archive
{
public:
    static constexpr const char *kListStatement =
        "select *,(select count(id) from sub where fid=main.id) as sl from main order by id desc";
    static constexpr const char *kDetailStatement = "select * from sub where fid=?";
    static constexpr const char *kDeleteStatement = "delete from sub where fid=?";
    static constexpr int kSchemaVersion = 1;

    // Date-times are stored as this text, local time.
    static QString toDbText(const QDateTime &dt);
    static QDateTime fromDbValue(const QVariant &v);

    explicit Archive(QString connectionName = QStringLiteral("yltx"));
    ~Archive();
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    // Opens an existing archive file and checks that it holds both tables with
    // their columns. On failure the reason goes to *error and nothing is left open.
    bool open(const QString &path, QString *error = nullptr);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    QSqlDatabase database() const;

    // Writes a new, empty archive file (fails when the file exists).
    static bool createEmpty(const QString &path, QString *error = nullptr);

    // The list statement: every download with its reading count, newest first.
    QList<DownloadRow> listDownloads(QString *error = nullptr) const;
    // The detail statement: the readings of one download in stored order.
    QList<Reading> readings(qint64 fid, QString *error = nullptr) const;
    // Removes a download's readings and its own row, both or neither.
    bool deleteDownload(qint64 id, QString *error = nullptr);

    // A new download row with the given time; returns its id, or 0 on failure.
    qint64 addDownload(const QDateTime &xzsj, QString *error = nullptr);
    // Stores readings of one download in one transaction (all or none).
    bool addReadings(qint64 fid, const QList<Reading> &rows, QString *error = nullptr);

    // A whole download in one transaction: its row, then its readings through
    // one prepared statement. A reading the database refuses is left out alone
    // (counted in *refused); anything else failing leaves nothing stored.
    // Returns the new download's id, or 0 on failure.
    qint64 addDownloadWithReadings(const QDateTime &xzsj, const QList<Reading> &rows, int *refused = nullptr,
                                   QString *error = nullptr);
    // One reading committed at once (a text-record download stores each
    // reading as it arrives). Returns the new reading's id, or 0 on failure.
    qint64 addReading(qint64 fid, const Reading &r, QString *error = nullptr);
    // Whether a download could be stored now: takes the write lock and lets it go.
    bool checkWritable(QString *error = nullptr);
    // Whether a download row with this id exists.
    bool hasDownload(qint64 id, QString *error = nullptr) const;

private:
    bool validate(QString *error);

    QString m_connection;
    QString m_path;
};

} // namespace yltx
