#pragma once
// The window program's trace log of the link (yltx --trace).

#include <QString>

namespace yltx {

// The window program's record of the link trace: with `yltx --trace`, every
// message of the yltx.link category goes to trace.log in the user's state
// folder (XDG_STATE_HOME/yltx, ~/.local/state/yltx by default), which is
// rotated at a few megabytes so that a long session cannot fill the disk.
class TraceLog
{
public:
    static constexpr qint64 kRotateBytes = 4 * 1024 * 1024;
    static constexpr int kKeptFiles = 3; // trace.log.1 .. trace.log.3

    // The folder the trace is written to.
    static QString folder();
    static QString filePath();

    // Switches the link trace on and sends it to the file (and every other
    // message where it went before). False when the folder cannot be made.
    static bool start(QString *error = nullptr);
};

} // namespace yltx
