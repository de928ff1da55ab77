// The simulated gauge's options: the gauge it is (kind, model, range, what
// it reads and the programme its reading follows), the faults it makes on
// the line, what it may choose freely and the seed of what it draws; read
// from yltx-sim's command line.
#pragma once

#include "device/Protocol.h"
#include "sim/PressureProgramme.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace yltx::sim {

struct SimOptions
{
    bool signalGauge = false;
    QString model; // default by kind
    QString rangeLow = QStringLiteral("0");
    QString rangeHigh = QStringLiteral("1600");
    QString pressure = QStringLiteral("101.325");
    QString unit = QStringLiteral("kPa");
    QString signalValue = QStringLiteral("12.000");
    QString signalKind = QStringLiteral("3");
    QString battery = QStringLiteral("3.7V");
    // The pressure programme: its text, or a file holding it (one of them),
    // the decimals of the readings it makes, and the named pipe that takes
    // new programmes while the gauge runs.
    QString programme;
    QString programmeFile;
    int decimals = 3;
    QString controlPath;
    // The programme's clock in milliseconds (tests that step time); the
    // simulator's monotonic clock when empty.
    std::function<qint64()> clock;
    QString recordsFile;     // JSON array of records
    int recordCount = 20;    // generated records when no file is given
    int corruptEvery = 0;    // every Nth frame sent goes out with a wrong checksum
    int baud = 0;            // pace the output at this line speed; 0 = at once
    bool silent = false;     // never answer
    int hangupAfter = 0;     // hang up after this many replies or frames
    int garbage = 0;         // garbage bytes after every reply
    int garbageGapMs = 0;    // quiet time between a reply and its garbage
    int ackTimeoutMs = 1000; // the gauge's wait for an answer to a frame before it resends it
    int resendLimit = 3;     // unanswered resends in a row before the gauge gives up
    int loseAck = 0;         // the first answer to data frame K never reaches the gauge
    int frameNoise = 0;      // noise bytes before every frame sending but a download's first
    int frameNoiseGapMs = 0; // quiet time between that noise and its frame
    int sendTwice = 0;       // the first sending of data frame K goes out twice back to back
    int dropByte = 0;        // a byte left out of data frame K (first sending) or of MDATA reply K
    int piece = 0;           // output in writes of at most this many bytes; 0 = as the line takes it
    int badHeader = 0;       // the first sending of data frame K carries impossible block addresses
    QString logFile;         // every byte the host sent, raw
    bool cooked = false;     // leave the terminal in its default (cooked) mode
    bool quietLog = false;   // no host log on stderr
    QString name;            // the gauge's name on stderr when one process runs several ("gauge 2")

    int replyDelayMs = 0; // every reply goes out this long after its request
    int silentAfter = 0;  // answers this many command lines, then none (the line stays open)
    bool echo = false;    // the line gives back every byte the host sends (a half-duplex adapter)
    // What a gauge may choose freely, and the seed of everything drawn.
    protocol::FrameMarks frameMarks{0xA5, 0x5A, 0x3C}; // bytes 0, 5 and 10 of every frame
    bool randomMarks = false;                          // drawn anew for every frame sending instead
    std::optional<quint64> seed;                       // drawn itself when not given

    int stallAfter = 0;   // after this many frame sendings the gauge sends nothing more (the line stays)
    qint64 blockEnd = -1; // the end address the frames carry; -1: the size of the stored data
    QByteArray blockData; // stored bytes in block layout as they are (tests); overrides the records

    // The options of a command line (without the program's name); nothing
    // and the reason in *error when an option is unknown or its value is not
    // valid.
    static std::optional<SimOptions> parse(const QStringList &args, QString *error);
    // Whether the option of this name takes a value (the next argument).
    static bool takesValue(const QString &option);
    // What a programme may do on this gauge: its signal a current that may
    // follow the pressure over the range, and whether it does from a
    // programme's start (a signal-capable gauge's current).
    ProgrammeGauge programmeGauge() const;
    // The reading as given, as a number: what a programme begins from when
    // the gauge sends its reading text; nothing when it is no number.
    std::optional<double> pressureValue() const;
    // yltx-sim's --help text.
    static QString usage();
};

} // namespace yltx::sim
