#pragma once
// The archive of downloads and their readings, in an SQLite file or on a
// PostgreSQL server, and the rows it gives and takes; beside them the
// calibrations of gauges checked against the connected gauge.

#include "archive/ArchiveCalibrations.h"
#include "archive/ArchiveLocation.h"
#include "archive/DownloadDetails.h"
#include "archive/DownloadGroup.h"
#include "archive/SchemaUpgrade.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>

namespace yltx {

// One download taken from a gauge: a row of the list statement.
struct DownloadRow
{
    qint64 id = 0;
    QDateTime downloadedAt;  // when the download row was created, local time
    qint64 readingCount = 0; // number of readings stored for it
};

// How storing one reading went: stored, refused alone by the database (a
// constraint, the rest of the store goes on), failed (disk full, I/O error,
// locked beyond the busy timeout, a transaction the database ended), or the
// download it belongs to is gone (deleted in this or another program): nothing
// of that store is kept, and nothing more can be stored under that download.
enum class StoreFault
{
    None,
    Refused,
    Failed,
    Gone
};

// A reading the database refused alone: its place in the list handed over
// (from 0) and the database's reason.
struct RefusedReading
{
    qsizetype index = 0;
    QString reason;
};

// One stored reading (a row of table sub). A null text is stored as NULL, and
// so is an invalid time.
struct Reading
{
    qint64 id = 0;
    qint64 downloadId = 0;
    QDateTime time;
    double pressure = 0.0;
    QString unit;
    QString signal;
    QString signalUnit;
    QString temperature;
    // What the fields above cannot say of a stored row: its pressure is NULL
    // (pressure reads 0; stored again, it stays NULL), or its time or pressure is
    // stored in a form that cannot be read (time invalid, pressure 0). Set by
    // Archive::readings; a copy refuses such a row rather than rewrite it.
    bool pressureNull = false;
    bool unreadable = false;
};

// The archive: the tables main (downloads) and sub (readings), in one SQLite
// file or in a database on a PostgreSQL server (see ArchiveLocation); a file
// or database that is not such an archive is refused. Both engines run the
// same statements with bound values; on the server the ids come from its
// identity sequences (two computers storing at once never collide), dates are
// timestamps, and the layout version lives in the table archive_version.
//
// The file's layout has a version (SQLite's user_version; 0 is the original
// layout with the two tables only). Opening a current archive changes nothing
// in it; an older one opened for writing is upgraded once, after a backup copy
// (see SchemaUpgrade), and one opened read-only or for a look (Inspect) is
// read as it is; a newer one is refused in every mode.
//
// Every read goes through sql::forEachRow (or sql::fetch for one row): a read
// that fails part-way gives nothing and the driver's reason, never a shorter
// result.
//
// Every write is one WriteTransaction: it takes the write lock first (BEGIN
// IMMEDIATE), so a busy archive is found before anything is written; a lock
// held elsewhere is waited for up to the busy timeout. A write either stores
// all it was given or nothing, and says which.
//
// Archive.cpp opens and checks an archive, ArchiveRead.cpp reads downloads
// and readings, ArchiveStore.cpp stores and deletes, ArchiveDetails.cpp and
// ArchiveDuplicates.cpp keep what is known of each download; ArchiveCopy.cpp
// copies downloads and calibrations from another archive;
// ArchiveCalibrations.cpp stores calibrations and ArchiveCalibrationRead.cpp
// reads them and the register of the gauges.
class Archive
{
public:
    static constexpr const char *kListStatement =
        "select *,(select count(id) from sub where fid=main.id) as sl from main order by id desc";
    static constexpr const char *kDetailStatement = "select * from sub where fid=?";
    static constexpr const char *kDeleteStatement = "delete from sub where fid=?";
    // The layout this program writes (owned by the layout's upgrades).
    static constexpr int kSchemaVersion = schema::kSchemaVersion;
    static constexpr int kDefaultBusyTimeoutMs = 5000;
    // The server's channel: every committed change to an archive on a server
    // is announced on it (LISTEN/NOTIFY), for browsers on other computers.
    static constexpr const char *kNotifyChannel = "yltx_archive";

    // How an archive is opened.
    //  ReadWrite: for storing and deleting; a file or folder that cannot be
    //             written is refused.
    //  Browse:    for reading and, where it can, writing (the main window):
    //             read-write when the file and its folder can be written
    //             (an older layout is upgraded then), otherwise read-only
    //             without changing anything on disk (no journal setting, no
    //             index, no -wal/-shm files).
    //  Inspect:   for looking only (a connection test, the commands that
    //             print or export): nothing in the archive changes, not even
    //             an older layout, which is read as it is (upgradePending()
    //             says whether storing would upgrade it); every write fails.
    enum class OpenMode
    {
        ReadWrite,
        Browse,
        Inspect
    };

    // Date-times are stored as this text, local wall-clock time.
    static QString toDbText(const QDateTime &dt);
    // The stored text read back with the same wall-clock fields, also for a
    // time that local time skips (see wallClock()).
    static QDateTime fromDbValue(const QVariant &v);

    explicit Archive(QString connectionName = QStringLiteral("yltx"));
    ~Archive();
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    // Opens an existing archive (a file path or a server, see ArchiveLocation)
    // and checks that it holds both tables with their columns and a version
    // this program knows; upgrades an older one unless it is read-only or
    // opened with Inspect. A setting that holds a password is refused before
    // anything else. On a server, "read-only" is a user who lacks any one of
    // the rights a download needs (missingRights()), or a read-only server:
    // ReadWrite refuses it, naming what is missing; Browse reads.
    // On failure the reason goes to *error (for a server: which database on
    // which host, and the server's words), nothing is left open and the
    // archive is as it was.
    bool open(const QString &path, QString *error = nullptr, OpenMode mode = OpenMode::ReadWrite);
    // A connection test: opens the archive at path for looking only
    // (OpenMode::Inspect) on a connection of its own, and tells what it found
    // ("N downloads", read-only or not and why, an older layout) in *summary,
    // or why it cannot be used in *error. Changes nothing, an older layout
    // included.
    static bool probe(const QString &path, QString *summary, QString *error);
    // What the last successful open did to the file's layout: nothing, or an
    // upgrade with its backup, for the caller to tell the user once.
    const SchemaUpgrade &upgrade() const { return m_upgrade; }
    void close();
    bool isOpen() const;
    // True when the archive cannot be written from here (a read-only file or
    // folder, a server user without the rights a download needs): every write
    // fails and says so. An archive opened with Inspect refuses writes too.
    bool isReadOnly() const { return m_readOnly; }
    // On a server: the rights this user lacks for storing and deleting
    // ("INSERT on sub, DELETE on note_history"); empty when none is missing.
    QString missingRights() const { return m_missingRights; }
    // Opened with Inspect, an older layout that storing would upgrade (the
    // archive could be written): the caller tells the user so, with
    // upgradePendingText().
    bool upgradePending() const { return m_inspectOnly && !m_readOnly && m_upgrade.to < kSchemaVersion; }
    // "this archive is of an older version; it will be upgraded when
    // something is stored", in the user's language.
    static QString upgradePendingText();
    // Why nothing more can be stored under download id: it was deleted (in
    // this or another program) while it was being stored.
    static QString downloadGoneText(qint64 id);
    // The file, or the server's database as messages name it (no password).
    QString path() const { return m_path; }
    bool isServer() const { return m_location.isServer(); }
    const ArchiveLocation &location() const { return m_location; }
    QSqlDatabase database() const;

    // With durable set, every commit of this connection reaches the disk
    // before it returns (synchronous FULL), so a power cut loses no committed
    // reading: a recording that commits each reading as it comes asks for it
    // while it runs. Unset, the connection's usual, cheaper setting returns
    // once every recording that asked for it has unset it (the members of a
    // group share the connection).
    bool setDurableCommits(bool durable, QString *error = nullptr);

    // How long a write waits for a lock held by another connection before it
    // fails with "database is locked" (default kDefaultBusyTimeoutMs).
    void setBusyTimeoutMs(int ms);
    int busyTimeoutMs() const { return m_busyTimeoutMs; }

    // Writes a new, empty archive file (fails when the file exists).
    static bool createEmpty(const QString &path, QString *error = nullptr);
    // Creates the tables of an empty archive in a server's database (the
    // program never does that on its own when it opens one). Under the
    // server's advisory lock, so that two programs doing it at once create
    // them once; fails, changing nothing, when the database holds a main or
    // sub table already. A file path is created as createEmpty does.
    static bool initialize(const QString &where, QString *error = nullptr);

    // The list statement: every download with its reading count, newest first.
    QList<DownloadRow> listDownloads(QString *error = nullptr) const;
    // The detail statement: the readings of one download in stored order.
    QList<Reading> readings(qint64 downloadId, QString *error = nullptr) const;
    // Removes a download's readings and its own row, both or neither.
    bool deleteDownload(qint64 id, QString *error = nullptr);

    // Whether a download could be stored now: takes the write lock and gives
    // it back at once. False, with the reason, on a read-only archive or one
    // whose lock another connection holds beyond the busy timeout.
    bool checkWritable(QString *error = nullptr);

    // A new download row with the given time, with its source and the user's
    // fields in the same transaction; returns its id, or 0 on failure.
    qint64 addDownload(const QDateTime &downloadedAt, QString *error = nullptr, const DownloadSource &source = {},
                       const DownloadNotes &notes = {});
    // Stores readings of one download in one transaction (all or none).
    bool addReadings(qint64 downloadId, const QList<Reading> &rows, QString *error = nullptr);

    // A whole download in one transaction: its row, then its readings. A
    // reading the database refuses alone (a constraint) is left out and
    // counted in *refused (and named in *refusedRows); any other failure
    // stores nothing at all. Returns the new download's id, or 0 on failure
    // with the database's reason. The download's source and the user's
    // fields go in the same transaction.
    qint64 addDownloadWithReadings(const QDateTime &downloadedAt, const QList<Reading> &rows, int *refused = nullptr,
                                   QString *error = nullptr, const DownloadSource &source = {},
                                   const DownloadNotes &notes = {}, QList<RefusedReading> *refusedRows = nullptr);
    // One reading committed at once (a text-record download stores each
    // reading as it arrives). Returns the new reading's id, or 0 with the
    // reason in *error and in *fault whether the reading alone was refused
    // (the download can go on), the store failed, or the download is gone
    // (both: it cannot). Whether the download still exists is found in the
    // same transaction as the write, so a reading never outlives a deletion.
    qint64 addReading(qint64 downloadId, const Reading &r, QString *error = nullptr, StoreFault *fault = nullptr);
    // Whether a download row with this id exists.
    bool hasDownload(qint64 id, QString *error = nullptr) const;

    // Whether the file has the tables of the download details (an older
    // archive opened read-only has not: its details are computed from its
    // readings, and its user's fields cannot be set).
    bool hasDetails() const { return m_upgrade.to >= 2; }
    // Everything known of one download. False when there is no such download
    // (*error stays empty) or the archive cannot be read (*error says why).
    bool details(qint64 id, DownloadDetails *out, QString *error = nullptr) const;
    // What a listing reads of each download: every detail, or only what a
    // list shows — id, download time, count, span of readings, model, range,
    // site/tag and note (the rest left empty). Each column read costs: the
    // list of ten thousand downloads opens markedly faster on the shown ones.
    enum class ListedFields
    {
        All,
        Shown
    };
    // The downloads the filter lets through with their details, newest first
    // by download time (listedBefore).
    QList<DownloadDetails> listDetails(const DownloadFilter &filter = {}, QString *error = nullptr,
                                       ListedFields fields = ListedFields::All) const;
    // Every gauge model code in the archive, sorted.
    QStringList models(QString *error = nullptr) const;
    // Sets the user's fields of a download; every field that changes is kept in
    // its history with the time `when`. False when the download does not exist
    // or the archive cannot be written; nothing changes then.
    bool setNotes(qint64 id, const DownloadNotes &notes, const QDateTime &when, QString *error = nullptr);
    // The changes of a download's user's fields, oldest first.
    QList<NoteChange> noteHistory(qint64 id, QString *error = nullptr) const;
    // The computer's time when a download ended (a text-record download ends
    // after its row was stored). Fails when the download is no longer there
    // (*fault Gone), in the same transaction as the write.
    bool setEnded(qint64 id, const QDateTime &ended, QString *error = nullptr, StoreFault *fault = nullptr);
    // The readings of a download that other downloads from the same gauge
    // model hold already (same time, value and unit).
    bool findDuplicates(qint64 id, DuplicateReport *out, QString *error = nullptr) const;
    // Takes the repeated readings out of the download checked: the whole
    // download when it holds nothing new (*removedWhole is set then), else
    // the repeated readings. All or nothing.
    bool keepOnlyNewReadings(const DuplicateReport &report, bool *removedWhole, QString *error = nullptr);
    // Removes the given readings of a download (and updates its count and
    // span), all or none.
    bool deleteReadings(qint64 downloadId, const QList<qint64> &readingIds, QString *error = nullptr);

    // Stores a download copied from another archive as it stands there: its
    // time, uuid, source, user's fields, readings and their history, all in
    // one transaction (a copy stopped half-way leaves none of it);
    // beforeCommit, when set, runs just before the commit.
    qint64 addCopiedDownload(const DownloadDetails &d, const QList<Reading> &rows, const QList<NoteChange> &history,
                             QString *error, const std::function<void()> &beforeCommit = {});
    // The uuids of the downloads here.
    QSet<QString> downloadUuids(QString *error = nullptr) const;
    // Gives every download stored without details (by a program that knows
    // only main and sub) its details row with a new uuid and the count and
    // span of its readings, all in one transaction; *given says how many.
    bool giveUuids(int *given, QString *error = nullptr);

    // Whether the archive has the calibration tables (from layout version 3;
    // an older archive read as it is has none, and holds no calibration).
    bool hasCalibrations() const { return m_upgrade.to >= 3; }
    // Stores a whole calibration in one transaction: its row (the gauges, the
    // procedure, who, when, its verdict and the failure it names), its runs
    // and every record of them, the records a repeat replaced included. The
    // archive gives it its id, a uuid and its certificate number: made by
    // `certificatePattern` (CalibrationSettings::certificatePattern) for its
    // date, with the sequence after the last one this archive holds for that
    // pattern and period (the date fields filled in: {yyyy} counts per
    // year). The number is unique: a program that meets a number another
    // program committed meanwhile takes the next. A calibration that failed
    // is stored too (it is a record); one without a verdict (a run neither
    // finished nor failed), one whose inputs cannot be judged and a pattern
    // that makes no number are refused with what to do. Returns what was
    // stored (id 0 on failure, *error says why; nothing is stored then).
    // beforeCommit, when set, runs just before the commit.
    StoredCalibration addCalibration(const Calibration &calibration, const QString &certificatePattern,
                                     QString *error = nullptr, const std::function<void()> &beforeCommit = {});
    // A calibration read back whole. False when there is no calibration of
    // that id (*error stays empty) or it cannot be read whole (*error names
    // the part: a read failing part-way, fewer records than its runs count,
    // a value this program cannot read); *out is then left as it was.
    bool calibration(qint64 id, StoredCalibration *out, QString *error = nullptr) const;
    // The calibrations the filter lets through, one summary each, newest
    // first (by the date calibrated, then by when it started).
    QList<CalibrationSummary> listCalibrations(const CalibrationFilter &filter = {}, QString *error = nullptr) const;
    // The instrument register: every gauge ever calibrated (by model and
    // serial number) with its last calibration, the filter's serial and due
    // filters applied, soonest due first.
    QList<RegisterEntry> instrumentRegister(const CalibrationFilter &filter = {}, QString *error = nullptr) const;
    // How many gauges of the register are overdue on `today` (invalid: the
    // computer's date); -1 with *error when it cannot be read.
    int overdueCount(const QDate &today = {}, QString *error = nullptr) const;
    // The accuracy last entered for the connected gauge of this model and
    // serial as the standard; nullopt when none was (*error stays empty) or
    // it cannot be read (*error says why).
    std::optional<StandardAccuracy> standardAccuracy(const QString &model, const QString &serial,
                                                     QString *error = nullptr) const;
    // Keeps the accuracy entered for the standard of this model and serial,
    // in place of an earlier one, with the time `when`.
    bool setStandardAccuracy(const QString &model, const QString &serial, const StandardAccuracy &accuracy,
                             const QDateTime &when, QString *error = nullptr);
    // The uuid of every calibration here, by its id (ascending).
    QMap<qint64, QString> calibrationUuids(QString *error = nullptr) const;
    // Stores a calibration copied from another archive as it stands there:
    // its uuid, certificate number, verdict and every record, in one
    // transaction. Refused (*fault Refused, nothing stored) when another
    // calibration here has its certificate number; any other failure is
    // Failed. beforeCommit, when set, runs just before the commit.
    qint64 addCopiedCalibration(const StoredCalibration &c, QString *error, StoreFault *fault = nullptr,
                                const std::function<void()> &beforeCommit = {});
    // Groups of downloads recorded together (DownloadGroup), from layout
    // version schema::kGroupsVersion; an older archive read as it is has
    // none. ArchiveGroups.cpp.
    bool hasGroups() const { return m_upgrade.to >= schema::kGroupsVersion; }
    // A new group, without members yet: a new uuid, the group's start time,
    // name and user's fields. Its id, or 0 with the reason (a field too long,
    // the archive not writable); nothing is stored then.
    qint64 addGroup(const DownloadGroup &group, QString *error = nullptr);
    // A new download as member seq of group groupId: its row, its details
    // and its place in the group in one transaction. 0 with the reason when
    // the group is gone (deleted meanwhile), the place is taken, or the
    // archive cannot store it; nothing is stored then.
    qint64 addGroupDownload(qint64 groupId, int seq, const QDateTime &downloadedAt, const DownloadSource &source,
                            const DownloadNotes &notes, QString *error = nullptr);
    // The computer's time when the group's recording ended. False when the
    // group is gone or the archive cannot be written.
    bool setGroupEnded(qint64 groupId, const QDateTime &ended, QString *error = nullptr);
    // Sets the group's name and user's fields (a hold test's outcome in its note).
    bool setGroupNotes(qint64 groupId, const QString &name, const DownloadNotes &notes, QString *error = nullptr);
    // Removes a group and its members' places in it; the downloads stay.
    bool deleteGroup(qint64 groupId, QString *error = nullptr);
    // Every group with its members, newest first.
    QList<DownloadGroup> groups(QString *error = nullptr) const;
    // One group with its members. False when there is none of that id
    // (*error stays empty) or the archive cannot be read (*error says why).
    bool group(qint64 id, DownloadGroup *out, QString *error = nullptr) const;
    // The group download id belongs to; 0 when none (or, with *error set,
    // when the archive cannot be read).
    qint64 groupOf(qint64 downloadId, QString *error = nullptr) const;
    // The downloads here by their uuids (a copy maps a group's members).
    QHash<QString, qint64> downloadIdsByUuid(QString *error = nullptr) const;
    // Stores a group copied from another archive as it stands there (its
    // uuid, times, name and fields) when this archive has no group of that
    // uuid, and adds those of members (each a download here, at its place)
    // that it lacks; all in one transaction. *added says how many members
    // were added. The group's id here, or 0 with the reason.
    qint64 addCopiedGroup(const DownloadGroup &group, const QList<GroupMember> &members, int *added,
                          QString *error = nullptr);

private:
    bool openServer(const ArchiveLocation &loc, QString *error, OpenMode mode);
    // The rights a download needs that the server does not give this
    // connection's user in an archive of that layout version ("INSERT on
    // sub, ..."; empty when none is missing), or why they could not be read.
    QString serverMissingRights(int version);
    // Whether a download row with this id is there, inside the caller's
    // write transaction; false with *error when it could not be read.
    bool downloadRowExists(qint64 id, bool *exists, QString *error);
    // A failure that is one reading's own (the store goes on without it).
    bool refusesRowAlone(const QSqlError &e) const;
    // The checks of open; *version is the file's layout version. path is the
    // file as the caller named it, for messages.
    bool validate(const QString &path, int *version, QString *error);
    // Settings of this connection that make storing and listing fast.
    void tuneConnection();
    bool openConnection(const QString &name, bool readOnly, QString *error);
    // Why nothing may be written now (not open, read-only, opened for
    // looking only); empty when a write may begin. Asked by WriteTransaction.
    QString writeRefusal() const;
    friend class WriteTransaction;
    // uuid: the download's own when it is copied from another archive (a
    // new one when empty).
    qint64 insertDownloadRow(const QDateTime &downloadedAt, const DownloadSource &source, const DownloadNotes &notes,
                             QString *error, const QString &uuid = {});
    // Inserts the readings of download id through ins (and, on a server,
    // chunk); the first failure, none when all went in. The queries belong
    // to the caller so that they outlive its transaction.
    QSqlError insertReadings(qint64 id, const QList<Reading> &rows, QSqlQuery &ins, QSqlQuery &chunk);
    // Sets a download's count and span from its readings (inside a write).
    bool refreshCounts(qint64 downloadId, QString *error);
    // The readings under savepoints, each refused one left out alone.
    StoreFault insertReadingsOneByOne(qint64 downloadId, const QList<Reading> &rows, int *refused, QString *error,
                                      QList<RefusedReading> *refusedRows = nullptr);

    QString m_connection;
    QString m_path;
    ArchiveLocation m_location;
    bool m_readOnly = false;
    bool m_inspectOnly = false; // opened with Inspect: every write is refused
    QString m_missingRights;
    SchemaUpgrade m_upgrade;
    int m_busyTimeoutMs = kDefaultBusyTimeoutMs;
    int m_durableHolders = 0; // recordings that asked for durable commits
};

} // namespace yltx
