// The simulated gauge's behaviour: it answers the host's command lines as a
// gauge of either kind would, runs a block download frame by frame waiting
// for the host's answers, sends a text download's records, and makes the
// faults its options ask for; its live reading follows its pressure
// programme (see GaugeSim.h).
#include "sim/GaugeSim.h"

#include "device/LoopbackTransport.h"
#include "device/Protocol.h"
#include "sim/ControlPipe.h"
#include "sim/Pty.h"

#include <QRandomGenerator>
#include <QSocketNotifier>

#include <cstdio>
#include <utility>

namespace yltx::sim {

using namespace yltx::protocol;

namespace {

// The signal channel's display: mA (or V) to three decimals.
constexpr int kSignalDecimals = 3;
// The noise's stream of the seed is the seed's own, told apart by this.
constexpr quint64 kNoiseStream = 0x6E6F6973652D7071ULL;

// A line on stderr, named for the gauge when the simulator runs several.
void say(const QString &name, const QString &text)
{
    const QByteArray line =
        (name.isEmpty() ? QByteArray("yltx-sim: ") : "yltx-sim " + name.toUtf8() + ": ") + text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

// Makes raw host bytes readable on one log line: printable ASCII stays, a line feed becomes \x0a.
// The backslash is escaped too, so that a sent backslash can't be mistaken for an escape.
QString escaped(const QByteArray &bytes)
{
    QString s;
    for (char c : bytes) {
        // Plain char may be signed; without this cast bytes from 0x80 up would be negative and
        // print as long hex numbers.
        const auto u = quint8(c);
        if (u >= 0x20 && u < 0x7F && u != '\\')
            s += QLatin1Char(char(u));
        else
            s += QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0'));
    }
    return s;
}

} // namespace

// A pseudo-terminal and the notifier that tells when the host wrote to it.
struct GaugeSim::PtySide
{
    Pty pty;
    // Declared after pty so that it is destroyed first, while the descriptor it watches is still
    // open.
    std::unique_ptr<QSocketNotifier> notifier;
};

GaugeSim::GaugeSim(SimOptions options, QObject *parent)
    : QObject(parent), m_opt(std::move(options)), m_line(m_opt.baud, m_opt.piece),
      m_seed(m_opt.seed ? *m_opt.seed : QRandomGenerator::system()->generate64()), m_rng(m_seed),
      m_noiseRng(m_seed ^ kNoiseStream)
{
    m_clock.start();
    connect(&m_line, &SimLine::wrote, this, &GaugeSim::wrote);
    connect(&m_line, &SimLine::finished, this, &GaugeSim::onSent);
    m_ackTimer.setSingleShot(true);
    m_ackTimer.setInterval(m_opt.ackTimeoutMs);
    m_ackTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_ackTimer, &QTimer::timeout, this, &GaugeSim::onAckTimeout);
}

// Defined here because the unique_ptr needs the full PtySide type to delete it, and the header
// only declares that type.
GaugeSim::~GaugeSim() = default;

QString GaugeSim::devicePath() const
{
    return m_ptySide ? m_ptySide->pty.slavePath() : QString();
}

// Prepares the data first, so a bad records or log file fails before a terminal is opened. The
// side becomes a member only at the very end; after a failure devicePath() stays empty.
bool GaugeSim::start(QString *error)
{
    if (!prepare(error))
        return false;
    auto side = std::make_unique<PtySide>();
    if (!side->pty.open(m_opt.cooked, error))
        return false;
    side->notifier = std::make_unique<QSocketNotifier>(side->pty.masterFd(), QSocketNotifier::Read);
    // This pointer goes into the heap object, so it stays valid when side is moved into m_ptySide
    // below. Both lambdas depend on that object living on, which is why hangUp() closes the
    // terminal but keeps the side.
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
    attach(line);
    return true;
}

bool GaugeSim::startDetached(QString *error)
{
    if (!prepare(error))
        return false;
    useLoopWriter();
    return true;
}

void GaugeSim::useLoopWriter()
{
    m_line.setWriter([this](const char *data, qsizetype size) -> qsizetype {
        if (!m_loop)
            return -1;
        m_loop->deliver(QByteArray(data, size));
        return size;
    });
}

void GaugeSim::attach(LoopbackTransport &line)
{
    detach();
    m_loop = &line;
    m_loopLinks = {connect(&line, &LoopbackTransport::hostWrote, this, &GaugeSim::receive),
                   connect(&line, &QObject::destroyed, this, [this] {
                       m_loop = nullptr;
                       m_line.stop();
                   })};
    useLoopWriter();
}

void GaugeSim::detach()
{
    for (const QMetaObject::Connection &c : std::as_const(m_loopLinks))
        disconnect(c);
    m_loopLinks.clear();
    m_loop = nullptr;
    m_input.clear();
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
    m_blockData += blockLayout(m_records);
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
    return startProgramme(error);
}

bool GaugeSim::startProgramme(QString *error)
{
    QString text = m_opt.programme;
    QString where = QStringLiteral("--programme: ");
    if (!m_opt.programmeFile.isEmpty()) {
        QFile file(m_opt.programmeFile);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read %1: %2").arg(m_opt.programmeFile, file.errorString());
            return false;
        }
        text = QString::fromUtf8(file.readAll());
        where = m_opt.programmeFile + QStringLiteral(": ");
    }
    m_programme = PressureProgramme();
    if (!text.isEmpty()) {
        QString why;
        ProgrammeState from;
        from.value = m_opt.pressureValue();
        const auto commands = PressureProgramme::parse(text, &why, !m_opt.programmeFile.isEmpty());
        const auto programme =
            commands ? PressureProgramme::begin(*commands, from, m_opt.programmeGauge(), &why) : std::nullopt;
        if (!programme) {
            if (error)
                *error = where + why;
            return false;
        }
        m_programme = *programme;
    }
    m_programmeStart = nowMs();
    if (!m_opt.controlPath.isEmpty()) {
        m_control = std::make_unique<ControlPipe>();
        if (!m_control->open(m_opt.controlPath, error))
            return false;
        connect(m_control.get(), &ControlPipe::lineReceived, this, &GaugeSim::onControlLine);
        connect(m_control.get(), &ControlPipe::lineTooLong, this, [name = m_opt.name] {
            say(name,
                QStringLiteral("control: a line longer than 64 KiB was dropped; the programme goes on unchanged"));
        });
    }
    return true;
}

void GaugeSim::setPressure(const QString &pressure)
{
    m_opt.pressure = pressure;
    m_programme = PressureProgramme();
    m_programmeStart = nowMs();
    Q_EMIT programmeChanged(QString());
}

bool GaugeSim::setProgramme(const QString &text, QString *error)
{
    const auto commands = PressureProgramme::parse(text, error);
    if (!commands)
        return false;
    const qint64 now = nowMs();
    ProgrammeState from = m_programme.stateAt(now - m_programmeStart);
    if (!from.value)
        from.value = m_opt.pressureValue();
    const auto programme = PressureProgramme::begin(*commands, from, m_opt.programmeGauge(), error);
    if (!programme)
        return false;
    m_programme = *programme;
    m_programmeStart = now;
    Q_EMIT programmeChanged(text);
    return true;
}

void GaugeSim::onControlLine(const QByteArray &line)
{
    const QString text = QString::fromUtf8(line).trimmed();
    const auto commands = PressureProgramme::parse(text, nullptr);
    if (commands && commands->isEmpty())
        return; // a blank line or a comment
    QString why;
    if (setProgramme(text, &why)) {
        say(m_opt.name, QStringLiteral("programme now: %1").arg(text));
        return;
    }
    say(m_opt.name, QStringLiteral("control: line refused, the programme goes on unchanged: %1 (yltx-sim --help lists "
                                   "the commands)")
                        .arg(why));
    Q_EMIT controlRefused(text, why);
}

double GaugeSim::drawNoise(double amplitude)
{
    if (amplitude <= 0)
        return 0;
    const double unit = double(m_noiseRng() >> 11) * 0x1.0p-53; // [0, 1)
    return amplitude * (2 * unit - 1);
}

QByteArray GaugeSim::pressureReading()
{
    const ProgrammeState s = m_programme.stateAt(programmeMs());
    if (!s.value)
        return m_opt.pressure.toLatin1();
    return displayText(*s.value + drawNoise(s.noise), m_opt.decimals);
}

QByteArray GaugeSim::signalReading()
{
    const ProgrammeState s = m_programme.stateAt(programmeMs());
    if (s.signal == ProgrammeState::Signal::Fixed)
        return displayText(s.signalValue, kSignalDecimals);
    if (s.signal == ProgrammeState::Signal::Follows && s.value) {
        const double p = *s.value + drawNoise(s.noise);
        return displayText(4 + 16 * (p - s.signalLow) / (s.signalHigh - s.signalLow), kSignalDecimals);
    }
    return m_opt.signalValue.toLatin1();
}

void GaugeSim::log(const QByteArray &bytes)
{
    m_received += bytes;
    if (m_log.isOpen())
        m_log.write(bytes);
    if (!m_opt.quietLog) {
        say(m_opt.name, QStringLiteral("host sent ") + escaped(bytes));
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
        reply("1:F:MRMD:" + pressureReading() + ':' + m_opt.unit.toLatin1() + ':');
    else if (name == "MRMDD")
        reply("1:F:MRMDD:" + signalReading() + ':' + m_opt.signalKind.toLatin1() + ':');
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
    const QList<QByteArray> replies = mdataReplies(m_records);
    for (qsizetype i = 0; i < replies.size(); ++i) {
        QByteArray text = replies.at(i);
        if (i + 1 == m_opt.dropByte && !m_mdataByteDropped) {
            m_mdataByteDropped = true;
            text.remove(15, 1); // inside the record
        }
        reply(text);
    }
}

// Starts again from the first frame. m_framesSent and m_framesEverSent are deliberately left out
// of the reset: stall and checksum faults count over the whole run, and first-sending faults must
// not return in a second download.
void GaugeSim::startDownload()
{
    endDownload();
    m_frameIndex = 0;
    m_downloadSendings = 0;
    sendFrame();
}

// Affects the address in the frame header and the test for the last frame in answered(). The
// payload is still cut from the real data.
qint64 GaugeSim::endAddress() const
{
    return m_opt.blockEnd >= 0 ? m_opt.blockEnd : m_blockData.size();
}

// Safe to call with no download running. It doesn't take back a frame already queued; when that
// one finishes, onSent() sees Wait::None and starts no timer.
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
    const bool badHeader = firstSending && k == m_opt.badHeader;
    const FrameMarks marks =
        m_opt.randomMarks ? FrameMarks{quint8(draw(256)), quint8(draw(256)), quint8(draw(256))} : m_opt.frameMarks;
    QByteArray frame = blockFrame(m_blockData, m_frameIndex, endAddress(), marks, badHeader);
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
    // Whichever answer comes first for this frame is swallowed, a refusal too. The timer keeps
    // running, so onAckTimeout() sends the frame again.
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
        // Bytes already on the line came while the gauge was still sending
        // (a loaded machine may hand them over only now): not heard as an
        // answer, as if they had been read on time.
        if (m_ptySide) {
            const QByteArray early = m_ptySide->pty.readAvailable();
            if (!early.isEmpty())
                receive(early);
        }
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

// With a limit of 3 a frame goes out four times, and the fourth timeout in a row ends the
// download. A limit of 0 gives up at the first timeout. An answer that is seen resets the count.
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

// The notifier goes before the descriptor it watches is closed. The signal comes last, when the
// line is already down for whoever reacts to it.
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
