// The serial link against the simulated gauge on a real pseudo-terminal:
// replies, both download modes with faults, pacing at 9600 baud, hang-up.
// The line faults of a block download are checked byte for byte on the
// wire, with the test as the host.
#include "../e2e/simprocess.h"
#include "../testseed.h"
#include "device/BlockAssembler.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "sim/GaugeSim.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace yltx;
using namespace yltx::protocol;

namespace {

// The host end of the line at the byte level: what it writes and reads,
// nothing interpreted. Reading keeps the event loop going, so that a gauge
// in this process runs meanwhile.
class Wire
{
public:
    explicit Wire(const QString &device)
    {
        m_fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    ~Wire()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }

    bool send(const QByteArray &bytes)
    {
        m_sent += bytes;
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    QByteArray sent() const { return m_sent; }

    // Exactly n bytes, or fewer when they do not come within timeoutMs.
    QByteArray take(qsizetype n, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (m_in.size() < n && !deadline.hasExpired())
            fill(5);
        const QByteArray out = m_in.left(n);
        m_in.remove(0, out.size());
        m_taken += out.size();
        return out;
    }
    // Bytes taken so far.
    qsizetype taken() const { return m_taken; }
    // Waits until the first byte of what comes next is there (not taken).
    bool firstByte(int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (m_in.isEmpty() && !deadline.hasExpired())
            fill(5);
        return !m_in.isEmpty();
    }

private:
    void fill(int pollMs)
    {
        QCoreApplication::processEvents();
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, pollMs) <= 0)
            return;
        char buf[4096];
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n > 0)
            m_in.append(buf, n);
    }

    int m_fd = -1;
    QByteArray m_in;
    QByteArray m_sent;
    qsizetype m_taken = 0;
};

// A simulated gauge in this process on a pseudo-terminal, with the test as
// the host on the wire. Every byte the gauge writes is kept, so that once it
// has settled the test can tell that nothing came beyond what it took.
class WiredGauge
{
public:
    // How the gauge stands once it has settled.
    enum class Stand
    {
        Stopped, // no block download: it sends nothing until the host asks
        Waiting, // its frame is out; it waits for the host's answer
    };

    bool start(const QStringList &args, QString *error)
    {
        auto options = sim::SimOptions::parse(args + QStringList{"--quiet"}, error);
        if (!options)
            return false;
        m_gauge = std::make_unique<sim::GaugeSim>(*options);
        QObject::connect(m_gauge.get(), &sim::GaugeSim::wrote, [this](const QByteArray &b) {
            m_written += b;
            m_writes << b;
        });
        if (!m_gauge->start(error))
            return false;
        m_wire = std::make_unique<Wire>(m_gauge->devicePath());
        return m_wire->isOpen();
    }
    Wire &wire() { return *m_wire; }
    sim::GaugeSim &gauge() { return *m_gauge; }
    // Every write to the line, as it went out.
    QList<QByteArray> writes() const { return m_writes; }

    // The gauge has heard every byte the host sent, has nothing queued or
    // going out, and stands as asked.
    bool settled(Stand stand) const
    {
        if (m_gauge->received().size() != m_wire->sent().size() || !m_gauge->lineIdle())
            return false;
        return stand == Stand::Stopped ? !m_gauge->downloading() : m_gauge->awaitingAnswer();
    }
    // What the gauge wrote beyond what the host took.
    QByteArray untaken() const { return m_written.mid(m_wire->taken()); }

private:
    std::unique_ptr<sim::GaugeSim> m_gauge;
    std::unique_ptr<Wire> m_wire;
    QByteArray m_written;
    QList<QByteArray> m_writes;
};

// The stored readings of a gauge with count generated records, in block layout.
QByteArray blockData(int count)
{
    QByteArray data;
    for (const sim::SimRecord &r : sim::generateRecords(count, false))
        data += sim::encodeBlockRecord(r);
    return data;
}

// The simulator's marks when none are asked for.
constexpr FrameMarks kDefaultMarks{0xA5, 0x5A, 0x3C};

// Data frame k (1-based) of that data, as a correct gauge sends it.
QByteArray dataFrame(const QByteArray &data, int k, FrameMarks marks = kDefaultMarks)
{
    const qsizetype start = qsizetype(k - 1) * kFramePayload;
    return makeFrame(qint32(start), qint32(data.size()), data.mid(start, kFramePayload), marks);
}

// The same frame but for bytes 0, 5 and 10 (and so the checksum, which must
// hold for a whole frame).
bool sameButMarks(const QByteArray &got, const QByteArray &want)
{
    if (got.size() != want.size() || (got.size() == kFrameSize && !blockChecksumOk(got)))
        return false;
    for (qsizetype i = 0; i < got.size() - 1; ++i) {
        if (i != 0 && i != 5 && i != 10 && got.at(i) != want.at(i))
            return false;
    }
    return true;
}

const QByteArray kIdentifyReply = QByteArrayLiteral("1:F:OTYPE:KV3640:0:");

} // namespace

class TstSim : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void repliesAndHostLog()
    {
        test::SimProcess sim;
        const QString log = m_dir.filePath(QStringLiteral("host.log"));
        const QString dev = sim.start({"--range", "-100:50", "--battery", "FULL", "--log", log});
        QVERIFY(!dev.isEmpty());
        DeviceLink link;
        QString error;
        QVERIFY2(link.openPort(dev, &error), qPrintable(error));
        QVERIFY(link.isPortOpen());
        QSignalSpy titles(&link, &DeviceLink::rangeTitleChanged);
        QVERIFY(link.sendCommand(kIdentify));
        QTRY_COMPARE(link.state().modelCode, QStringLiteral("KV3640"));
        QVERIFY(link.sendCommand(kReadRange));
        QTRY_COMPARE(titles.size(), 1);
        QCOMPARE(titles.at(0).at(0).toString(), QStringLiteral("KV36 数据下载软件   量程：-100～50 kPa"));
        QCOMPARE(link.state().rangeLow, 100.0);
        QCOMPARE(link.state().valueFormat, QStringLiteral("0.00"));
        QVERIFY(link.sendCommand(kReadPressure));
        QTRY_COMPARE(link.state().pressureText, QStringLiteral("101.325"));
        QVERIFY(link.sendCommand(kReadBattery));
        QTRY_COMPARE(link.state().battery, QStringLiteral("FULL"));
        QTRY_COMPARE(readFile(log), kIdentify + kReadRange + kReadPressure + kReadBattery);
    }

    void blockDownloadWithRefusalsAtWireSpeed()
    {
        test::SimProcess sim;
        const QString log = m_dir.filePath(QStringLiteral("block.log"));
        const QString dev = sim.start(test::seeded(
            {"--record-count", "30", "--corrupt-every", "3", "--baud", "9600", "--random-marks", "--log", log}));
        QVERIFY(!dev.isEmpty());
        DeviceLink link;
        BlockAssembler assembler;
        link.setFrameSink({[&](qint64 start, qint64 end) { return assembler.fits(start, end); },
                           [&](qint64 start, qint64 end, QByteArrayView payload) {
                               return assembler.offer(start, end, payload) == BlockAssembler::Verdict::Stored
                                          ? FrameVerdict::Stored
                                          : FrameVerdict::Refused;
                           }});
        QSignalSpy answers(&link, &DeviceLink::frameAnswered);
        QVERIFY(link.openPort(dev));
        QVERIFY(link.sendCommand(kDownload));
        // 30 records are 420 bytes: three frames, the last one ends the data.
        QTRY_VERIFY_WITH_TIMEOUT(assembler.complete(), 20000);
        QCOMPARE(assembler.bufferLength(), 3 * 188);
        QByteArray expected;
        for (const sim::SimRecord &r : sim::generateRecords(30, false))
            expected += sim::encodeBlockRecord(r);
        QCOMPARE(assembler.buffer().first(420).toByteArray(), expected);
        QCOMPARE(assembler.blockStart(), 376);
        QCOMPARE(assembler.blockEnd(), 420);
        // Every third frame went out damaged and was refused, then sent again.
        int refused = 0;
        for (const QList<QVariant> &a : answers)
            refused += a.at(0).toBool() ? 0 : 1;
        QVERIFY(refused >= 1);
        const QByteArray host = readFile(log);
        QCOMPARE(host.count(kBlockRefusal), refused);
        QCOMPARE(host.count(kBlockAck), 3);
    }

    void textDownload()
    {
        test::SimProcess sim;
        const QString dev = sim.start({"--signal", "--record-count", "25", "--baud", "9600"});
        QVERIFY(!dev.isEmpty());
        DeviceLink link;
        link.setSignalModel(true);
        QList<QByteArray> records;
        connect(&link, &DeviceLink::mdataReceived, this, [&](const QByteArray &r) { records << r; });
        QVERIFY(link.openPort(dev));
        QVERIFY(link.sendCommand(kDownload));
        QTRY_VERIFY_WITH_TIMEOUT(!records.isEmpty() && isMdataEndMarker(records.last()), 20000);
        QCOMPARE(records.size(), 26);
        const QList<sim::SimRecord> gen = sim::generateRecords(25, true);
        for (int i = 0; i < 25; ++i)
            QCOMPARE(records.at(i), sim::encodeMdataRecord(gen.at(i)));
    }

    void hangUpIsAPortLoss()
    {
        test::SimProcess sim;
        const QString dev = sim.start({"--hangup-after", "1"});
        QVERIFY(!dev.isEmpty());
        DeviceLink link;
        QSignalSpy lost(&link, &DeviceLink::portLost);
        QVERIFY(link.openPort(dev));
        QVERIFY(link.sendCommand(kIdentify));
        QTRY_COMPARE(link.state().modelCode, QStringLiteral("KV3640"));
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
        QVERIFY(!link.isPortOpen());
        QVERIFY(!link.sendCommand(kIdentify));
        // The gauge's process ends once it has hung up; by then, and with
        // what was on its way delivered, the loss has been told once.
        QTRY_COMPARE_WITH_TIMEOUT(sim.process().state(), QProcess::NotRunning, 5000);
        QCOMPARE(sim.process().exitCode(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(lost.size(), 1);
    }

    void portThatDoesNotExist()
    {
        DeviceLink link;
        QString error;
        QVERIFY(!link.openPort(m_dir.filePath(QStringLiteral("no-such-tty")), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!link.isPortOpen());
        QVERIFY(!link.sendCommand(kIdentify));
    }

    // A block download driven by the test as the host, step by step, with
    // the gauge's bytes checked exactly. Steps:
    //   F<k>  data frame k, whole and correct (200 bytes)
    //   D<k>  data frame k without its byte 100 (199 bytes)
    //   H<k>  data frame k with block start -2147483648 and end 2147483647
    //   N     the noise before a frame: --frame-noise bytes
    //   A R   the host acknowledges / refuses
    //   <     the host acknowledges as soon as the next frame starts arriving
    //   M     the host sends the download request again
    //   C     the host asks who the gauge is; its reply comes next, nothing before it
    //   W     the gauge has heard the host, its frame is out and it waits for
    //         the host's answer; nothing came beyond what the host took
    //   Q     the gauge has heard the host and stopped its download (done, or
    //         given up after its timeouts); nothing came beyond what the host took
    // Every script starts with the download request and ends with "Q C": the
    // gauge has stopped sending frames and answers commands again.
    void blockDownloadOnTheWire_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("script");
        // 30 records are 420 bytes: frames of 188, 188 and 44 payload bytes.
        const QStringList thirty{"--record-count", "30"};
        // Waits long enough that no resend can come from the gauge's own timeout.
        const QStringList patient = thirty + QStringList{"--ack-timeout", "60000"};
        // A gauge timeout of 400 ms: long enough for the test to answer in
        // time on a busy machine, short enough for many rows.
        const QStringList quick = thirty + QStringList{"--ack-timeout", "400"};

        QTest::newRow("acknowledged to the end") << patient << "F1 A F2 A F3 A";
        QTest::newRow("marks of one's choice")
            << patient + QStringList{"--frame-marks", "023a3A"} << "F1 A F2 R F2 A F3 A";
        QTest::newRow("marks drawn for every sending")
            << patient + QStringList{"--random-marks"} << "F1 A F2 R F2 A F3 A";
        QTest::newRow("refusal: the same frame again") << patient << "F1 R F1 A F2 R F2 R F2 A F3 R F3 A";
        QTest::newRow("silence: resent after the timeout") << quick << "F1 F1 A F2 F2 F2 A F3 A";
        // At 1200 baud a frame takes 1.7 s to go out: the early answer surely
        // comes before its end, and the gauge, not listening yet, keeps waiting.
        QTest::newRow("answer before the frame is out is not seen")
            << QStringList{"--record-count", "20", "--ack-timeout", "60000", "--baud", "1200"} << "< F1 W A F2 A";
        QTest::newRow("lost answer: the host sees the frame twice")
            << quick + QStringList{"--lose-ack", "2"} << "F1 A F2 A F2 A F3 A";
        QTest::newRow("lost refusal") << quick + QStringList{"--lose-ack", "1"} << "F1 R F1 R F1 A F2 A F3 A";
        QTest::newRow("gives up after the resend limit")
            << quick + QStringList{"--resend-limit", "2"} << "F1 A F2 F2 F2";
        QTest::newRow("gives up after the default limit of 3") << quick << "F1 F1 F1 F1";
        QTest::newRow("no resend with a limit of 0")
            << thirty + QStringList{"--ack-timeout", "300", "--resend-limit", "0"} << "F1";
        // Refusals are answers: they start the count of unanswered resends anew.
        QTest::newRow("refusal resets the resend count")
            << quick + QStringList{"--resend-limit", "1"} << "F1 F1 R F1 F1 A F2 F2";
        QTest::newRow("a command ends the download") << quick << "F1 A F2 C";
        QTest::newRow("a new request starts again") << patient << "F1 A F2 M F1 A F2 A F3 A";
        QTest::newRow("answers without a download are ignored") << patient << "F1 A F2 A F3 A A R";
        QTest::newRow("noise between frames")
            << patient + QStringList{"--frame-noise", "400"} << "F1 A N F2 R N F2 A N F3 A";
        QTest::newRow("noise, then a quiet gap")
            << patient + QStringList{"--frame-noise", "5", "--frame-noise-gap", "300"} << "F1 A N F2 A N F3 A";
        // The host refuses the noise while the line is quiet: the gauge, still
        // sending, does not see it and does not resend the frame.
        QTest::newRow("refusal during the gap is not seen")
            << patient + QStringList{"--frame-noise", "5", "--frame-noise-gap", "1500"} << "F1 A N R F2 A N F3 A";
        QTest::newRow("noise before a resend after silence")
            << quick + QStringList{"--frame-noise", "3"} << "F1 N F1 A N F2 A N F3 A";
        QTest::newRow("frame sent twice") << patient + QStringList{"--send-twice", "2"} << "F1 A F2 F2 A F3 A";
        // The host answers both copies; the first answer comes while the
        // second copy is still going out (1.7 s at 1200 baud) and is not seen,
        // so the gauge then waits for the host's own answer to frame 2.
        QTest::newRow("frame sent twice, both answered at wire speed")
            << patient + QStringList{"--baud", "1200", "--send-twice", "1"} << "F1 A F1 A F2 W A F3 A";
        QTest::newRow("frame sent twice only once per run")
            << patient + QStringList{"--send-twice", "1"} << "F1 F1 A F2 M F1 A F2 A F3 A";
        QTest::newRow("byte left out, refused") << patient + QStringList{"--drop-byte", "2"} << "F1 A D2 R F2 A F3 A";
        QTest::newRow("byte left out, unanswered") << quick + QStringList{"--drop-byte", "3"} << "F1 A F2 A D3 F3 A";
        QTest::newRow("impossible header, then correct")
            << patient + QStringList{"--bad-header", "2"} << "F1 A H2 R F2 A F3 A";
        QTest::newRow("impossible header acknowledged")
            << patient + QStringList{"--bad-header", "1"} << "H1 A F2 A F3 A";
    }
    void blockDownloadOnTheWire()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, script);
        const QString log = m_dir.filePath(
            QStringLiteral("wire-%1.log").arg(QLatin1String(QTest::currentDataTag())).replace(u' ', u'-'));
        WiredGauge g;
        QString error;
        QVERIFY2(g.start(test::seeded(args + QStringList{"--log", log}), &error), qPrintable(error));
        Wire &wire = g.wire();

        const auto option = [&](const char *name, int fallback) {
            const qsizetype at = args.indexOf(QLatin1String(name));
            return at >= 0 ? args.at(at + 1).toInt() : fallback;
        };
        const bool randomMarks = args.contains(QLatin1String("--random-marks"));
        FrameMarks marks = kDefaultMarks;
        if (const qsizetype at = args.indexOf(QLatin1String("--frame-marks")); at >= 0) {
            const QByteArray m = QByteArray::fromHex(args.at(at + 1).toLatin1());
            marks = {quint8(m.at(0)), quint8(m.at(1)), quint8(m.at(2))};
        }
        QList<QByteArray> markSeen;
        const QByteArray data = blockData(option("--record-count", 20));
        const int noise = option("--frame-noise", 0);
        // The gauge settled as the step says, and nothing came that the
        // script did not take: no resend it should not make, no frame early.
        const auto settled = [&](WiredGauge::Stand stand, const QByteArray &where) {
            QTRY_VERIFY2_WITH_TIMEOUT(g.settled(stand), where.constData(), 20000);
            QVERIFY2(g.untaken().isEmpty(), (where + " got " + g.untaken().left(40).toHex()).constData());
        };

        QVERIFY(wire.send(kDownload));
        const QStringList steps = script.split(u' ') + QStringList{"Q", "C"};
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString step = steps.at(i);
            const QByteArray where = QStringLiteral("step %1 (%2) of \"%3\"").arg(i + 1).arg(step, script).toUtf8();
            const QChar kind = step.at(0);
            const int k = step.mid(1).toInt();
            if (kind == u'F' || kind == u'D' || kind == u'H') {
                QByteArray want = dataFrame(data, k, marks);
                if (kind == u'D')
                    want.remove(100, 1);
                if (kind == u'H') {
                    want.replace(kFrameStartAt, 4, QByteArray::fromHex("00000080"));
                    want.replace(kFrameEndAt, 4, QByteArray::fromHex("ffffff7f"));
                    want[kFrameSize - 1] = char(blockChecksum(want.left(kFrameSize - 1)));
                }
                const QByteArray got = wire.take(want.size());
                const bool same = randomMarks ? sameButMarks(got, want) : got == want;
                QVERIFY2(same, (where + " got " + QByteArray::number(got.size()) + " bytes: " + got.left(12).toHex() +
                                "..., want " + want.left(12).toHex() + "...")
                                   .constData());
                markSeen << got.left(1) + got.mid(5, 1) + got.mid(10, 1);
            } else if (kind == u'N') {
                const QByteArray got = wire.take(noise);
                QVERIFY2(got.size() == noise, where.constData());
            } else if (kind == u'A' || kind == u'<') {
                if (kind == u'<')
                    QVERIFY2(wire.firstByte(), where.constData());
                QVERIFY(wire.send(kBlockAck));
            } else if (kind == u'R') {
                QVERIFY(wire.send(kBlockRefusal));
            } else if (kind == u'M') {
                QVERIFY(wire.send(kDownload));
            } else if (kind == u'C') {
                QVERIFY(wire.send(kIdentify));
                QCOMPARE(wire.take(kIdentifyReply.size()), kIdentifyReply);
            } else if (kind == u'W' || kind == u'Q') {
                settled(kind == u'W' ? WiredGauge::Stand::Waiting : WiredGauge::Stand::Stopped, where);
                if (QTest::currentTestFailed())
                    return;
            } else {
                QFAIL(where.constData());
            }
        }
        settled(WiredGauge::Stand::Stopped, "after the script");
        if (QTest::currentTestFailed())
            return;
        // Every byte the host sent is in the log, the answers the gauge lost included.
        QTRY_COMPARE(readFile(log), wire.sent());
        // Drawn marks change from sending to sending (four sendings all alike: one chance in 2^72).
        if (randomMarks)
            QVERIFY(markSeen.count(markSeen.first()) < markSeen.size());
    }

    // The damaged checksum of --corrupt-every goes on every Nth sending,
    // resends included: the refused frame comes again intact.
    void corruptEveryOnTheWire()
    {
        test::SimProcess sim;
        const QString dev = sim.start({"--record-count", "30", "--corrupt-every", "2", "--ack-timeout", "60000"});
        QVERIFY(!dev.isEmpty());
        Wire wire(dev);
        QVERIFY(wire.isOpen());
        const QByteArray data = blockData(30);
        QVERIFY(wire.send(kDownload));
        QCOMPARE(wire.take(kFrameSize).toHex(), dataFrame(data, 1).toHex());
        QVERIFY(wire.send(kBlockAck));
        const QByteArray damaged = wire.take(kFrameSize);
        QCOMPARE(damaged.size(), kFrameSize);
        QVERIFY(!blockChecksumOk(damaged));
        QCOMPARE(damaged.left(kFrameSize - 1), dataFrame(data, 2).left(kFrameSize - 1));
        QVERIFY(wire.send(kBlockRefusal));
        QCOMPARE(wire.take(kFrameSize).toHex(), dataFrame(data, 2).toHex());
    }

    // What is drawn comes from the seed: the same seed gives the same noise,
    // another seed other noise; without --seed one is drawn and printed.
    void seedRepeatsTheNoise()
    {
        const auto noiseOf = [](const QStringList &seed, QString *printed) {
            test::SimProcess sim;
            const QString dev = sim.start(QStringList{"--record-count", "30", "--frame-noise", "150", "--random-marks",
                                                      "--ack-timeout", "60000"} +
                                          seed);
            Wire wire(dev);
            if (!wire.send(kDownload) || wire.take(kFrameSize).size() != kFrameSize || !wire.send(kBlockAck))
                return QByteArray();
            const QByteArray noise = wire.take(150 + kFrameSize);
            if (printed) {
                QProcess &p = sim.process();
                QByteArray err = p.readAllStandardError();
                p.setReadChannel(QProcess::StandardError);
                while (!err.contains('\n') && p.waitForReadyRead(2000))
                    err += p.readAllStandardError();
                *printed = QString::fromUtf8(err);
            }
            return noise;
        };
        QString printed;
        const QByteArray drawn = noiseOf({}, &printed);
        QCOMPARE(drawn.size(), 150 + kFrameSize);
        const QRegularExpression line(QStringLiteral("^yltx-sim: seed (\\d+)\n"));
        const QRegularExpressionMatch m = line.match(printed);
        QVERIFY2(m.hasMatch(), qPrintable(printed));
        QCOMPARE(noiseOf({"--seed", m.captured(1)}, nullptr).toHex(), drawn.toHex());
        const quint64 other = m.captured(1).toULongLong() + 1;
        QVERIFY(noiseOf({"--seed", QString::number(other)}, nullptr) != drawn);
    }

    // The noise before a frame: every byte value, pieces of the frames sent
    // before, and at times the beginning of the frame that follows it. Over
    // a download of many frames, every third refused once so that it is sent
    // again, each kind shows up; the header of a frame the host has not
    // taken yet comes only as the beginning of that frame, at the noise's end.
    void noiseHoldsPiecesOfFrames()
    {
        QString error;
        auto options =
            sim::SimOptions::parse(test::seeded({"--record-count", "500", "--frame-noise", "120", "--frame-marks",
                                                 "023A3A", "--ack-timeout", "60000", "--quiet"}),
                                   &error);
        const FrameMarks marks{0x02, ':', ':'};
        QVERIFY2(options, qPrintable(error));
        sim::GaugeSim gauge(*options);
        QVERIFY2(gauge.start(&error), qPrintable(error));
        Wire wire(gauge.devicePath());
        QVERIFY(wire.send(kDownload));
        // 500 records are 7000 bytes: 38 frames.
        const QByteArray data = blockData(500);
        QCOMPARE(wire.take(kFrameSize), dataFrame(data, 1, marks));
        QVERIFY(wire.send(kBlockAck));
        QSet<quint8> values;
        int endsWithNext = 0;  // noise whose last bytes begin the frame that follows
        int heldHeaders = 0;   // noise that repeats an acknowledged frame's header
        int payloadPieces = 0; // noise that repeats payload bytes of an earlier frame
        for (int k = 2; k <= 38; ++k) {
            const QByteArray frame = dataFrame(data, k, marks);
            for (int sending = 1; sending <= (k % 3 == 0 ? 2 : 1); ++sending) {
                const QByteArray got = wire.take(120 + kFrameSize);
                QCOMPARE(got.mid(120), frame);
                const QByteArray noise = got.left(120);
                QVERIFY(wire.send(sending == 1 && k % 3 == 0 ? kBlockRefusal : kBlockAck));
                for (char c : noise)
                    values.insert(quint8(c));
                for (int n = kFrameHeaderSize + 1; n <= 120; ++n) {
                    if (noise.endsWith(frame.left(n))) {
                        ++endsWithNext;
                        break;
                    }
                }
                for (int j = 1; j < k; ++j) {
                    const QByteArray earlier = dataFrame(data, j, marks);
                    if (noise.contains(earlier.left(kFrameHeaderSize + 1)))
                        ++heldHeaders;
                    for (qsizetype at = kFramePayloadAt; at + 12 <= kFrameSize; at += 12) {
                        if (noise.contains(earlier.mid(at, 12))) {
                            ++payloadPieces;
                            break;
                        }
                    }
                }
                const qsizetype header = noise.indexOf(frame.mid(kFrameStartAt, kFrameHeaderSize - kFrameStartAt));
                QVERIFY2(header < 0 || noise.endsWith(frame.left(noise.size() - header + kFrameStartAt)),
                         qPrintable(QStringLiteral("frame %1, sending %2").arg(k).arg(sending)));
            }
        }
        QVERIFY2(endsWithNext >= 5, qPrintable(QString::number(endsWithNext)));
        QVERIFY2(heldHeaders >= 5, qPrintable(QString::number(heldHeaders)));
        QVERIFY2(payloadPieces >= 5, qPrintable(QString::number(payloadPieces)));
        // Drawn from every value: hardly any left out of some thousand bytes.
        QVERIFY2(values.size() >= 240, qPrintable(QString::number(values.size())));
        QVERIFY(values.contains(0x02) && values.contains(':'));
    }

    // With a noise gap the line is quiet between the noise and its frame for
    // at least that long (the gauge's own write times; a busy machine only
    // makes the gap longer).
    void frameNoiseGap()
    {
        QString error;
        auto options = sim::SimOptions::parse({"--record-count", "30", "--frame-noise", "5", "--frame-noise-gap", "300",
                                               "--ack-timeout", "60000", "--quiet"},
                                              &error);
        QVERIFY2(options, qPrintable(error));
        sim::GaugeSim gauge(*options);
        QVERIFY2(gauge.start(&error), qPrintable(error));
        QElapsedTimer clock;
        clock.start();
        QList<QPair<qint64, QByteArray>> writes;
        connect(&gauge, &sim::GaugeSim::wrote, this, [&](const QByteArray &b) { writes.append({clock.elapsed(), b}); });
        Wire wire(gauge.devicePath());
        QVERIFY(wire.send(kDownload));
        QCOMPARE(wire.take(kFrameSize).size(), kFrameSize);
        QVERIFY(wire.send(kBlockAck));
        QCOMPARE(wire.take(5 + kFrameSize).size(), 5 + kFrameSize);
        QCOMPARE(writes.size(), 3); // frame 1, the noise, frame 2
        QCOMPARE(writes.at(1).second.size(), 5);
        QCOMPARE(writes.at(2).second, dataFrame(blockData(30), 2));
        QVERIFY2(writes.at(2).first - writes.at(1).first >= 300,
                 qPrintable(QStringLiteral("quiet for %1 ms").arg(writes.at(2).first - writes.at(1).first)));
    }

    // A signal-capable gauge leaves byte 15 out of its K-th MDATA reply.
    void mdataDropByte_data()
    {
        QTest::addColumn<int>("dropped"); // 1-based reply, the end marker last
        QTest::newRow("first record") << 1;
        QTest::newRow("middle record") << 3;
        QTest::newRow("end marker") << 5;
    }
    void mdataDropByte()
    {
        QFETCH(int, dropped);
        WiredGauge g;
        QString error;
        QVERIFY2(g.start({"--signal", "--record-count", "4", "--drop-byte", QString::number(dropped)}, &error),
                 qPrintable(error));
        Wire &wire = g.wire();
        QByteArray expected;
        for (const sim::SimRecord &r : sim::generateRecords(4, true))
            expected += makeMdataReply(sim::encodeMdataRecord(r));
        expected += makeMdataReply(mdataEndMarker());
        QCOMPARE(expected.size(), 5 * kMdataReplySize);
        expected.remove((dropped - 1) * kMdataReplySize + 15, 1);
        QVERIFY(wire.send(kDownload));
        QCOMPARE(wire.take(expected.size()).toHex(), expected.toHex());
        // Once per run: the second download is whole.
        QVERIFY(wire.send(kDownload));
        QCOMPARE(wire.take(expected.size() + 1).size(), expected.size() + 1);
        QTRY_VERIFY_WITH_TIMEOUT(g.settled(WiredGauge::Stand::Stopped), 20000);
        QCOMPARE(g.untaken().toHex(), QByteArray());
    }

    // Output in pieces: every write to the line holds at most N bytes, each
    // reply and frame is cut on its own, and the host reads the same bytes.
    void pieces_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("piece");
        QTest::newRow("8 bytes at 9600 baud") << QStringList{"--piece", "8", "--baud", "9600"} << 8;
        QTest::newRow("8 bytes unpaced") << QStringList{"--piece", "8"} << 8;
        QTest::newRow("larger than a frame") << QStringList{"--piece", "300", "--baud", "9600"} << 300;
        QTest::newRow("with noise and garbage")
            << QStringList{"--piece", "7", "--frame-noise", "10", "--garbage", "3"} << 7;
    }
    void pieces()
    {
        QFETCH(QStringList, args);
        QFETCH(int, piece);
        WiredGauge g;
        QString error;
        QVERIFY2(g.start(args + QStringList{"--record-count", "30"}, &error), qPrintable(error));
        Wire &wire = g.wire();

        // What goes out, entry by entry: the identify reply (with its
        // garbage), then three frames (the later ones behind their noise).
        QList<qsizetype> entries;
        const auto extras = [&](qsizetype n) { return args.contains("--garbage") ? n : 0; };
        QVERIFY(wire.send(kIdentify));
        QCOMPARE(wire.take(kIdentifyReply.size()), kIdentifyReply);
        QCOMPARE(wire.take(extras(3)).size(), extras(3));
        entries << kIdentifyReply.size();
        if (extras(3))
            entries << 3;
        QVERIFY(wire.send(kDownload));
        const QByteArray data = blockData(30);
        for (int k = 1; k <= 3; ++k) {
            if (k > 1 && args.contains("--frame-noise")) {
                QCOMPARE(wire.take(10).size(), 10);
                entries << 10;
            }
            QCOMPARE(wire.take(kFrameSize).toHex(), dataFrame(data, k).toHex());
            entries << kFrameSize;
            QVERIFY(wire.send(kBlockAck));
        }
        QTRY_VERIFY_WITH_TIMEOUT(g.settled(WiredGauge::Stand::Stopped), 20000);
        QCOMPARE(g.untaken().toHex(), QByteArray());

        QList<qsizetype> expectedSizes;
        for (qsizetype e : std::as_const(entries)) {
            for (qsizetype left = e; left > 0; left -= piece)
                expectedSizes << std::min<qsizetype>(left, piece);
        }
        QList<qsizetype> sizes;
        for (const QByteArray &w : g.writes())
            sizes << w.size();
        QCOMPARE(sizes, expectedSizes);
    }

    void optionErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown") << QStringList{"--bogus"};
        QTest::newRow("missing value") << QStringList{"--model"};
        QTest::newRow("bad number") << QStringList{"--baud", "fast"};
        QTest::newRow("corrupt every frame") << QStringList{"--corrupt-every", "1"};
        QTest::newRow("range without colon") << QStringList{"--range", "100"};
        QTest::newRow("no wait for an answer") << QStringList{"--ack-timeout", "0"};
        QTest::newRow("negative resend limit") << QStringList{"--resend-limit", "-1"};
        QTest::newRow("frame 0 does not exist") << QStringList{"--lose-ack", "0"};
        QTest::newRow("send-twice without frame") << QStringList{"--send-twice"};
        QTest::newRow("drop-byte not a number") << QStringList{"--drop-byte", "2x"};
        QTest::newRow("bad-header frame 0") << QStringList{"--bad-header", "0"};
        QTest::newRow("empty pieces") << QStringList{"--piece", "0"};
        QTest::newRow("negative noise") << QStringList{"--frame-noise", "-5"};
        QTest::newRow("negative noise gap") << QStringList{"--frame-noise-gap", "-1"};
        QTest::newRow("marks not in hex") << QStringList{"--frame-marks", "02:3A:"};
        QTest::newRow("two marks") << QStringList{"--frame-marks", "023A"};
        QTest::newRow("four marks") << QStringList{"--frame-marks", "023A3A3A"};
        QTest::newRow("marks without a value") << QStringList{"--frame-marks"};
        QTest::newRow("negative seed") << QStringList{"--seed", "-1"};
        QTest::newRow("seed not a number") << QStringList{"--seed", "0x10"};
    }
    void optionErrors()
    {
        QFETCH(QStringList, args);
        QString error;
        QVERIFY(!sim::SimOptions::parse(args, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstSim)
#include "tst_sim.moc"
