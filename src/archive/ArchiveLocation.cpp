/*
 * Reads the archive setting into an ArchiveLocation and turns one back into a name for messages.
 * parse() first asks looksLikeServer(); text that fails the test is a file path. A server URL is
 * cut up from the outside in: query, database, user, then host and port. Names are percent-decoded
 * only after the cutting, so an encoded delimiter never splits a part. Query settings are applied
 * last, and those without a field of their own are collected in options. A failure leaves its
 * reason through setError() and returns nullopt.
 */
#include "archive/ArchiveLocation.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace yltx {

namespace {

// error may be null: a caller that wants only the yes or no passes none.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Call this on a part already cut out: a host of %2Frun%2Fpg becomes /run/pg, whose slashes would
// otherwise end the host.
QString decoded(QStringView part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

// A libpq keyword=value pair as Qt passes it on (';' separates the pairs,
// so a value may hold no ';' and, unquoted, no space).
bool addOption(QStringList *options, const QString &key, const QString &value, QString *error)
{
    if (value.contains(u';') || value.contains(u' ') || value.contains(u'\'')) {
        setError(error, QStringLiteral("the server setting %1 has a value this program cannot pass on "
                                       "(it holds a space, ';' or a quote): %2")
                            .arg(key, value));
        return false;
    }
    options->append(key + u'=' + value);
    return true;
}

QString passwordRefused()
{
    return QStringLiteral("a password does not belong in the archive setting (it would be stored in plain "
                          "text): put it in ~/.pgpass, in a service of pg_service.conf, or in PGPASSWORD");
}

} // namespace

bool ArchiveLocation::looksLikeServer(const QString &text)
{
    // Only the beginning is tested, so a malformed URL still counts as a server and gets parse()'s
    // error instead of being opened as a file.
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("service="), Qt::CaseInsensitive);
}

std::optional<ArchiveLocation> ArchiveLocation::parse(const QString &text, QString *error)
{
    ArchiveLocation loc;
    if (!looksLikeServer(text)) {
        // The path is kept as given, untrimmed, since blanks can be part of a file name.
        loc.file = text;
        return loc;
    }
    loc.engine = Engine::PostgreSQL;
    const QString t = text.trimmed();
    QStringList options;
    if (t.startsWith(QLatin1String("service="), Qt::CaseInsensitive)) {
        // 8 is the length of "service=". The prefix matches in any case, but the key is written
        // back in lower case, the spelling describe() searches for: SERVICE=lab gives service=lab.
        const QString name = t.mid(8);
        if (name.isEmpty()) {
            setError(error, QStringLiteral("service= needs the name of a service in pg_service.conf"));
            return std::nullopt;
        }
        if (!addOption(&options, QStringLiteral("service"), name, error))
            return std::nullopt;
        loc.options = options.join(u';');
        return loc;
    }
    const QString usage = QStringLiteral(" (the form is postgresql://user@host:port/database?sslmode=require)");
    // The views from here on point into t, which must stay alive and unchanged until the end.
    // "://" is certain to be found, as the service form has returned above.
    QStringView rest = QStringView(t).mid(t.indexOf(QLatin1String("://")) + 3);
    QStringView query;
    // The query goes first, so that a slash in it, as in ?host=/run/pg, is not taken for the start
    // of the database name.
    if (const qsizetype q = rest.indexOf(u'?'); q >= 0) {
        query = rest.mid(q + 1);
        rest = rest.left(q);
    }
    QStringView authority = rest;
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0) {
        authority = rest.left(slash);
        loc.database = decoded(rest.mid(slash + 1));
        // Tested after decoding, so lab%2Fx is refused just like lab/x. A URL without any slash
        // leaves the name empty, for the default.
        if (loc.database.contains(u'/')) {
            setError(error, QStringLiteral("%1 names no single database%2").arg(t, usage));
            return std::nullopt;
        }
    }
    // The last @ separates the user, so a@b@db gives the user a@b and the host db.
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const QStringView userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        // Looked for in the raw text: a bare colon starts a password, while an encoded %3A stays
        // part of the user name.
        if (userInfo.contains(u':')) {
            setError(error, passwordRefused());
            return std::nullopt;
        }
        loc.user = decoded(userInfo);
    }
    QStringView hostPart = authority;
    QStringView portPart;
    // Brackets keep the colons of the address apart from the port's. For [::1]:5433, close is 4,
    // the host becomes ::1 and the port text :5433, whose colon is dropped below.
    if (hostPart.startsWith(u'[')) { // [IPv6]:port
        const qsizetype close = hostPart.indexOf(u']');
        if (close < 0) {
            setError(error, QStringLiteral("%1: the address in [ ] is not closed%2").arg(t, usage));
            return std::nullopt;
        }
        portPart = hostPart.mid(close + 1);
        hostPart = hostPart.mid(1, close - 1);
        if (!portPart.isEmpty() && !portPart.startsWith(u':')) {
            setError(error, QStringLiteral("%1: unexpected text after the address%2").arg(t, usage));
            return std::nullopt;
        }
        portPart = portPart.mid(portPart.isEmpty() ? 0 : 1);
    } else if (const qsizetype colon = hostPart.lastIndexOf(u':'); colon >= 0) {
        portPart = hostPart.mid(colon + 1);
        hostPart = hostPart.left(colon);
    }
    loc.host = decoded(hostPart);
    // An empty port, as in db:/lab, is no error and leaves -1, the default.
    if (!portPart.isEmpty()) {
        bool ok = false;
        const int port = portPart.toInt(&ok);
        if (!ok || port <= 0 || port > 65535) {
            setError(error,
                     QStringLiteral("%1: the port %2 is not a number from 1 to 65535").arg(t, portPart.toString()));
            return std::nullopt;
        }
        loc.port = port;
    }
    bool timeoutGiven = false;
    for (QStringView pair : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        // The key is normalized before any comparison, so PassWord or an encoded spelling is
        // refused as well. Only the first = separates, so the value may hold more of them.
        const QString key = decoded(eq < 0 ? pair : pair.left(eq)).trimmed().toLower();
        const QString value = eq < 0 ? QString() : decoded(pair.mid(eq + 1));
        if (key == QLatin1String("password")) {
            setError(error, passwordRefused());
            return std::nullopt;
        }
        // A name without a value is refused too: both sslmode and sslmode= end here.
        if (key.isEmpty() || value.isEmpty() || !key.contains(QRegularExpression(QStringLiteral("^[a-z_]+$")))) {
            setError(error,
                     QStringLiteral("%1: %2 is not a setting of the form name=value%3").arg(t, pair.toString(), usage));
            return std::nullopt;
        }
        // These four fields override what the URL said before the question mark, and a repeated
        // one overrides the earlier.
        if (key == QLatin1String("host")) {
            loc.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            loc.port = value.toInt(&ok);
            if (!ok || loc.port <= 0 || loc.port > 65535) {
                setError(error, QStringLiteral("%1: the port %2 is not a number from 1 to 65535").arg(t, value));
                return std::nullopt;
            }
        } else if (key == QLatin1String("dbname")) {
            loc.database = value;
        } else if (key == QLatin1String("user")) {
            loc.user = value;
        } else {
            timeoutGiven = timeoutGiven || key == QLatin1String("connect_timeout");
            if (!addOption(&options, key, value, error))
                return std::nullopt;
        }
    }
    // A server that does not answer is told within seconds, not after the
    // system's TCP timeout of minutes.
    if (!timeoutGiven)
        options.append(QStringLiteral("connect_timeout=10"));
    loc.options = options.join(u';');
    return loc;
}

QString ArchiveLocation::describe() const
{
    if (!isServer())
        return file;
    // The service has no field of its own, so it is found again in the options.
    QString service;
    for (const QString &o : options.split(u';', Qt::SkipEmptyParts)) {
        if (o.startsWith(QLatin1String("service=")))
            service = o.mid(8);
    }
    QString text = QStringLiteral("database %1").arg(database.isEmpty() ? QStringLiteral("(default)") : database);
    // A port without a host is shown with localhost. With neither, the place is left out:
    // service=lab reads "database (default) of service lab".
    if (!host.isEmpty() || port > 0)
        text += QStringLiteral(" on %1%2")
                    .arg(host.isEmpty() ? QStringLiteral("localhost") : host,
                         port > 0 ? QStringLiteral(":%1").arg(port) : QString());
    if (!service.isEmpty())
        text += QStringLiteral(" of service %1").arg(service);
    if (!user.isEmpty())
        text += QStringLiteral(" as user %1").arg(user);
    return text;
}

} // namespace yltx
