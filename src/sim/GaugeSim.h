#pragma once

#include "sim/Pty.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class QSocketNotifier;

namespace yltx::sim {

// One stored reading of the simulated gauge; each gauge kind sends the
// fields its record layout carries.
struct SimRecord
{
    QDateTime time;
    qint32 value = 0;    // pressure as an integer with `decimals` decimal places
    int decimals = 3;
    int unit = 0;        // block unit code, or the unit index of a text record
    int tempTenths = 250;
    qint32 signal = 0;   // electrical signal as an integer with signalDecimals places
    int signalType = 3;  // 2 voltage, 3 current, other: switch contact
    int signalDecimals = 3;
};

struct SimOptions
{
    bool signalGauge = false;
    QString model;           // default by kind
    QString rangeLow = QStringLiteral("0");
    QString rangeHigh = QStringLiteral("1600");
    QString pressure = QStringLiteral("101.325");
    QString unit = QStringLiteral("kPa");
    QString signalValue = QStringLiteral("12.000");
    QString signalKind = QStringLiteral("3");
    QString battery = QStringLiteral("3.7V");
    QString recordsFile;     // JSON array of records
    int recordCount = 20;    // generated records when no file is given
    int corruptEvery = 0;    // every Nth frame sent goes out with a wrong checksum
    int baud = 0;            // pace the output at this line speed; 0 = at once
    bool silent = false;     // never answer
    int hangupAfter = 0;     // hang up after this many replies or frames
    int garbage = 0;         // garbage bytes after every reply
    int garbageGapMs = 0;    // quiet time between a reply and its garbage
    QString logFile;         // every byte the host sent, raw
    bool cooked = false;     // leave the terminal in its default (cooked) mode
    bool quietLog = false;   // no host log on stderr

    static std::optional<SimOptions> parse(const QStringList &args, QString *error);
    static QString usage();
};

// Encodes records in the two layouts the gauges use.
QByteArray encodeBlockRecord(const SimRecord &r);
QByteArray encodeMdataRecord(const SimRecord &r);
// Records from a JSON array (fields: time "yyyy-MM-dd HH:mm:ss", value,
// decimals, unit, temp_tenths, signal, signal_type, signal_decimals).
std::optional<QList<SimRecord>> loadRecords(const QString &path, QString *error);
QList<SimRecord> generateRecords(int count, bool signalGauge);

// The simulated gauge: answers the host's command lines on a pseudo-terminal
// as a gauge of either kind would, with optional faults.
class GaugeSim : public QObject
{
    Q_OBJECT
public:
    explicit GaugeSim(SimOptions options, QObject *parent = nullptr);
    ~GaugeSim() override;

    // Opens the pseudo-terminal; the device path is then devicePath().
    bool start(QString *error);
    QString devicePath() const { return m_pty.slavePath(); }
    // Everything the host sent so far.
    QByteArray received() const { return m_received; }
    int framesSent() const { return m_framesSent; }

Q_SIGNALS:
    // The simulator hung up (fault) and is done.
    void hungUp();

private:
    struct Out
    {
        QByteArray bytes;
        int delayMs = 0; // quiet time before these bytes
        bool counts = false; // a reply or frame (for the hang-up fault)
    };

    void onReadable();
    void handleLine(const QByteArray &line);
    void reply(const QByteArray &text);
    void sendFrame();
    void queue(Out out);
    void pump();
    void hangUp();
    void log(const QByteArray &bytes);

    SimOptions m_opt;
    Pty m_pty;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_input;
    QByteArray m_received;
    QFile m_log;

    QList<SimRecord> m_records;
    QByteArray m_blockData; // stored readings in block layout
    int m_frameIndex = -1;  // frame of a running block download, -1 when none
    int m_framesSent = 0;

    QList<Out> m_out;
    qsizetype m_outPos = 0;
    bool m_delayDone = false;
    QTimer m_pump;
    QElapsedTimer m_clock;
    qint64 m_lastPumpMs = 0;
    double m_credit = 0;
    int m_unitsSent = 0;
    bool m_hangingUp = false; // nothing more goes out once the hang-up is due
    quint32 m_noise = 12345;
};

} // namespace yltx::sim
