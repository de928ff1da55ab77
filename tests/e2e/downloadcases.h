#pragma once
// The whole downloads every way of downloading goes through (the CLI and the
// main window): the simulator's arguments, how many readings the download
// must end with, and whether the gauge sends text records (a signal gauge).
// The simulator's default marks (bytes 0, 5 and 10 of a frame) are A5 5A 3C;
// the rows that put frame finding to work run again with 02 ':' ':' and
// with marks drawn per frame, and noise that holds every byte value and
// pieces of frames. What is drawn comes from the test's seed (testseed.h),
// which the test prints with the simulator's arguments. And the readings the
// simulator's generated records must end as.

#include "../testseed.h"

#include "archive/Archive.h"
#include "download/RecordDecoders.h"

#include <QStringList>
#include <QTest>

namespace yltx::test {

inline void addDownloadRows()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("signal");
    QTest::newRow("single block") << QStringList{"--record-count", "13"} << 13 << false;
    QTest::newRow("several blocks") << QStringList{"--record-count", "30"} << 30 << false;
    QTest::newRow("exact multiple of 188") << QStringList{"--record-count", "94"} << 94 << false;
    QTest::newRow("every third frame damaged")
        << QStringList{"--record-count", "94", "--corrupt-every", "3"} << 94 << false;
    QTest::newRow("paced at 9600 baud") << QStringList{"--record-count", "40", "--baud", "9600"} << 40 << false;
    // Line faults of a real cable: each ends with exactly the gauge's readings.
    QTest::newRow("lost acknowledgement")
        << QStringList{"--record-count", "50", "--lose-ack", "2", "--ack-timeout", "300"} << 50 << false;
    QTest::newRow("noise between frames")
        << QStringList{"--record-count", "50", "--frame-noise", "12", "--frame-noise-gap", "200"} << 50 << false;
    QTest::newRow("noise before a frame in the same burst")
        << QStringList{"--record-count", "50", "--frame-noise", "12"} << 50 << false;
    QTest::newRow("a frame sent twice") << QStringList{"--record-count", "50", "--send-twice", "2"} << 50 << false;
    QTest::newRow("a byte dropped inside a frame")
        << QStringList{"--record-count", "50", "--drop-byte", "2"} << 50 << false;
    QTest::newRow("every third frame corrupted at 9600 baud in 8-byte pieces")
        << QStringList{"--record-count", "60", "--corrupt-every", "3", "--baud", "9600", "--piece", "8"} << 60 << false;
    QTest::newRow("a header with start -2^31 and end 2^31-1")
        << QStringList{"--record-count", "50", "--bad-header", "2"} << 50 << false;
    QTest::newRow("text records at once") << QStringList{"--signal", "--record-count", "25"} << 25 << true;
    QTest::newRow("text records at 9600 baud")
        << QStringList{"--signal", "--record-count", "12", "--baud", "9600"} << 12 << true;

    // Frame finding under each mark setting.
    const QList<QPair<const char *, QStringList>> markSettings{
        {"A5 5A 3C", {}},
        {"02 ':' ':'", {"--frame-marks", "023A3A"}},
        {"marks drawn per frame", {"--random-marks"}},
    };
    for (const auto &[marks, markArgs] : markSettings) {
        QTest::addRow("%s: noise with pieces of frames before each frame", marks)
            << QStringList{"--record-count", "94", "--frame-noise", "190"} + markArgs << 94 << false;
        if (markArgs.isEmpty())
            continue; // the rows below run with the default marks above
        QTest::addRow("%s: a frame sent twice", marks)
            << QStringList{"--record-count", "50", "--send-twice", "2"} + markArgs << 50 << false;
        QTest::addRow("%s: noise, then a quiet gap, damaged frames, a lost acknowledgement", marks)
            << QStringList{"--record-count",  "94", "--frame-noise", "150", "--frame-noise-gap", "200",
                           "--corrupt-every", "3",  "--lose-ack",    "2",   "--ack-timeout",     "300"} +
                   markArgs
            << 94 << false;
        QTest::addRow("%s: noise, a byte dropped, an impossible header", marks)
            << QStringList{"--record-count", "60", "--frame-noise", "80", "--drop-byte", "2",
                           "--bad-header",   "4",  "--ack-timeout", "300"} +
                   markArgs
            << 60 << false;
        QTest::addRow("%s: noise and damaged frames at 9600 baud in 8-byte pieces", marks)
            << QStringList{"--record-count", "60",   "--frame-noise", "100", "--corrupt-every", "3",
                           "--baud",         "9600", "--piece",       "8"} +
                   markArgs
            << 60 << false;
    }
}

// The simulator's arguments of a row, with the test's seed, printed so that
// a failing row can be run again.
inline QStringList simArgsOfRow(const QStringList &simArgs)
{
    const QStringList args = seeded(simArgs);
    qInfo("yltx-sim %s", qPrintable(args.join(u' ')));
    return args;
}

// Reading i of the records the simulator generates (--record-count): one a
// minute from 2024-05-01 08:00, the pressure 101.325 kPa rising by 17 Pa
// each; a signal gauge's in its first unit with a current, no temperature;
// the others in kPa with a temperature, no signal.
inline Reading generatedReading(int i, bool signal)
{
    Reading r;
    r.time = QDateTime(QDate(2024, 5, 1), QTime(8, 0)).addSecs(60 * i);
    r.pressure = (101325 + 17 * i) / 1000.0;
    if (signal) {
        r.unit = *pressureUnitByIndex(1);
        r.signal = QString::number((4000 + 10 * i) / 1000.0, 'f', 4);
        r.signalUnit = QStringLiteral("mA");
    } else {
        r.unit = QStringLiteral("kPa");
        r.temperature = QString::number((250 + i % 10) / 10.0);
    }
    return r;
}

// What yltx-cli show prints for the first `count` generated readings.
inline QStringList generatedShow(int count, bool signal)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const Reading r = generatedReading(i, signal);
        lines << QStringList{r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                             QString::number(r.pressure, 'g', 15),
                             r.unit,
                             r.signal,
                             r.signalUnit,
                             r.temperature}
                     .join(u'\t');
    }
    return lines;
}

} // namespace yltx::test
