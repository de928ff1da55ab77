// The window program's trace log: with --trace every byte to and from the
// gauge lands in the user's state folder, and the file is rotated.
#include "app/TraceLog.h"
#include "device/DeviceLink.h"
#include "device/LoopbackTransport.h"
#include "device/Protocol.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

class TstTraceLog : public QObject
{
    Q_OBJECT
    QTemporaryDir m_state;

    static QString read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
        QCOMPARE(TraceLog::folder(), m_state.filePath(QStringLiteral("yltx")));
        QVERIFY(TraceLog::start());
    }

    void bothDirectionsInHexWithTimes()
    {
        auto *t = new LoopbackTransport;
        DeviceLink link(nullptr, t);
        connect(t, &LoopbackTransport::hostWrote, t, [t](const QByteArray &) { t->deliver("1:F:OTYPE:KV3640:0:"); });
        QVERIFY(link.openPort(QStringLiteral("/dev/ttyUSB0")));
        QVERIFY(link.sendCommand(protocol::kIdentify));
        QTRY_COMPARE(link.state().modelCode, QStringLiteral("KV3640"));
        const QString log = read(TraceLog::filePath());
        QVERIFY2(log.contains(QStringLiteral("port /dev/ttyUSB0 opened")), qPrintable(log));
        const QRegularExpression out(QStringLiteral(
            R"(\d+\.\d{3} ms >  15 \| 31 3a 52 3a 4f 54 59 50 45 3a 30 3a 30 0a 0d \| 1:R:OTYPE:0:0\.\.)"));
        const QRegularExpression in(
            QStringLiteral(R"(\d+\.\d{3} ms <  19 \| 31 3a 46 3a 4f .* \| 1:F:OTYPE:KV3640:0:)"));
        QVERIFY2(out.match(log).hasMatch(), qPrintable(log));
        QVERIFY2(in.match(log).hasMatch(), qPrintable(log));
    }

    void rotatedWhenLarge()
    {
        const QString path = TraceLog::filePath();
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
            QVERIFY(f.resize(TraceLog::kRotateBytes));
        }
        auto *t = new LoopbackTransport;
        DeviceLink link(nullptr, t);
        QVERIFY(link.openPort(QStringLiteral("/dev/ttyUSB1")));
        QVERIFY(QFileInfo::exists(path + QStringLiteral(".1")));
        QCOMPARE(QFileInfo(path + QStringLiteral(".1")).size(), TraceLog::kRotateBytes);
        QVERIFY(read(path).contains(QStringLiteral("port /dev/ttyUSB1 opened")));
        QVERIFY(QFileInfo(path).size() < 1000);
    }
};

QTEST_GUILESS_MAIN(TstTraceLog)
#include "tst_tracelog.moc"
