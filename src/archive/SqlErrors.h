#pragma once
// How the archive runs its statements, reads their rows and words the
// database's failures; shared by the archive and its layout upgrades.

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace yltx::sql {

// Gives text to *error when the caller asked for the reason.
inline void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// SQLite's primary result codes (the driver reports extended codes; the
// primary code is their low byte).
inline constexpr int kBusy = 5;
inline constexpr int kConstraint = 19;

// The database's own words for a failure ("database is locked", "database or
// disk is full", a trigger's message, a server's "connection refused"), else
// the driver's; on one line, without a server's "ERROR:" and the trailing
// error code the PostgreSQL driver appends.
inline QString reason(const QSqlError &e)
{
    QString db = e.databaseText().trimmed();
    if (db.isEmpty())
        return e.text().trimmed();
    const QString code = e.nativeErrorCode();
    if (!code.isEmpty() && db.endsWith(u'(' + code + u')'))
        db.chop(code.size() + 2);
    for (const char *prefix : {"ERROR:", "FATAL:"}) {
        if (db.startsWith(QLatin1String(prefix)))
            db = db.mid(int(qstrlen(prefix)));
    }
    return db.simplified();
}

// Whether a server's failure (PostgreSQL's SQLSTATE) is one row's own fault:
// a constraint (class 23: not null, unique, check, foreign key) or a value
// the column does not take (class 22: too long a text, an impossible date).
// The transaction is then still there to go back into with ROLLBACK TO.
inline bool serverRefusesRow(const QSqlError &e)
{
    const QString state = e.nativeErrorCode();
    return state.size() == 5 && (state.startsWith(QLatin1String("23")) || state.startsWith(QLatin1String("22")));
}

inline int primaryCode(const QSqlError &e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xFF : -1;
}

// Why the write lock could not be taken; a lock held elsewhere beyond the
// busy timeout says what the user can do about it.
inline QString writeLockFailure(const QSqlError &e)
{
    if (primaryCode(e) == kBusy)
        return QCoreApplication::translate("yltx::Archive", "%1（另一个程序正在写入数据库，请等它写完后再试）")
            .arg(reason(e));
    return reason(e);
}

// What moving to the next row of a query found: a row, the end of the rows,
// or a failure part-way (a damaged page of a file, a server gone in the middle
// of the rows), which next() alone reports as the end.
enum class Fetch
{
    Row,
    End,
    Failed
};

// Moves q to its next row; on a failure the reason goes to *error.
inline Fetch fetch(QSqlQuery &q, QString *error)
{
    if (q.next())
        return Fetch::Row;
    if (q.lastError().type() == QSqlError::NoError)
        return Fetch::End;
    if (error)
        *error = reason(q.lastError());
    return Fetch::Failed;
}

// Runs row() on every row of q, the one way the archive reads a result:
// true when the rows ran out, false with the driver's reason in *error when
// reading them failed part-way (the rows handed over so far are then not the
// result, and the caller drops them).
template <typename Row> bool forEachRow(QSqlQuery &q, Row &&row, QString *error)
{
    for (;;) {
        switch (fetch(q, error)) {
        case Fetch::Row:
            row();
            break;
        case Fetch::End:
            return true;
        case Fetch::Failed:
            return false;
        }
    }
}

// Runs a statement that returns no rows on db; on failure the reason goes to
// *error.
inline bool run(QSqlDatabase db, const QString &statement, QString *error = nullptr)
{
    QSqlQuery q(db);
    if (q.exec(statement))
        return true;
    setError(error, reason(q.lastError()));
    return false;
}

// Prepares statement on q, binds values in order and runs it; on failure
// the reason goes to *error. The one way the archive runs a statement with
// values, on either engine (q stays positioned for a statement that returns
// rows).
inline bool runBound(QSqlQuery &q, const QString &statement, const QVariantList &values, QString *error)
{
    bool ok = q.prepare(statement);
    if (ok) {
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok && error)
        *error = reason(q.lastError());
    return ok;
}

} // namespace yltx::sql
