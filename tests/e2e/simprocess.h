#pragma once
// Starts yltx-sim as a process and reads the device path from its first line.
// While the SimProcess lives it holds the pseudo-terminal's number: when the
// gauge hangs up or is stopped, a program still reconnecting to that path
// finds nothing there instead of the next test's gauge, which could otherwise
// be given the same /dev/pts number and hear our identify lines.

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace yltx::test {

class SimProcess
{
public:
    ~SimProcess()
    {
        stop();
        release();
    }

    // Returns the device path, or an empty string when the simulator did not start.
    QString start(const QStringList &args)
    {
        m_proc.setProgram(QStringLiteral(YLTX_BINARY_DIR "/yltx-sim"));
        m_proc.setArguments(QStringList{QStringLiteral("--quiet")} + args);
        m_proc.setProcessChannelMode(QProcess::SeparateChannels);
        m_proc.start();
        if (!m_proc.waitForStarted(5000))
            return {};
        while (!m_proc.canReadLine()) {
            if (!m_proc.waitForReadyRead(5000))
                return {};
        }
        m_path = QString::fromUtf8(m_proc.readLine()).trimmed();
        // A second slave descriptor keeps the terminal (and its number) in
        // being after the simulator closes its side; it is never read.
        release();
        m_hold = ::open(m_path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        return m_path;
    }
    // yltx-sim --gauges: the device path of each of its count gauges, in
    // order; empty when the simulator did not start them all.
    QStringList startSeveral(const QStringList &args, int count)
    {
        if (start(args).isEmpty())
            return {};
        QStringList paths{m_path};
        while (paths.size() < count) {
            while (!m_proc.canReadLine()) {
                if (!m_proc.waitForReadyRead(5000))
                    return {};
            }
            paths << QString::fromUtf8(m_proc.readLine()).trimmed();
        }
        return paths;
    }
    void stop()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.terminate();
            if (!m_proc.waitForFinished(3000))
                m_proc.kill();
            m_proc.waitForFinished(3000);
        }
    }
    // Freezes the gauge (it keeps the line but sends nothing) and lets it go on.
    // Only ever signals the simulator itself: a finished process has no id, and
    // a signal to id 0 would reach every process of the group (other tests too).
    void freeze() { signal(SIGSTOP); }
    void resume() { signal(SIGCONT); }
    // Freezes the gauge once its host byte log holds `what` `times` times
    // (waiting up to 15 s for that), and then, when the scenario wants the
    // gauge to go on a while, afterMs later.
    void freezeWhen(const QString &log, const QByteArray &what, int times, int afterMs = 0)
    {
        const bool seen = QTest::qWaitFor(
            [&] {
                QFile f(log);
                return f.open(QIODevice::ReadOnly) && f.readAll().count(what) >= times;
            },
            15000);
        if (!seen)
            qWarning("%s did not come %d times within 15 s; the gauge freezes now", what.constData(), times);
        if (afterMs > 0)
            QTest::qWait(afterMs);
        freeze();
    }
    QProcess &process() { return m_proc; }
    QString path() const { return m_path; }

private:
    void signal(int sig)
    {
        const qint64 pid = m_proc.processId();
        if (pid > 0)
            ::kill(pid_t(pid), sig);
    }

    void release()
    {
        if (m_hold >= 0)
            ::close(m_hold);
        m_hold = -1;
    }

    QProcess m_proc;
    QString m_path;
    int m_hold = -1;
};

} // namespace yltx::test
