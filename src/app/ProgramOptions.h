#pragma once
// The desktop program's command line.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace yltx {

// yltx [--demo] [--db FILE|URL] [--trace] [--help]. Qt's own options
// (-platform, -style) are taken by the application before these are read.
struct ProgramOptions
{
    Q_DECLARE_TR_FUNCTIONS(yltx::ProgramOptions)
public:
    bool demo = false;  // a simulated gauge of its own on the port, for this run only
    QString database;   // the archive for this run only (a file made absolute, or a server URL)
    bool trace = false; // every byte to and from the gauge into the trace log
    bool help = false;  // the usage, and nothing else
    QString error;      // why the command line was refused (then exit 2)

    // Reads arguments (the program's name first); a relative archive file
    // is taken from workingDir.
    static ProgramOptions parse(const QStringList &arguments, const QString &workingDir);
    static QString usage();
};

} // namespace yltx
