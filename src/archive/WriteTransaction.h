#pragma once
// One write on an archive, all or nothing: the guard every store of Archive
// goes through.

#include <QSqlDatabase>
#include <QString>

namespace yltx {

class Archive;

// A write transaction on the archive's connection. begin() refuses an archive
// that may not be written (not open, read-only, opened for looking only) and
// takes the write lock up front (BEGIN IMMEDIATE on a file, BEGIN on a
// server), so that a busy archive fails before anything is written, once the
// busy timeout has run out. commit() announces the change on a server
// (NOTIFY, for browsers on other computers) and commits; whatever way the
// caller leaves before a successful commit, the transaction is rolled back,
// at the latest by the destructor.
//
// A query that ran in the transaction is made before the guard, so that it
// outlives the rollback: a server frees a prepared statement only in a
// transaction that has not failed.
class WriteTransaction
{
public:
    explicit WriteTransaction(const Archive &archive);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    // Begins the write; false with the reason in *error (a lock held
    // elsewhere beyond the busy timeout says what the user can do). After a
    // rollback() the same guard may begin again.
    bool begin(QString *error);
    // Ends the write keeping what it did; false with the reason in *error
    // when the commit (or, on a server, its announcement) fails, and then
    // nothing of it is kept.
    bool commit(QString *error);
    // Gives up what the write did now. True when the transaction was still
    // there to roll back; false when the database had ended it itself (a
    // trigger's RAISE(ROLLBACK), a full disk, an I/O error), which tells a
    // failure of one statement from one of the whole transaction.
    bool rollback();
    bool isActive() const { return m_active; }

private:
    const Archive &m_archive;
    QSqlDatabase m_db;
    bool m_active = false;
};

} // namespace yltx
