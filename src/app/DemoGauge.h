#pragma once
// The simulated gauge of a demo run (yltx --demo): yltx-sim started on a
// pseudo-terminal, its device the port of this run only, ended with the
// program.

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class QMainWindow;

namespace yltx {

class AppSettings;

class DemoGauge : public QObject
{
    Q_OBJECT
public:
    explicit DemoGauge(QObject *parent = nullptr);
    // Ends the simulator (a demo's gauge never outlives its program).
    ~DemoGauge() override;

    // yltx-sim beside the executable, else where the package installs it;
    // empty when it is in neither place.
    static QString findSimulator(const QString &executableDir);
    // The simulator's options: --quiet (no byte log), its control pipe
    // (controlPath) and a steady reading with a little noise unless the user
    // chose a programme or a pressure, then the options in YLTX_SIM_ARGS as a
    // shell would split them ("--signal --seed 7").
    static QStringList simulatorArguments(const QString &executableDir);
    // Where the demo gauge's control pipe is made: YLTX_SIM_CONTROL, else
    // yltx-sim.control beside the program when its folder is writable, else
    // in the user's runtime folder.
    static QString controlPath(const QString &executableDir);

    // Starts the simulator and waits, up to timeoutMs, for the device path it
    // prints first. The simulator is tied to this process: it ends when the
    // program ends, also when the program is killed. False with the reason
    // (translated, for the user) when it did not start or printed no path.
    bool start(const QString &program, const QStringList &arguments, QString *error, int timeoutMs = 10000);
    // The pseudo-terminal the simulated gauge is on; empty before start().
    QString device() const { return m_device; }
    qint64 processId() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    // Makes the simulated gauge the port of settings for this run; nothing
    // is written to the configuration.
    void useFor(AppSettings &settings) const;
    // The demo's start: the simulator found from executableDir, started with
    // simulatorArguments(), and made the port of settings for this run.
    bool startFor(AppSettings &settings, const QString &executableDir, QString *error);
    // Says on the window's status line, for as long as it is open, that this
    // is a demo and where its gauge is.
    void markWindow(QMainWindow &window) const;

    // Ends the simulator and waits for it.
    void stop();

private:
    void forwardErrors();

    QProcess m_process;
    QString m_device;
    QByteArray m_errors; // what the simulator said on stderr before its path came
};

// Ties a child process to this one (POSIX: the child is ended when its
// parent dies, killed or not; elsewhere nothing). Called before start.
void endWithThisProcess(QProcess &child);

} // namespace yltx
