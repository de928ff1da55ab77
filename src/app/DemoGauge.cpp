// Starting and ending the demo's simulated gauge.
#include "app/DemoGauge.h"

#include "config/AppSettings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QStandardPaths>
#include <QStatusBar>

#include <cstdio>

namespace yltx {

namespace {

#ifdef Q_OS_WIN
constexpr const char *kSimulatorName = "yltx-sim.exe";
#else
constexpr const char *kSimulatorName = "yltx-sim";
#endif

QString installedFolder()
{
#ifdef YLTX_INSTALL_BINDIR
    return QStringLiteral(YLTX_INSTALL_BINDIR);
#else
    return {};
#endif
}

} // namespace

DemoGauge::DemoGauge(QObject *parent) : QObject(parent)
{
    m_process.setObjectName(QStringLiteral("demoGauge"));
}

DemoGauge::~DemoGauge()
{
    stop();
}

QString DemoGauge::findSimulator(const QString &executableDir)
{
    for (const QString &folder : {executableDir, installedFolder()}) {
        if (folder.isEmpty())
            continue;
        const QFileInfo program(QDir(folder).filePath(QLatin1String(kSimulatorName)));
        if (program.isFile() && program.isExecutable())
            return program.absoluteFilePath();
    }
    return {};
}

QString DemoGauge::controlPath(const QString &executableDir)
{
    const QString chosen = QString::fromLocal8Bit(qgetenv("YLTX_SIM_CONTROL"));
    if (!chosen.isEmpty())
        return chosen;
    // Beside the program when it runs from a folder of its own (a build
    // folder), else in the user's runtime folder.
    if (!executableDir.isEmpty() && QFileInfo(executableDir).isWritable())
        return QDir(executableDir).filePath(QStringLiteral("yltx-sim.control"));
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    return QDir(runtime).filePath(QStringLiteral("yltx-sim.control"));
}

QStringList DemoGauge::simulatorArguments(const QString &executableDir)
{
    const QStringList chosen = QProcess::splitCommand(QString::fromLocal8Bit(qgetenv("YLTX_SIM_ARGS")));
    QStringList args{QStringLiteral("--quiet")};
#ifndef Q_OS_WIN
    // The demo's pressure can be changed while it runs, one shell line into
    // this pipe (the simulator makes it and removes it when it ends).
    if (!chosen.contains(QStringLiteral("--control")))
        args << QStringLiteral("--control") << controlPath(executableDir);
#endif
    // Steady at 0 with a little noise, unless the user chose what the gauge reads.
    const bool readingChosen = chosen.contains(QStringLiteral("--programme")) ||
                               chosen.contains(QStringLiteral("--programme-file")) ||
                               chosen.contains(QStringLiteral("--pressure"));
    if (!readingChosen)
        args << QStringLiteral("--programme") << QStringLiteral("set 0; noise 0.02");
    return args + chosen;
}

bool DemoGauge::start(const QString &program, const QStringList &arguments, QString *error, int timeoutMs)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    if (program.isEmpty()) {
        const QString installed = installedFolder().isEmpty() ? tr("（无）") : installedFolder();
        return fail(tr("找不到模拟仪表程序 %1：它应在本程序所在的文件夹中，或安装在 %2 中。")
                        .arg(QLatin1String(kSimulatorName), QDir::toNativeSeparators(installed)));
    }
    m_device.clear();
    m_errors.clear();
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    endWithThisProcess(m_process);
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs))
        return fail(tr("模拟仪表 %1 没有启动：%2").arg(QDir::toNativeSeparators(program), m_process.errorString()));
    // Its first line is the device path; what it says on stderr meanwhile
    // (a refused option) is the reason when none comes.
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            m_errors += m_process.readAllStandardError();
            const QString said = QString::fromLocal8Bit(m_errors).trimmed();
            return fail(tr("模拟仪表没有给出设备路径：%1").arg(said.isEmpty() ? tr("（它没有说明原因）") : said));
        }
    }
    m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    // The rest of both channels is read as it comes, so that the simulator
    // never waits on a full pipe; its messages go to this program's stderr.
    connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] { m_process.readAllStandardOutput(); });
    connect(&m_process, &QProcess::readyReadStandardError, this, &DemoGauge::forwardErrors);
    forwardErrors();
    std::fprintf(stderr, "yltx: demo: simulated gauge (yltx-sim, process %lld) on %s\n",
                 static_cast<long long>(m_process.processId()), qUtf8Printable(m_device));
    std::fflush(stderr);
    return true;
}

void DemoGauge::forwardErrors()
{
    const QByteArray bytes = m_errors + m_process.readAllStandardError();
    m_errors.clear();
    if (!bytes.isEmpty()) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    }
}

void DemoGauge::useFor(AppSettings &settings) const
{
    settings.usePortForThisRun(PortSetting::ofDevice(m_device));
}

bool DemoGauge::startFor(AppSettings &settings, const QString &executableDir, QString *error)
{
    const QStringList arguments = simulatorArguments(executableDir);
    if (!start(findSimulator(executableDir), arguments, error))
        return false;
    useFor(settings);
    const qsizetype control = arguments.indexOf(QStringLiteral("--control"));
    if (control >= 0 && control + 1 < arguments.size()) {
        std::fprintf(stderr, "yltx: demo: change its pressure with a line such as  echo \"ramp 400 10s\" > %s\n",
                     qUtf8Printable(arguments.at(control + 1)));
        std::fflush(stderr);
    }
    return true;
}

void DemoGauge::markWindow(QMainWindow &window) const
{
    auto *note = new QLabel(tr("演示：模拟仪表在 %1（只在这次运行中使用，配置不会改动）").arg(m_device), &window);
    note->setObjectName(QStringLiteral("demoNote"));
    window.statusBar()->addPermanentWidget(note);
}

void DemoGauge::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.disconnect(this);
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

} // namespace yltx
