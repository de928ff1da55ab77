#pragma once
// The throwaway PostgreSQL server of the tests: the one scripts/test.sh
// started (YLTX_TEST_PG holds the URL of its database `yltx`), or else one of
// this test program's own, started with scripts/pgserver.sh on first use and
// stopped when the program ends. Every test gets databases of its own.

#include "archive/Archive.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <unistd.h>

namespace yltx::test {

class PgServer
{
public:
    static PgServer &instance()
    {
        static PgServer server;
        return server;
    }

    // Empty when the server runs; otherwise why not.
    QString problem() const { return m_problem; }

    // The URL of database `name` as `user` (default: the server's superuser).
    QString url(const QString &name, const QString &user = {}) const
    {
        QString u = m_base.left(m_base.lastIndexOf(u'/') + 1) + name;
        if (!user.isEmpty())
            u.replace(QStringLiteral("://yltx@"), QStringLiteral("://%1@").arg(user));
        return u;
    }

    // A new empty database; returns its name (empty, with *error, on failure).
    QString newDatabase(QString *error = nullptr)
    {
        const QString name = QStringLiteral("t%1_%2").arg(::getpid()).arg(++m_count);
        if (!exec(m_base, {QStringLiteral("CREATE DATABASE %1").arg(name)}, error))
            return {};
        m_databases << name;
        return name;
    }

    // A new database holding the empty archive tables (as init-archive makes
    // them); its URL (empty, with *error, on failure).
    QString newArchive(QString *error = nullptr)
    {
        const QString name = newDatabase(error);
        if (name.isEmpty())
            return {};
        return Archive::initialize(url(name), error) ? url(name) : QString();
    }

    // A login role that may read and write nothing yet (the server trusts
    // local connections: no password).
    QString newRole(QString *error = nullptr)
    {
        const QString name = QStringLiteral("r%1_%2").arg(::getpid()).arg(++m_count);
        if (!exec(m_base, {QStringLiteral("CREATE ROLE %1 LOGIN").arg(name)}, error))
            return {};
        m_roles << name;
        return name;
    }

    // Runs statements on a connection of their own; stops at the first failure.
    static bool exec(const QString &url, const QStringList &statements, QString *error = nullptr)
    {
        static int serial = 0;
        const QString conn = QStringLiteral("pgserver-%1").arg(++serial);
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
            // postgresql://user@host:port/name
            const QString rest = url.mid(url.indexOf(QLatin1String("://")) + 3);
            const QString auth = rest.left(rest.indexOf(u'/'));
            db.setUserName(auth.left(auth.indexOf(u'@')));
            const QString hostPort = auth.mid(auth.indexOf(u'@') + 1);
            db.setHostName(hostPort.left(hostPort.lastIndexOf(u':')));
            db.setPort(hostPort.mid(hostPort.lastIndexOf(u':') + 1).toInt());
            db.setDatabaseName(rest.mid(rest.indexOf(u'/') + 1));
            ok = db.open();
            QSqlQuery q(db);
            if (ok)
                q.exec(QStringLiteral("SET client_min_messages=warning"));
            for (const QString &s : statements) {
                if (!ok)
                    break;
                ok = q.exec(s);
                if (!ok && error)
                    *error = s + QStringLiteral(": ") + q.lastError().text();
            }
            if (!db.isOpen() && error)
                *error = db.lastError().text();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
        return ok;
    }

    ~PgServer() { release(); }

    // Drops what this program made on a shared server, or stops its own
    // server. Called from cleanupTestCase (the SQL driver needs the
    // application still there); the destructor is the fallback.
    void release()
    {
        if (m_base.isEmpty())
            return;
        const auto done = qScopeGuard([this] { m_base.clear(); });
        // A shared server outlives this program: what it made goes again.
        if (m_ownDir.isEmpty()) {
            QStringList drop;
            for (const QString &d : std::as_const(m_databases))
                drop << QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(d);
            for (const QString &r : std::as_const(m_roles))
                drop << QStringLiteral("DROP ROLE IF EXISTS %1").arg(r);
            exec(m_base, drop);
            return;
        }
        QProcess::execute(QStringLiteral("/bin/bash"),
                          {QStringLiteral(YLTX_SOURCE_DIR "/scripts/pgserver.sh"), QStringLiteral("stop"), m_ownDir});
    }

private:
    PgServer()
    {
        m_base = qEnvironmentVariable("YLTX_TEST_PG");
        if (!m_base.isEmpty())
            return;
        QProcess p;
        p.start(QStringLiteral("/bin/bash"),
                {QStringLiteral(YLTX_SOURCE_DIR "/scripts/pgserver.sh"), QStringLiteral("start")});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            m_problem = QStringLiteral("no PostgreSQL server for the tests: ") +
                        QString::fromUtf8(p.readAllStandardError()).trimmed();
            return;
        }
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\n');
        if (lines.size() != 2) {
            m_problem = QStringLiteral("scripts/pgserver.sh printed no URL");
            return;
        }
        m_ownDir = lines[0].trimmed();
        m_base = lines[1].trimmed();
    }

    QString m_base;
    QString m_ownDir; // the server this program started, if it did
    QString m_problem;
    QStringList m_databases;
    QStringList m_roles;
    int m_count = 0;
};

} // namespace yltx::test
