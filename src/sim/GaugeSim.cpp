#include "sim/GaugeSim.h"

#include "device/LoopbackTransport.h"
#include "device/Protocol.h"
#include "sim/Pty.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSocketNotifier>

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace yltx::sim {

using namespace yltx::protocol;

namespace {

void putLe(QByteArray &b, qsizetype at, quint32 v, int count)
{
    for (int k = 0; k < count; ++k)
        b[at + k] = char((v >> (8 * k)) & 0xFF);
}

QString escaped(const QByteArray &bytes)
{
    QString s;
    for (char c : bytes) {
        const auto u = quint8(c);
        if (u >= 0x20 && u < 0x7F && u != '\\')
            s += QLatin1Char(char(u));
        else
            s += QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0'));
    }
    return s;
}

} // namespace

QString SimOptions::usage()
{
    return QStringLiteral("usage: yltx-sim [options]\n"
                          "A simulated pressure gauge on a pseudo-terminal. Prints the device path on\n"
                          "its first line and serves until stopped.\n"
                          "\n"
                          "  --signal               a signal-capable gauge (text-record download)\n"
                          "  --model CODE           model code (default KV3640, or KV5100 with --signal)\n"
                          "  --range LOW:HIGH       measuring range as sent (default 0:1600)\n"
                          "  --pressure VALUE       live pressure reading (default 101.325)\n"
                          "  --unit TEXT            its unit (default kPa)\n"
                          "  --signal-value VALUE   electrical signal reading (default 12.000)\n"
                          "  --signal-kind CODE     3 current, 2 voltage, other switch (default 3)\n"
                          "  --battery TEXT         battery text (default 3.7V)\n"
                          "  --records FILE         stored readings from a JSON array\n"
                          "  --record-count N       generate N stored readings (default 20)\n"
                          "faults:\n"
                          "  --corrupt-every N      every Nth download frame with a wrong checksum\n"
                          "  --baud N               pace the output at N baud (9600 emulates the wire)\n"
                          "  --silent               never answer\n"
                          "  --hangup-after N       hang up after N replies or frames\n"
                          "  --stall-after N        stop sending after N frame sendings (the line stays open)\n"
                          "  --block-end N          the end address the frames carry (default: the data's size)\n"
                          "  --garbage N            N garbage bytes between replies (after each one): any byte\n"
                          "                         values, pieces of earlier frames\n"
                          "  --garbage-gap MS       quiet time between a reply and its garbage (default 0)\n"
                          "  --ack-timeout MS       how long the gauge waits for the answer to a download\n"
                          "                         frame before it sends the frame again (default 1000)\n"
                          "  --resend-limit N       unanswered resends in a row before the gauge gives the\n"
                          "                         download up and sends nothing more (default 3)\n"
                          "  --lose-ack K           the first answer to data frame K (1-based) is lost: the\n"
                          "                         gauge times out and sends frame K again\n"
                          "  --frame-noise N        N noise bytes before every frame sending but the first\n"
                          "                         of a download: any byte values, pieces of earlier frames,\n"
                          "                         and at times the beginning of the frame that follows\n"
                          "  --frame-noise-gap MS   quiet time between that noise and its frame (default 0:\n"
                          "                         the noise and the frame in one burst)\n"
                          "  --send-twice K         data frame K goes out twice back to back (first sending)\n"
                          "  --drop-byte K          byte 100 of data frame K is left out of its first sending\n"
                          "                         (199 bytes, then the gauge waits); with --signal, byte 15\n"
                          "                         of the K-th MDATA reply (27 bytes)\n"
                          "  --piece N              output in writes of at most N bytes; with --baud a piece\n"
                          "                         goes once the line has carried its bytes, without one\n"
                          "                         piece per millisecond\n"
                          "  --bad-header K         the first sending of data frame K carries block start\n"
                          "                         -2147483648 and block end 2147483647 (checksum correct)\n"
                          "                         (K counts data frames and MDATA replies from 1; each K\n"
                          "                         fault happens once per run)\n"
                          "  --reply-delay MS       every reply goes out MS after its request, or after the reply\n"
                          "                         before it when requests come faster (a slow link)\n"
                          "  --silent-after N       answer N command lines, then nothing (the line stays open)\n"
                          "  --echo                 give back every byte the host sends before answering\n"
                          "                         (a half-duplex adapter)\n"
                          "  --cooked               leave the terminal in cooked mode (echo, line editing)\n"
                          "  --log FILE             write every byte the host sends to FILE\n"
                          "  --quiet                do not log the host's bytes on stderr\n"
                          "what a gauge may choose:\n"
                          "  --frame-marks XXYYZZ   bytes 0, 5 and 10 of every frame, in hex (default A55A3C)\n"
                          "  --random-marks         those bytes drawn anew for every frame sending\n"
                          "  --seed N               the seed of everything drawn at random (noise, garbage,\n"
                          "                         marks); default: drawn, and printed on stderr at start\n");
}

std::optional<SimOptions> SimOptions::parse(const QStringList &args, QString *error)
{
    SimOptions o;
    const auto fail = [&](const QString &why) -> std::optional<SimOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        const auto value = [&](QString *out) {
            if (i + 1 >= args.size())
                return false;
            *out = args.at(++i);
            return true;
        };
        const auto number = [&](int *out, int min) {
            QString v;
            bool ok = false;
            if (!value(&v))
                return false;
            const int n = v.toInt(&ok);
            if (!ok || n < min)
                return false;
            *out = n;
            return true;
        };
        bool ok = true;
        if (a == QLatin1String("--signal")) {
            o.signalGauge = true;
        } else if (a == QLatin1String("--silent")) {
            o.silent = true;
        } else if (a == QLatin1String("--cooked")) {
            o.cooked = true;
        } else if (a == QLatin1String("--echo")) {
            o.echo = true;
        } else if (a == QLatin1String("--reply-delay")) {
            ok = number(&o.replyDelayMs, 0);
        } else if (a == QLatin1String("--silent-after")) {
            ok = number(&o.silentAfter, 1);
        } else if (a == QLatin1String("--quiet")) {
            o.quietLog = true;
        } else if (a == QLatin1String("--model")) {
            ok = value(&o.model);
        } else if (a == QLatin1String("--range")) {
            QString r;
            ok = value(&r);
            const qsizetype colon = r.lastIndexOf(u':');
            if (ok && colon < 0)
                return fail(QStringLiteral("--range needs LOW:HIGH"));
            if (ok) {
                o.rangeLow = r.left(colon);
                o.rangeHigh = r.mid(colon + 1);
            }
        } else if (a == QLatin1String("--pressure")) {
            ok = value(&o.pressure);
        } else if (a == QLatin1String("--unit")) {
            ok = value(&o.unit);
        } else if (a == QLatin1String("--signal-value")) {
            ok = value(&o.signalValue);
        } else if (a == QLatin1String("--signal-kind")) {
            ok = value(&o.signalKind);
        } else if (a == QLatin1String("--battery")) {
            ok = value(&o.battery);
        } else if (a == QLatin1String("--records")) {
            ok = value(&o.recordsFile);
        } else if (a == QLatin1String("--record-count")) {
            ok = number(&o.recordCount, 0);
        } else if (a == QLatin1String("--corrupt-every")) {
            ok = number(&o.corruptEvery, 2);
        } else if (a == QLatin1String("--baud")) {
            ok = number(&o.baud, 0);
        } else if (a == QLatin1String("--block-end")) {
            int end = 0;
            ok = number(&end, 0);
            o.blockEnd = end;
        } else if (a == QLatin1String("--stall-after")) {
            ok = number(&o.stallAfter, 1);
        } else if (a == QLatin1String("--hangup-after")) {
            ok = number(&o.hangupAfter, 1);
        } else if (a == QLatin1String("--garbage")) {
            ok = number(&o.garbage, 0);
        } else if (a == QLatin1String("--garbage-gap")) {
            ok = number(&o.garbageGapMs, 0);
        } else if (a == QLatin1String("--ack-timeout")) {
            ok = number(&o.ackTimeoutMs, 1);
        } else if (a == QLatin1String("--resend-limit")) {
            ok = number(&o.resendLimit, 0);
        } else if (a == QLatin1String("--lose-ack")) {
            ok = number(&o.loseAck, 1);
        } else if (a == QLatin1String("--frame-noise")) {
            ok = number(&o.frameNoise, 0);
        } else if (a == QLatin1String("--frame-noise-gap")) {
            ok = number(&o.frameNoiseGapMs, 0);
        } else if (a == QLatin1String("--send-twice")) {
            ok = number(&o.sendTwice, 1);
        } else if (a == QLatin1String("--drop-byte")) {
            ok = number(&o.dropByte, 1);
        } else if (a == QLatin1String("--piece")) {
            ok = number(&o.piece, 1);
        } else if (a == QLatin1String("--bad-header")) {
            ok = number(&o.badHeader, 1);
        } else if (a == QLatin1String("--log")) {
            ok = value(&o.logFile);
        } else if (a == QLatin1String("--random-marks")) {
            o.randomMarks = true;
        } else if (a == QLatin1String("--frame-marks")) {
            QString v;
            const QByteArray m = value(&v) ? QByteArray::fromHex(v.toLatin1()) : QByteArray();
            ok = v.size() == 6 && m.size() == 3 && m.toHex().compare(v.toLatin1(), Qt::CaseInsensitive) == 0;
            if (ok)
                o.frameMarks = {quint8(m.at(0)), quint8(m.at(1)), quint8(m.at(2))};
        } else if (a == QLatin1String("--seed")) {
            QString v;
            ok = value(&v);
            const quint64 seed = v.toULongLong(&ok);
            if (ok)
                o.seed = seed;
        } else {
            return fail(QStringLiteral("unknown option %1").arg(a));
        }
        if (!ok)
            return fail(QStringLiteral("option %1 needs a valid value").arg(a));
    }
    if (o.model.isEmpty())
        o.model = o.signalGauge ? QStringLiteral("KV5100") : QStringLiteral("KV3640");
    return o;
}

QByteArray encodeBlockRecord(const SimRecord &r)
{
    QByteArray b(14, '\0');
    const QDate d = r.time.date();
    const QTime t = r.time.time();
    b[0] = char(qBound(0, d.year() - 2000, 255));
    b[1] = char(d.month());
    b[2] = char(d.day());
    b[3] = char(t.hour());
    b[4] = char(t.minute());
    b[5] = char(t.second());
    b[6] = char(r.unit);
    b[7] = char(r.decimals);
    putLe(b, 8, quint32(r.value), 4);
    putLe(b, 12, quint32(r.tempTenths), 2);
    return b;
}

QByteArray encodeMdataRecord(const SimRecord &r)
{
    QByteArray b(kMdataRecordSize, '\0');
    const QDateTime epoch(QDate(2020, 1, 1), QTime(0, 0));
    putLe(b, 0, quint32(qint32(epoch.secsTo(r.time))), 4);
    putLe(b, 4, quint32(r.signal), 4);
    putLe(b, 8, quint32(r.value), 4);
    b[12] = char(r.unit);
    b[13] = char(r.decimals);
    b[14] = char(r.signalType);
    b[15] = char(r.signalDecimals);
    return b;
}

std::optional<QList<SimRecord>> loadRecords(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (!doc.isArray()) {
        if (error)
            *error = QStringLiteral("%1: not a JSON array (%2)").arg(path, pe.errorString());
        return std::nullopt;
    }
    QList<SimRecord> out;
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        SimRecord r;
        r.time =
            QDateTime::fromString(o.value(QLatin1String("time")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!r.time.isValid()) {
            if (error)
                *error = QStringLiteral("%1: a record without a valid time").arg(path);
            return std::nullopt;
        }
        r.value = qint32(o.value(QLatin1String("value")).toInteger());
        r.decimals = o.value(QLatin1String("decimals")).toInt(3);
        r.unit = o.value(QLatin1String("unit")).toInt(0);
        r.tempTenths = o.value(QLatin1String("temp_tenths")).toInt(250);
        r.signal = qint32(o.value(QLatin1String("signal")).toInteger());
        r.signalType = o.value(QLatin1String("signal_type")).toInt(3);
        r.signalDecimals = o.value(QLatin1String("signal_decimals")).toInt(3);
        out.append(r);
    }
    return out;
}

QList<SimRecord> generateRecords(int count, bool signalGauge)
{
    QList<SimRecord> out;
    const QDateTime first(QDate(2024, 5, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i) {
        SimRecord r;
        r.time = first.addSecs(60 * i);
        r.value = 101325 + 17 * i;
        r.decimals = 3;
        r.unit = signalGauge ? 1 : 0; // kPa in either table
        r.tempTenths = 250 + i % 10;
        r.signal = 4000 + 10 * i;
        r.signalType = 3;
        r.signalDecimals = 3;
        out.append(r);
    }
    return out;
}

// A pseudo-terminal and the notifier that tells when the host wrote to it.
struct GaugeSim::PtySide
{
    Pty pty;
    std::unique_ptr<QSocketNotifier> notifier;
};

GaugeSim::GaugeSim(SimOptions options, QObject *parent)
    : QObject(parent), m_opt(std::move(options)), m_line(m_opt.baud, m_opt.piece),
      m_seed(m_opt.seed ? *m_opt.seed : QRandomGenerator::system()->generate64()), m_rng(m_seed)
{
    connect(&m_line, &SimLine::wrote, this, &GaugeSim::wrote);
    connect(&m_line, &SimLine::finished, this, &GaugeSim::onSent);
    m_ackTimer.setSingleShot(true);
    m_ackTimer.setInterval(m_opt.ackTimeoutMs);
    m_ackTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_ackTimer, &QTimer::timeout, this, &GaugeSim::onAckTimeout);
}

GaugeSim::~GaugeSim() = default;

QString GaugeSim::devicePath() const
{
    return m_ptySide ? m_ptySide->pty.slavePath() : QString();
}

bool GaugeSim::start(QString *error)
{
    if (!prepare(error))
        return false;
    auto side = std::make_unique<PtySide>();
    if (!side->pty.open(m_opt.cooked, error))
        return false;
    side->notifier = std::make_unique<QSocketNotifier>(side->pty.masterFd(), QSocketNotifier::Read);
    Pty *pty = &side->pty;
    connect(side->notifier.get(), &QSocketNotifier::activated, this, [this, pty] {
        const QByteArray bytes = pty->readAvailable();
        if (!bytes.isEmpty())
            receive(bytes);
    });
    m_line.setWriter([pty](const char *data, qsizetype size) { return pty->write(data, size); });
    m_ptySide = std::move(side);
    return true;
}

bool GaugeSim::start(LoopbackTransport &line, QString *error)
{
    if (!prepare(error))
        return false;
    m_loop = &line;
    connect(&line, &LoopbackTransport::hostWrote, this, &GaugeSim::receive);
    connect(&line, &QObject::destroyed, this, [this] {
        m_loop = nullptr;
        m_line.stop();
    });
    m_line.setWriter([this](const char *data, qsizetype size) -> qsizetype {
        if (!m_loop)
            return -1;
        m_loop->deliver(QByteArray(data, size));
        return size;
    });
    return true;
}

bool GaugeSim::prepare(QString *error)
{
    if (!m_opt.recordsFile.isEmpty()) {
        auto loaded = loadRecords(m_opt.recordsFile, error);
        if (!loaded)
            return false;
        m_records = *loaded;
    } else {
        m_records = generateRecords(m_opt.recordCount, m_opt.signalGauge);
    }
    for (const SimRecord &r : std::as_const(m_records))
        m_blockData += encodeBlockRecord(r);
    if (!m_opt.blockData.isEmpty())
        m_blockData = m_opt.blockData;
    if (!m_opt.logFile.isEmpty()) {
        m_log.setFileName(m_opt.logFile);
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            if (error)
                *error = QStringLiteral("cannot write %1: %2").arg(m_opt.logFile, m_log.errorString());
            return false;
        }
    }
    return true;
}

void GaugeSim::log(const QByteArray &bytes)
{
    m_received += bytes;
    if (m_log.isOpen())
        m_log.write(bytes);
    if (!m_opt.quietLog) {
        const QByteArray line = "yltx-sim: host sent " + escaped(bytes).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }
}

void GaugeSim::receive(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    log(bytes);
    if (m_opt.echo)
        m_line.queue({bytes, 0, false});
    m_input += bytes;
    // Lines end with LF (then CR); a CR left at the front belongs to the line before.
    qsizetype nl;
    while ((nl = m_input.indexOf('\n')) >= 0) {
        QByteArray line = m_input.left(nl);
        m_input.remove(0, nl + 1);
        handleLine(line.trimmed());
    }
    if (m_input.size() > 4096)
        m_input.clear();
}

void GaugeSim::handleLine(const QByteArray &line)
{
    if (line.isEmpty() || m_opt.silent)
        return;
    if (line == "1:F:MDATA:OK:" || line == "1:E:0:0:") {
        answered(line == "1:F:MDATA:OK:");
        return;
    }
    // Any other line ends a running block download: the gauge answers commands again.
    endDownload();
    const QList<QByteArray> f = line.split(':');
    if (f.size() < 3 || f.at(0) != "1")
        return;
    if (m_opt.silentAfter > 0 && ++m_linesAnswered > m_opt.silentAfter)
        return;                           // gone quiet, the line kept
    m_replyDelayDue = m_opt.replyDelayMs; // before the first reply to this line
    const QByteArray &name = f.at(2);
    if (f.at(1) == "W") {
        reply("1:F:" + name + ":OK:");
        return;
    }
    if (f.at(1) != "R")
        return;
    if (name == "OTYPE")
        reply("1:F:OTYPE:" + m_opt.model.toLatin1() + ":0:");
    else if (name == "ORAN")
        reply("1:F:ORAN:" + m_opt.rangeLow.toLatin1() + ':' + m_opt.rangeHigh.toLatin1() + ':');
    else if (name == "MRMD")
        reply("1:F:MRMD:" + m_opt.pressure.toLatin1() + ':' + m_opt.unit.toLatin1() + ':');
    else if (name == "MRMDD")
        reply("1:F:MRMDD:" + m_opt.signalValue.toLatin1() + ':' + m_opt.signalKind.toLatin1() + ':');
    else if (name == "BATER")
        reply("1:F:BATER:" + m_opt.battery.toLatin1() + ':');
    else if (name == "MDATA") {
        if (m_opt.signalGauge)
            sendMdata();
        else
            startDownload();
    }
}

void GaugeSim::reply(const QByteArray &text)
{
    const int delay = std::exchange(m_replyDelayDue, 0);
    if (m_opt.garbage > 0) {
        const QByteArray junk = noise(m_opt.garbage, {});
        // The reply first, so that the host's identify wait is not spent on
        // noise; the garbage follows after a gap and precedes the next reply.
        m_line.queue({text, delay, true});
        m_line.queue({junk, m_opt.garbageGapMs, false});
        return;
    }
    m_line.queue({text, delay, true});
}

void GaugeSim::sendMdata()
{
    QList<QByteArray> replies;
    for (const SimRecord &r : std::as_const(m_records))
        replies << makeMdataReply(encodeMdataRecord(r));
    replies << makeMdataReply(mdataEndMarker());
    for (qsizetype i = 0; i < replies.size(); ++i) {
        QByteArray text = replies.at(i);
        if (i + 1 == m_opt.dropByte && !m_mdataByteDropped) {
            m_mdataByteDropped = true;
            text.remove(15, 1); // inside the record
        }
        reply(text);
    }
}

void GaugeSim::startDownload()
{
    endDownload();
    m_frameIndex = 0;
    m_downloadSendings = 0;
    sendFrame();
}

qint64 GaugeSim::endAddress() const
{
    return m_opt.blockEnd >= 0 ? m_opt.blockEnd : m_blockData.size();
}

void GaugeSim::endDownload()
{
    m_frameIndex = -1;
    m_wait = Wait::None;
    m_unanswered = 0;
    m_ackTimer.stop();
}

void GaugeSim::sendFrame()
{
    const int k = m_frameIndex + 1; // the frame's place in the data, 1-based
    const bool firstSending = !m_framesEverSent.contains(k);
    m_framesEverSent.insert(k);
    if (m_opt.stallAfter > 0 && m_framesSent >= m_opt.stallAfter) {
        endDownload(); // stopped: silent from now on, the line kept
        return;
    }
    const qint64 start = qint64(m_frameIndex) * kFramePayload;
    const bool badHeader = firstSending && k == m_opt.badHeader;
    const FrameMarks marks =
        m_opt.randomMarks ? FrameMarks{quint8(draw(256)), quint8(draw(256)), quint8(draw(256))} : m_opt.frameMarks;
    QByteArray frame = makeFrame(badHeader ? std::numeric_limits<qint32>::min() : qint32(start),
                                 badHeader ? std::numeric_limits<qint32>::max() : qint32(endAddress()),
                                 m_blockData.mid(start, kFramePayload), marks);
    const QByteArray intact = frame;
    ++m_framesSent;
    if (m_opt.corruptEvery > 0 && m_framesSent % m_opt.corruptEvery == 0)
        frame[kFrameSize - 1] = char(frame[kFrameSize - 1] ^ 0x5A);
    if (firstSending && k == m_opt.dropByte)
        frame.remove(100, 1);
    const bool twice = firstSending && k == m_opt.sendTwice;

    m_wait = Wait::Sending;
    m_ackTimer.stop();
    const int sending = ++m_sending;
    int gap = 0;
    if (m_opt.frameNoise > 0 && m_downloadSendings > 0) {
        m_line.queue({noise(m_opt.frameNoise, intact), 0, false, 0});
        gap = m_opt.frameNoiseGapMs;
    }
    ++m_downloadSendings;
    m_line.queue({frame, gap, true, twice ? 0 : sending});
    if (twice)
        m_line.queue({frame, 0, false, sending});
    m_earlier.append({m_frameIndex, frame});
    if (m_earlier.size() > 8)
        m_earlier.removeFirst();
}

void GaugeSim::answered(bool ack)
{
    // The gauge listens only once its frame is out: an answer that comes
    // earlier (to noise, or to the first of a doubled frame) is not seen,
    // and neither is one without a download.
    if (m_wait != Wait::Answer)
        return;
    if (m_frameIndex + 1 == m_opt.loseAck && !m_ackLost) {
        m_ackLost = true; // lost on the line: the gauge keeps waiting
        return;
    }
    m_ackTimer.stop();
    m_unanswered = 0;
    if (!ack) {
        sendFrame(); // refused: the same frame again
    } else if (endAddress() - qint64(m_frameIndex) * kFramePayload <= kFramePayload - 1) {
        endDownload(); // the host took the last frame
    } else {
        ++m_frameIndex;
        sendFrame();
    }
}

void GaugeSim::onSent(bool counts, int sending)
{
    if (sending != 0 && sending == m_sending && m_wait == Wait::Sending) {
        m_wait = Wait::Answer;
        m_ackTimer.start();
    }
    if (counts && m_opt.hangupAfter > 0 && ++m_unitsSent >= m_opt.hangupAfter && !m_hangingUp) {
        m_line.stop();
        endDownload();
        m_hangingUp = true;
        // Give the host a moment to read the last bytes before the line drops.
        QTimer::singleShot(300, this, &GaugeSim::hangUp);
    }
}

void GaugeSim::onAckTimeout()
{
    if (m_wait != Wait::Answer)
        return;
    if (m_unanswered >= m_opt.resendLimit) {
        endDownload(); // the host is gone: the gauge gives up
        return;
    }
    ++m_unanswered;
    sendFrame();
}

QByteArray GaugeSim::noise(int count, const QByteArray &next)
{
    // At times the noise ends with the beginning of the frame that follows
    // it (as the gauge made it, before the line damaged it): a frame cut
    // short and sent again at once.
    int tail = 0;
    if (!next.isEmpty() && count > 0 && draw(2) == 0)
        tail = 1 + int(draw(quint64(std::min(count, kFrameSize - 1))));
    const int body = count - tail;
    QByteArray out;
    while (out.size() < body) {
        const int left = body - int(out.size());
        if (!m_earlier.isEmpty() && draw(2) == 0) {
            // A piece of an earlier frame. One the host has acknowledged may
            // be repeated from its beginning, header and all; of any other
            // (the frame still being sent) only payload bytes come back,
            // since its header followed by anything but the frame would be
            // a frame cut short that no receiver could tell from noise.
            const Sending &f = m_earlier.at(qsizetype(draw(quint64(m_earlier.size()))));
            const bool acked = f.index < m_frameIndex;
            int from = kFramePayloadAt + int(draw(kFramePayload));
            if (acked && draw(2) == 0)
                from = 0;
            const int most = std::min(left, std::min(int(f.bytes.size()) - from, kFrameSize - 1));
            if (most > 0)
                out += f.bytes.mid(from, 1 + int(draw(quint64(most))));
        } else {
            const int run = 1 + int(draw(quint64(std::min(left, 32))));
            for (int i = 0; i < run; ++i)
                out += char(draw(256));
        }
    }
    return out + next.left(tail);
}

void GaugeSim::hangUp()
{
    m_line.stop();
    if (m_ptySide) {
        m_ptySide->notifier.reset();
        m_ptySide->pty.close();
    }
    if (m_loop)
        m_loop->hangUp(QStringLiteral("the gauge hung up"));
    Q_EMIT hungUp();
}

} // namespace yltx::sim
