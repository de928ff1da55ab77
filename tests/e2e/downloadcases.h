#pragma once
// The whole downloads every way of downloading goes through (the CLI and the
// main window): the simulator's arguments, how many readings the download
// must end with, and whether the gauge sends text records (a signal gauge).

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
}

} // namespace yltx::test
