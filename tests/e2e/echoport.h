#pragma once
// A serial port that gives back whatever it is sent (a loopback plug, a
// modem, a terminal in cooked mode): socat's pseudo-terminal joined to cat.

#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace yltx::test {

class EchoPort
{
public:
    ~EchoPort()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.terminate();
            if (!m_proc.waitForFinished(3000))
                m_proc.kill();
            m_proc.waitForFinished(3000);
        }
    }
    // Starts it with its device under link; false when socat did not start.
    bool start(const QString &link)
    {
        m_proc.setProgram(QStringLiteral("socat"));
        m_proc.setArguments({QStringLiteral("pty,raw,echo=0,link=%1").arg(link), QStringLiteral("exec:cat")});
        m_proc.start();
        if (!m_proc.waitForStarted(5000))
            return false;
        return QTest::qWaitFor([&link] { return QFileInfo::exists(link); }, 10000);
    }

private:
    QProcess m_proc;
};

} // namespace yltx::test
