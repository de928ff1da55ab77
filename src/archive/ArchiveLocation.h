#pragma once
// Where an archive is: an SQLite file or a PostgreSQL server's database.

#include <QString>

#include <optional>

namespace yltx {

// Where an archive is: an SQLite file, or a database on a PostgreSQL server.
//
// 数据库 (and --db) is read as a server when it is a URL
//   postgresql://[user@]host[:port]/dbname[?sslmode=...&service=...]
// (postgres:// too; a host of a Unix socket folder is written percent-encoded,
// %2Fvar%2Frun%2Fpostgresql, or given as ?host=/folder), or a libpq service
// name alone, `service=NAME` (pg_service.conf holds the rest). Everything
// else is a file path.
//
// A password never belongs here: the setting is written to sysfile.ini, and
// the command line shows in every process list. libpq finds it in ~/.pgpass,
// the service file or PGPASSWORD; a password in the text is refused.
struct ArchiveLocation
{
    enum class Engine
    {
        SQLite,
        PostgreSQL
    };

    Engine engine = Engine::SQLite;
    QString file;     // SQLite: the file as given
    QString host;     // PostgreSQL: name, address or socket folder; empty: libpq's default
    int port = -1;    // -1: the default (5432, or the service's)
    QString database; // empty: libpq's default (the user's name, or the service's)
    QString user;     // empty: the login name, or the service's
    // Further connection parameters (sslmode, service, connect_timeout, ...)
    // as libpq's keyword=value pairs separated by ';' (Qt's connect options).
    QString options;

    bool isServer() const { return engine == Engine::PostgreSQL; }

    // Whether text names a server (it need not be valid for that).
    static bool looksLikeServer(const QString &text);
    // Whether text holds a password in any form: user:password@ after a
    // scheme, or a password key (any case, percent-encoded too, sslpassword
    // as well) in a URL's query or among keyword=value pairs. Checked before
    // anything else of a setting, of a file path too (a server setting
    // mistyped is read as one), so that no message ever quotes it.
    static bool holdsPassword(const QString &text);
    // Why such a setting is refused, and where the password goes instead.
    static QString passwordRefused();
    // Reads a setting; nullopt with the reason in *error when a server URL is
    // malformed or carries a password. No message quotes the setting or a
    // value in it (a password typed in the wrong place would show).
    static std::optional<ArchiveLocation> parse(const QString &text, QString *error = nullptr);

    // How messages name it: the file, or "database D on H:P as user U"
    // (never a password).
    QString describe() const;
};

} // namespace yltx
