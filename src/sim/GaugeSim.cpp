#include "sim/GaugeSim.h"

#include "device/Protocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <cmath>
#include <cstdio>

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
            s += QChar(u);
        else
            s += QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0'));
    }
    return s;
}

} // namespace

QString SimOptions::usage()
{
    return QStringLiteral(
        "usage: yltx-sim [options]\n"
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
        "  --garbage N            N garbage bytes between replies (after each one)\n"
        "  --garbage-gap MS       quiet time between a reply and its garbage (default 0)\n"
        "  --cooked               leave the terminal in cooked mode (echo, line editing)\n"
        "  --log FILE             write every byte the host sends to FILE\n"
        "  --quiet                do not log the host's bytes on stderr\n");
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
        } else if (a == QLatin1String("--hangup-after")) {
            ok = number(&o.hangupAfter, 1);
        } else if (a == QLatin1String("--garbage")) {
            ok = number(&o.garbage, 0);
        } else if (a == QLatin1String("--garbage-gap")) {
            ok = number(&o.garbageGapMs, 0);
        } else if (a == QLatin1String("--log")) {
            ok = value(&o.logFile);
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
        r.time = QDateTime::fromString(o.value(QLatin1String("time")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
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

GaugeSim::GaugeSim(SimOptions options, QObject *parent) : QObject(parent), m_opt(std::move(options))
{
    m_pump.setInterval(1);
    m_pump.setTimerType(Qt::PreciseTimer);
    connect(&m_pump, &QTimer::timeout, this, &GaugeSim::pump);
    m_clock.start();
}

GaugeSim::~GaugeSim() = default;

bool GaugeSim::start(QString *error)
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
    if (!m_opt.logFile.isEmpty()) {
        m_log.setFileName(m_opt.logFile);
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            if (error)
                *error = QStringLiteral("cannot write %1: %2").arg(m_opt.logFile, m_log.errorString());
            return false;
        }
    }
    if (!m_pty.open(m_opt.cooked, error))
        return false;
    m_notifier = std::make_unique<QSocketNotifier>(m_pty.masterFd(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &GaugeSim::onReadable);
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

void GaugeSim::onReadable()
{
    const QByteArray bytes = m_pty.readAvailable();
    if (bytes.isEmpty())
        return;
    log(bytes);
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
    if (line == "1:F:MDATA:OK:") {
        // The host took the frame: the next one, unless that was the last.
        if (m_frameIndex >= 0) {
            const qint64 start = qint64(m_frameIndex) * kFramePayload;
            if (m_blockData.size() - start <= kFramePayload - 1)
                m_frameIndex = -1;
            else {
                ++m_frameIndex;
                sendFrame();
            }
        }
        return;
    }
    if (line == "1:E:0:0:") {
        if (m_frameIndex >= 0)
            sendFrame(); // refused: the same frame again
        return;
    }
    const QList<QByteArray> f = line.split(':');
    if (f.size() < 3 || f.at(0) != "1")
        return;
    const QByteArray name = f.at(2);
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
        if (m_opt.signalGauge) {
            for (const SimRecord &r : std::as_const(m_records))
                reply(makeMdataReply(encodeMdataRecord(r)));
            reply(makeMdataReply(mdataEndMarker()));
        } else {
            m_frameIndex = 0;
            sendFrame();
        }
    }
}

void GaugeSim::reply(const QByteArray &text)
{
    if (m_opt.garbage > 0) {
        QByteArray junk;
        for (int i = 0; i < m_opt.garbage; ++i) {
            m_noise = m_noise * 1103515245u + 12345u;
            junk.append(char((m_noise >> 16) & 0xFF));
        }
        // The reply first, so that the host's identify wait is not spent on
        // noise; the garbage follows after a gap and precedes the next reply.
        queue({text, 0, true});
        queue({junk, m_opt.garbageGapMs, false});
        return;
    }
    queue({text, 0, true});
}

void GaugeSim::sendFrame()
{
    const qint64 start = qint64(m_frameIndex) * kFramePayload;
    QByteArray frame = makeFrame(qint32(start), qint32(m_blockData.size()), m_blockData.mid(start, kFramePayload));
    ++m_framesSent;
    if (m_opt.corruptEvery > 0 && m_framesSent % m_opt.corruptEvery == 0)
        frame[kFrameSize - 1] = char(frame[kFrameSize - 1] ^ 0x5A);
    queue({frame, 0, true});
}

void GaugeSim::queue(Out out)
{
    if (m_hangingUp)
        return;
    m_out.append(std::move(out));
    if (!m_pump.isActive()) {
        m_lastPumpMs = m_clock.elapsed();
        m_credit = 0;
        m_pump.start();
    }
    pump();
}

void GaugeSim::pump()
{
    while (!m_out.isEmpty()) {
        Out &o = m_out.first();
        const qint64 now = m_clock.elapsed();
        if (o.delayMs > 0) {
            if (!m_delayDone) {
                m_delayDone = true;
                m_lastPumpMs = now + o.delayMs; // start counting after the gap
                return;
            }
            if (now < m_lastPumpMs)
                return;
        }
        qsizetype n = o.bytes.size() - m_outPos;
        if (m_opt.baud > 0) {
            if (now > m_lastPumpMs)
                m_credit = std::min(m_credit + double(now - m_lastPumpMs) * m_opt.baud / 10000.0, 64.0);
            m_lastPumpMs = std::max(m_lastPumpMs, now);
            n = std::min<qsizetype>(n, qsizetype(m_credit));
            if (n <= 0)
                return;
        }
        const qsizetype w = m_pty.write(o.bytes.constData() + m_outPos, n);
        if (w < 0) {
            m_out.clear();
            break;
        }
        m_credit -= double(w);
        m_outPos += w;
        if (m_outPos < o.bytes.size())
            return; // the pseudo-terminal is full or the pace holds back
        const bool counts = o.counts;
        m_out.removeFirst();
        m_outPos = 0;
        m_delayDone = false;
        if (counts && m_opt.hangupAfter > 0 && ++m_unitsSent >= m_opt.hangupAfter) {
            m_out.clear();
            m_pump.stop();
            m_hangingUp = true;
            // Give the host a moment to read the last bytes before the line drops.
            QTimer::singleShot(300, this, &GaugeSim::hangUp);
            return;
        }
    }
    m_pump.stop();
}

void GaugeSim::hangUp()
{
    m_notifier.reset();
    m_pty.close();
    Q_EMIT hungUp();
}

} // namespace yltx::sim
