#pragma once
// Statements run on an archive as another copy of the program (or an older
// one) would run them: on the throwaway PostgreSQL server for a server
// setting, else on the SQLite file; stops at the first that fails, and says
// which and why.

#include "../pgserver.h"
#include "archive/ArchiveLocation.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace yltx::test {

inline bool runRawStatements(const QString &where, const QStringList &statements)
{
    if (ArchiveLocation::looksLikeServer(where)) {
        QString error;
        const bool ok = PgServer::exec(where, statements, &error);
        if (!ok)
            qWarning().noquote() << error;
        return ok;
    }
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(where);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &s : statements) {
            ok = ok && q.exec(s);
            if (!ok) {
                qWarning().noquote() << s << q.lastError().text();
                break;
            }
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return ok;
}

} // namespace yltx::test
