#pragma once
// The desktop launcher of the program, offered from the main window.

#include <QString>

#include <stdexcept>

namespace yltx {

// The desktop launcher that starts the program: on Linux a freedesktop .desktop
// file, on Windows a shell link (.lnk).
class DesktopShortcut
{
public:
    // The extension a launcher must have on this platform, with its dot.
    static QString extension();

    // Writes one launcher. Throws std::runtime_error when linkFile lacks the
    // platform's extension; returns false when the file could not be written.
    static bool makeShellLink(const QString &target, const QString &arguments, const QString &linkFile,
                              const QString &description);

    // Whether desktopDir holds a file of that name (its content is not examined).
    static bool exists(const QString &desktopDir, const QString &fileName);
    // Writes desktopDir/name + extension() for the given executable.
    static bool create(const QString &desktopDir, const QString &name, const QString &executable,
                       const QString &description);

    // Quotes one Exec argument as the desktop entry format asks, including the
    // escaping of the string value itself.
    static QString quoteExecArgument(const QString &arg);
    // Escapes a plain string value (backslash, newline, tab, carriage return).
    static QString escapeValue(const QString &value);

    // The current user's desktop folder; empty when there is none.
    static QString desktopDir();
};

} // namespace yltx
