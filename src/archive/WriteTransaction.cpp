// The write transaction every store of the archive goes through (see
// WriteTransaction.h).
#include "archive/WriteTransaction.h"

#include "archive/Archive.h"
#include "archive/SqlErrors.h"

#include <QSqlQuery>

namespace yltx {

WriteTransaction::WriteTransaction(const Archive &archive) : m_archive(archive) {}

WriteTransaction::~WriteTransaction()
{
    if (m_active)
        rollback();
}

bool WriteTransaction::begin(QString *error)
{
    if (const QString refusal = m_archive.writeRefusal(); !refusal.isEmpty()) {
        sql::setError(error, refusal);
        return false;
    }
    m_db = m_archive.database();
    // A server locks rows, not the archive: two computers store at once.
    QSqlQuery q(m_db);
    if (!q.exec(m_archive.isServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"))) {
        sql::setError(error, sql::writeLockFailure(q.lastError()));
        return false;
    }
    m_active = true;
    return true;
}

bool WriteTransaction::commit(QString *error)
{
    // Browsers on other computers hear of the change once it is committed.
    if (m_archive.isServer() &&
        !sql::run(m_db, QStringLiteral("NOTIFY %1").arg(QLatin1String(Archive::kNotifyChannel)), error)) {
        rollback();
        return false;
    }
    if (!sql::run(m_db, QStringLiteral("COMMIT"), error)) {
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

bool WriteTransaction::rollback()
{
    m_active = false;
    // Fails harmlessly when the database has ended the transaction itself.
    return sql::run(m_db, QStringLiteral("ROLLBACK"));
}

} // namespace yltx
