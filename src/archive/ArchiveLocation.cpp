// Reading the archive setting: a file path, or a PostgreSQL server's URL or
// service name, with a password refused in any form (see ArchiveLocation.h).
#include "archive/ArchiveLocation.h"

#include <QCoreApplication>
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
// so a value may hold no ';' and, unquoted, no space). The key is named (it
// is checked to be letters); the value never is.
bool addOption(QStringList *options, const QString &key, const QString &value, QString *error)
{
    if (value.contains(u';') || value.contains(u' ') || value.contains(u'\'')) {
        setError(error, QCoreApplication::translate("yltx::ArchiveLocation",
                                                    "服务器设定中 %1 的值含有空格、“;”或引号，本程序无法传递")
                            .arg(key));
        return false;
    }
    options->append(key + u'=' + value);
    return true;
}

// user:password@ after a scheme ("postgresql://", also mistyped with one
// slash, or behind a folder when a mistyped setting was read as a file path).
// The '@' taken is the last one (a password may hold one); a ':' before it
// that is a host's port (digits, then the path or the query) or lies in an
// IPv6 address is none.
bool holdsUserPassword(const QString &t)
{
    static const QRegularExpression kScheme(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*:/+"));
    const QRegularExpressionMatch m = kScheme.match(t);
    if (!m.hasMatch())
        return false;
    const qsizetype start = m.capturedEnd();
    const qsizetype at = t.lastIndexOf(u'@');
    if (at < start)
        return false;
    const QStringView userInfo = QStringView(t).mid(start, at - start);
    const qsizetype colon = userInfo.indexOf(u':');
    if (colon < 0)
        return false;
    const QStringView user = userInfo.left(colon);
    for (const QChar c : user) {
        if (c == u'/' || c == u'?' || c == u'#' || c == u'[')
            return false;
    }
    static const QRegularExpression kPort(QStringLiteral("^[0-9]+[/?#]"));
    return !kPort.match(userInfo.mid(colon + 1)).hasMatch();
}

} // namespace

QString ArchiveLocation::passwordRefused()
{
    return QCoreApplication::translate("yltx::ArchiveLocation",
                                       "数据库设定中不能写密码（它会以明文保存并显示出来）：请把它写在 "
                                       "~/.pgpass、pg_service.conf 的服务中，或 PGPASSWORD 中");
}

bool ArchiveLocation::holdsPassword(const QString &text)
{
    // A key after the start, a space, '?', '&' or ';', spaces around '='
    // allowed, in the text as written and percent-decoded.
    static const QRegularExpression kKey(QStringLiteral("(^|[\\s?&;])(ssl)?password\\s*="),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString decodedText = QUrl::fromPercentEncoding(text.toUtf8());
    for (const QString &t : {text, decodedText}) {
        if (holdsUserPassword(t) || kKey.match(t).hasMatch())
            return true;
    }
    return false;
}

bool ArchiveLocation::looksLikeServer(const QString &text)
{
    // Only the beginning is tested, so a malformed URL still counts as a server and gets parse()'s
    // error instead of being opened as a file.
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("service="), Qt::CaseInsensitive);
}

namespace {

// The form a server URL takes, for the messages about one.
QString usage()
{
    return QCoreApplication::translate("yltx::ArchiveLocation",
                                       "（格式为 postgresql://user@host:port/database?sslmode=require）");
}

// A port number, 1 to 65535, into *port; false with the reason otherwise.
bool readPort(QStringView text, int *port, QString *error)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value <= 0 || value > 65535) {
        setError(error,
                 QCoreApplication::translate("yltx::ArchiveLocation", "服务器设定中的端口不是 1 到 65535 之间的数%1")
                     .arg(usage()));
        return false;
    }
    *port = value;
    return true;
}

// service=NAME: the service of pg_service.conf holds everything else.
bool readService(const QString &t, ArchiveLocation *loc, QString *error)
{
    const QString name = t.mid(8);
    if (name.isEmpty()) {
        setError(error, QCoreApplication::translate("yltx::ArchiveLocation",
                                                    "service= 后面需要写 pg_service.conf 中的服务名"));
        return false;
    }
    if (name.contains(u';') || name.contains(u' ') || name.contains(u'\'')) {
        setError(error,
                 QCoreApplication::translate(
                     "yltx::ArchiveLocation",
                     "服务器设定中的服务名含有空格、“;”或引号：请只写 service=名称，名称与 pg_service.conf 中的一致"));
        return false;
    }
    loc->options = QStringLiteral("service=") + name;
    return true;
}

// user@host:port of a URL (the host in [ ] for an IPv6 address).
bool readAuthority(QStringView authority, ArchiveLocation *loc, QString *error)
{
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const QStringView userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        if (userInfo.contains(u':')) { // caught before already; kept for any form that slips by
            setError(error, ArchiveLocation::passwordRefused());
            return false;
        }
        loc->user = decoded(userInfo);
    }
    QStringView hostPart = authority;
    QStringView portPart;
    if (hostPart.startsWith(u'[')) { // [IPv6]:port
        const qsizetype close = hostPart.indexOf(u']');
        if (close < 0) {
            setError(error, QCoreApplication::translate("yltx::ArchiveLocation", "服务器设定中 [ ] 里的地址没有结束%1")
                                .arg(usage()));
            return false;
        }
        portPart = hostPart.mid(close + 1);
        hostPart = hostPart.mid(1, close - 1);
        if (!portPart.isEmpty() && !portPart.startsWith(u':')) {
            setError(error,
                     QCoreApplication::translate("yltx::ArchiveLocation", "服务器设定中 [ ] 里的地址后面有多余的内容%1")
                         .arg(usage()));
            return false;
        }
        portPart = portPart.mid(portPart.isEmpty() ? 0 : 1);
    } else if (const qsizetype colon = hostPart.lastIndexOf(u':'); colon >= 0) {
        portPart = hostPart.mid(colon + 1);
        hostPart = hostPart.left(colon);
    }
    loc->host = decoded(hostPart);
    return portPart.isEmpty() || readPort(portPart, &loc->port, error);
}

// The parameters after ? of a URL: host, port, dbname and user set their
// fields, every other one goes on to libpq as it is.
bool readQuery(QStringView query, ArchiveLocation *loc, QStringList *options, QString *error)
{
    bool timeoutGiven = false;
    for (QStringView pair : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        const QString key = decoded(eq < 0 ? pair : pair.left(eq)).trimmed().toLower();
        const QString value = eq < 0 ? QString() : decoded(pair.mid(eq + 1));
        if (key.contains(QLatin1String("password"))) {
            setError(error, ArchiveLocation::passwordRefused());
            return false;
        }
        if (key.isEmpty() || value.isEmpty() || !key.contains(QRegularExpression(QStringLiteral("^[a-z_]+$")))) {
            setError(error, QCoreApplication::translate(
                                "yltx::ArchiveLocation",
                                "服务器设定中“?”后面的参数不是“名称=值”的形式（名称由字母和 _ 组成，= 后面要有值）%1")
                                .arg(usage()));
            return false;
        }
        if (key == QLatin1String("host")) {
            loc->host = value;
        } else if (key == QLatin1String("port")) {
            if (!readPort(value, &loc->port, error))
                return false;
        } else if (key == QLatin1String("dbname")) {
            loc->database = value;
        } else if (key == QLatin1String("user")) {
            loc->user = value;
        } else {
            timeoutGiven = timeoutGiven || key == QLatin1String("connect_timeout");
            if (!addOption(options, key, value, error))
                return false;
        }
    }
    // A server that does not answer is told within seconds, not after the
    // system's TCP timeout of minutes.
    if (!timeoutGiven)
        options->append(QStringLiteral("connect_timeout=10"));
    return true;
}

} // namespace

std::optional<ArchiveLocation> ArchiveLocation::parse(const QString &text, QString *error)
{
    ArchiveLocation loc;
    if (!looksLikeServer(text)) {
        loc.file = text;
        return loc;
    }
    loc.engine = Engine::PostgreSQL;
    if (holdsPassword(text)) {
        setError(error, passwordRefused());
        return std::nullopt;
    }
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("service="), Qt::CaseInsensitive))
        return readService(t, &loc, error) ? std::optional(loc) : std::nullopt;
    QStringView rest = QStringView(t).mid(t.indexOf(QLatin1String("://")) + 3);
    QStringView query;
    if (const qsizetype q = rest.indexOf(u'?'); q >= 0) {
        query = rest.mid(q + 1);
        rest = rest.left(q);
    }
    QStringView authority = rest;
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0) {
        authority = rest.left(slash);
        loc.database = decoded(rest.mid(slash + 1));
        if (loc.database.contains(u'/')) {
            setError(error, QCoreApplication::translate("yltx::ArchiveLocation",
                                                        "服务器设定没有指明唯一的数据库（主机后面只写一个数据库名）%1")
                                .arg(usage()));
            return std::nullopt;
        }
    }
    QStringList options;
    if (!readAuthority(authority, &loc, error) || !readQuery(query, &loc, &options, error))
        return std::nullopt;
    loc.options = options.join(u';');
    return loc;
}

QString ArchiveLocation::describe() const
{
    if (!isServer())
        return file;
    QString service;
    for (const QString &o : options.split(u';', Qt::SkipEmptyParts)) {
        if (o.startsWith(QLatin1String("service=")))
            service = o.mid(8);
    }
    QString text =
        QCoreApplication::translate("yltx::ArchiveLocation", "数据库 %1")
            .arg(database.isEmpty() ? QCoreApplication::translate("yltx::ArchiveLocation", "（默认）") : database);
    if (!host.isEmpty() || port > 0)
        text += QCoreApplication::translate("yltx::ArchiveLocation", "，位于 %1%2")
                    .arg(host.isEmpty() ? QStringLiteral("localhost") : host,
                         port > 0 ? QStringLiteral(":%1").arg(port) : QString());
    if (!service.isEmpty())
        text += QCoreApplication::translate("yltx::ArchiveLocation", "，服务 %1").arg(service);
    if (!user.isEmpty())
        text += QCoreApplication::translate("yltx::ArchiveLocation", "，用户 %1").arg(user);
    return text;
}

} // namespace yltx
