#pragma once
// The pseudo-terminal pair of the simulated gauge.

#include <QByteArray>
#include <QString>

namespace yltx::sim {

// A pseudo-terminal pair: the simulated gauge holds the master side, the
// program opens the slave side by its device path as if it were a serial port.
// The one platform file of the simulator (POSIX).
class Pty
{
public:
    Pty() = default;
    ~Pty();
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    // Creates the pair. The slave side is put in raw mode unless cooked is
    // set (then it keeps the terminal defaults: echo, line editing, CR/LF
    // mapping, as a device left in that state by another program).
    bool open(bool cooked, QString *error);
    void close();
    bool isOpen() const { return m_master >= 0; }

    int masterFd() const { return m_master; }
    QString slavePath() const { return m_slavePath; }

    // Non-blocking: what is there now.
    QByteArray readAvailable();
    // Writes what the pseudo-terminal takes now; returns the count written (-1 on error).
    qsizetype write(const char *data, qsizetype size);

private:
    int m_master = -1;
    int m_slave = -1; // held open so that the master never sees a hang-up
    QString m_slavePath;
};

} // namespace yltx::sim
