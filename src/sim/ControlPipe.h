// The simulated gauge's control channel: a named pipe that a test or a user
// at a shell writes command lines into (echo "ramp 1200 10s" > PIPE).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace yltx::sim {

// A named pipe at a path, read without blocking while the event loop runs;
// each line written into it comes out as lineReceived. It stays open for
// reading and writing on this side, so that writers come and go without
// ever ending it. The pipe is made if the path is free (and removed again
// when this closes); one already there is used and left.
class ControlPipe : public QObject
{
    Q_OBJECT
public:
    explicit ControlPipe(QObject *parent = nullptr);
    ~ControlPipe() override;

    // False and the reason when the path cannot be made or opened as a pipe
    // (another kind of file there, a folder that does not exist or cannot
    // be written).
    bool open(const QString &path, QString *error);
    void close();
    QString path() const { return m_path; }

    // The pipes this process made are removed when it is ended by SIGINT,
    // SIGTERM or SIGHUP (which then ends it as it would have); for a
    // program's main, never a test's.
    static void removeOnTermination();

Q_SIGNALS:
    // One line written into the pipe, without its line end; blank lines too.
    void lineReceived(const QByteArray &line);
    // A line longer than the pipe takes was dropped.
    void lineTooLong();

private:
    void readAvailable();

    struct Ends;
    std::unique_ptr<Ends> m_ends;
    QString m_path;
    bool m_made = false;
    QByteArray m_partial;
};

} // namespace yltx::sim
