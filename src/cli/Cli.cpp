// The yltx-cli context (configuration, archive, output) and the command registry.
#include "cli/Cli.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace yltx::cli {

namespace {
// A function-local static, because Registrars in different source files run in no fixed order: the
// first one to run creates the list.
QList<Command> &commands()
{
    static QList<Command> list;
    return list;
}
} // namespace

void Registry::add(Command command)
{
    commands().append(std::move(command));
}

const QList<Command> &Registry::all()
{
    return commands();
}

// The pointer leads into the list, so it holds only while no further command is added. Of two
// commands with one name, the one registered first is found.
const Command *Registry::find(const QString &name)
{
    for (const Command &c : commands()) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

QStringList Registry::commandsOf(const QString &group)
{
    QStringList words;
    const QString prefix = group + u' ';
    for (const Command &c : commands()) {
        if (c.name.startsWith(prefix))
            words << c.name.mid(prefix.size());
    }
    return words;
}

AppConfig Context::config() const
{
    return AppConfig::read(IniFile(configPath));
}

QString Context::portSetting() const
{
    if (!portOverride.isEmpty())
        return portOverride;
    return config().port.text();
}

QString Context::databasePath() const
{
    if (!dbOverride.isEmpty())
        return dbOverride;
    // An installed program that has no configuration yet uses the archive
    // its first start would make.
    if (!defaultArchive.isEmpty() && !QFileInfo::exists(configPath))
        return defaultArchive;
    return AppConfig::resolveDatabase(config().database, configPath);
}

Archive *Context::archive(ArchiveAccess access)
{
    if (m_archive)
        return m_archive.get();
    const QString path = databasePath();
    if (path.isEmpty()) {
        err(QStringLiteral("no archive configured: 数据库 in %1 is empty; give --db FILE").arg(configPath));
        return nullptr;
    }
    // Before any message could quote the setting.
    if (ArchiveLocation::holdsPassword(path)) {
        err(ArchiveLocation::passwordRefused());
        return nullptr;
    }
    const bool server = ArchiveLocation::looksLikeServer(path);
    const QFileInfo fi(path);
    if (server) {
        // Nothing to create here: a server's archive is made by init-archive.
    } else if (fi.isDir()) {
        err(QStringLiteral("%1 is a directory, not an archive").arg(path));
        return nullptr;
    }
    if (!server && !fi.exists()) {
        if (access != ArchiveAccess::WriteOrCreate) {
            err(QStringLiteral("no archive at %1 (download creates one; --db names another file)").arg(path));
            return nullptr;
        }
        QString error;
        // The installed program's own data folder is made on first use.
        if (path == defaultArchive)
            QDir().mkpath(fi.absolutePath());
        if (!Archive::createEmpty(path, &error)) {
            err(QStringLiteral("cannot create archive %1: %2").arg(path, error));
            return nullptr;
        }
    }
    auto a = std::make_unique<Archive>(QStringLiteral("yltx-cli"));
    QString error;
    const bool browse = access == ArchiveAccess::Browse;
    // A command that only reads changes nothing, not even an older layout.
    if (!a->open(path, &error, browse ? Archive::OpenMode::Inspect : Archive::OpenMode::ReadWrite)) {
        // A server's reason names the database and host itself.
        if (server)
            err(error);
        else
            err(browse ? QStringLiteral("cannot open archive %1: %2").arg(path, error)
                       : QStringLiteral("cannot open archive %1 for writing: %2").arg(path, error));
        return nullptr;
    }
    if (a->upgrade().happened())
        err(a->upgrade().message());
    if (a->upgradePending())
        err(Archive::upgradePendingText());
    if (access == ArchiveAccess::WriteOrCreate && !a->checkWritable(&error)) {
        err(QStringLiteral("cannot store into archive %1: %2").arg(a->path(), error));
        return nullptr;
    }
    m_archive = std::move(a);
    return m_archive.get();
}

Archive *Context::archiveWithDownload(qint64 id, ArchiveAccess access)
{
    Archive *a = archive(access);
    if (!a)
        return nullptr;
    QString error;
    // False has two meanings: with an empty error the download is absent, otherwise the lookup
    // itself failed.
    if (!a->hasDownload(id, &error)) {
        err(error.isEmpty() ? QStringLiteral("no download %1").arg(id)
                            : QStringLiteral("cannot read the archive: %1").arg(error));
        return nullptr;
    }
    return a;
}

std::optional<qint64> parseDownloadId(const QString &text)
{
    bool ok = false;
    // The whole text must be a number: "12" gives 12, while "12a", "0" and "-3" give nothing.
    const qint64 id = text.toLongLong(&ok);
    if (!ok || id <= 0)
        return std::nullopt;
    return id;
}

QList<OptionForm> noteOptions(bool repeatable)
{
    return {{QStringLiteral("--site"), {QStringLiteral("TEXT")}, repeatable},
            {QStringLiteral("--operator"), {QStringLiteral("TEXT")}, repeatable},
            {QStringLiteral("--note"), {QStringLiteral("TEXT")}, repeatable}};
}

DownloadNotes notesFrom(const Options &options, DownloadNotes base)
{
    base.site = options.value(QStringLiteral("--site"), base.site);
    base.operatorName = options.value(QStringLiteral("--operator"), base.operatorName);
    base.note = options.value(QStringLiteral("--note"), base.note);
    return base;
}

OptionForm languageOption()
{
    return {QStringLiteral("--language"), {QStringLiteral("zh_CN|en")}};
}

std::optional<UiLanguage> documentLanguage(const Context &ctx, const Options &options)
{
    const QString name = QStringLiteral("--language");
    if (!options.has(name))
        return chooseLanguage(ctx.config().language, QLocale::system());
    // The option names a language; an empty or unknown one is no choice.
    const QString given = options.value(name).trimmed().toLower();
    if (given.startsWith(QLatin1String("zh")) || given.startsWith(QLatin1String("en")))
        return chooseLanguage(given, QLocale::system());
    Context::err(QStringLiteral("invalid value for --language: %1; give zh_CN or en").arg(options.value(name)));
    return std::nullopt;
}

DocumentLanguage::DocumentLanguage(UiLanguage language)
{
    // Only the program's texts: Qt's own, which no document shows, stay as
    // they are.
    installTranslations(language, QLocale::c());
}

DocumentLanguage::~DocumentLanguage()
{
    speakEnglish();
}

void speakEnglish()
{
    installTranslations(UiLanguage::English, QLocale::c());
}

namespace {

// Why standard output failed, from the first write that did; empty while
// every line got through.
QString &outputFault()
{
    static QString why;
    return why;
}

// Flushes standard output; false (and the reason kept) when a write failed.
bool flushOutput()
{
    if (!outputFault().isEmpty())
        return false;
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    const int e = errno;
    outputFault() = e != 0 ? qt_error_string(e) : QStringLiteral("write error");
    return false;
}

} // namespace

void Context::out(const QString &line)
{
    if (!outputFault().isEmpty())
        return;
    const QByteArray b = line.toUtf8() + '\n';
    errno = 0;
    if (std::fwrite(b.constData(), 1, size_t(b.size()), stdout) != size_t(b.size())) {
        const int e = errno;
        outputFault() = e != 0 ? qt_error_string(e) : QStringLiteral("write error");
        return;
    }
    flushOutput();
}

int Context::finish(int code)
{
    if (flushOutput())
        return code;
    err(QStringLiteral("cannot write the output: %1").arg(outputFault()));
    return code == kExitUsage ? code : int(kExitFailure);
}

void Context::err(const QString &line)
{
    const QByteArray b = line.toUtf8() + '\n';
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fflush(stderr);
}

} // namespace yltx::cli
