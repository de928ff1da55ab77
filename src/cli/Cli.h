#pragma once
// What every yltx-cli command shares: the exit codes, the context it runs in
// (global options, configuration, the archive opened on demand, its output),
// and the registry the commands add themselves to.

#include "archive/Archive.h"
#include "base/Language.h"
#include "cli/Options.h"
#include "config/AppConfig.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace yltx::cli {

enum ExitCode
{
    kExitOk = 0,
    kExitFailure = 1,
    kExitUsage = 2,
    kExitHoldFailed = 3,        // report: the pressure did not hold
    kExitCalibrationFailed = 3, // calibration import: the gauge failed (stored all the same)
    kExitLeftOut = 4            // stored, but some of the gauge's records were left out
};

// What a command does with the archive.
enum class ArchiveAccess
{
    Browse,       // reads it; works on a read-only archive, and changes
                  // nothing (an older layout is read as it is)
    Write,        // changes it; it must exist and be writable
    WriteOrCreate // stores into it; a missing file is created empty, and it is
                  // found writable (not locked by another program) before the
                  // command asks a gauge for anything
};

// What every command gets: the global options, the configuration, and the
// archive opened on demand.
class Context
{
public:
    QString configPath;    // --config, or sysfile.ini where AppLocations puts it
    QString portOverride;  // --port (the last one given)
    QStringList ports;     // every --port, in the order given
    QString gaugesFile;    // --gauges: a gauge list file
    QString dbOverride;    // --db
    bool findPort = false; // --find-port: a port without a gauge is followed by the other serial ports
    // Installed: the archive used while there is no configuration file
    // ($XDG_DATA_HOME/yltx/bb.db); empty when run from a build folder.
    QString defaultArchive;
    QStringList args; // the command's own arguments

    AppConfig config() const; // the INI's settings (defaults when the file is absent)
    // The port to open: --port if given, else 串口号; a number or a device path.
    QString portSetting() const;
    // The archive file to use: --db if given, else 数据库 from the configuration.
    QString databasePath() const;

    // Opens the archive for what the command does with it; on failure prints
    // a one-line message to stderr and returns nullptr. Only WriteOrCreate
    // creates a missing file; a command that reads never leaves a file behind.
    Archive *archive(ArchiveAccess access);
    // The archive as archive() opens it, when it holds download id; otherwise
    // prints why not (no such download, or the archive cannot be read) to
    // stderr and returns nullptr.
    Archive *archiveWithDownload(qint64 id, ArchiveAccess access);

    // Output helpers (UTF-8, line-buffered). A line that does not reach
    // standard output (a full disk, a closed file) is remembered: the first
    // failure's reason, and nothing more is written there.
    static void out(const QString &line);
    static void err(const QString &line);
    // The exit code of a command that returned `code`, once its output is
    // flushed: a command whose output did not all reach standard output
    // failed, whatever it did besides (said on stderr, exit 1).
    static int finish(int code);

private:
    std::unique_ptr<Archive> m_archive;
};

// A download id as the commands take it: a whole number above zero.
std::optional<qint64> parseDownloadId(const QString &text);

// --site, --operator and --note, as the commands that store or change a
// download's fields take them (repeatable: the last one given counts);
// notesFrom gives base with the ones given.
QList<OptionForm> noteOptions(bool repeatable = false);
DownloadNotes notesFrom(const Options &options, DownloadNotes base = {});

// --language, taken by every command that writes a PDF.
OptionForm languageOption();
// The language a command's PDF is drawn in: --language when given (zh_CN or
// en, read as the configuration's 语言 is), else 语言 in the configuration,
// else the system's locale: as the window chooses its own. nullopt after
// saying on stderr what --language takes.
std::optional<UiLanguage> documentLanguage(const Context &ctx, const Options &options);

// While it lives, the program's texts are in `language`, so a document drawn
// meanwhile is in it; afterwards yltx-cli speaks English again. Make it just
// around the drawing: every message is said outside it.
class DocumentLanguage
{
public:
    explicit DocumentLanguage(UiLanguage language);
    ~DocumentLanguage();
    DocumentLanguage(const DocumentLanguage &) = delete;
    DocumentLanguage &operator=(const DocumentLanguage &) = delete;
};

// The language yltx-cli speaks: the core's messages through the English
// translation, numbers and dates in their fixed forms.
void speakEnglish();

// One command of yltx-cli. Each source file of the CLI registers its commands
// with a static Registrar, so adding a command touches no other file. A
// command of a group is named by both words ("calibration import").
struct Command
{
    QString name;
    QString usage;   // e.g. "identify"
    QString summary; // one line for --help
    std::function<int(Context &)> run;
    // Works with several gauges at once (--port given again, --gauges).
    bool severalGauges = false;
};

class Registry
{
public:
    static void add(Command command);
    static const QList<Command> &all();
    static const Command *find(const QString &name);
    // The second words of the commands of a group ("import", "show", ... for
    // "calibration"), in the order they were added; empty for no group.
    static QStringList commandsOf(const QString &group);
};

struct Registrar
{
    explicit Registrar(Command command) { Registry::add(std::move(command)); }
};

} // namespace yltx::cli
