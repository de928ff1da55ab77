// The serial link against the simulated gauge on a real pseudo-terminal:
// replies, both download modes with faults, pacing at 9600 baud, hang-up.
#include "../e2e/simprocess.h"
#include "archive/BlockAssembler.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "sim/GaugeSim.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;
using namespace yltx::protocol;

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
        QVERIFY2(link.OpenPort(0, dev, &error), qPrintable(error));
        QVERIFY(link.IsPortOpen());
        QSignalSpy titles(&link, &DeviceLink::rangeTitleChanged);
        QVERIFY(link.SendCommand(kIdentify));
        QTRY_COMPARE(link.state().model_code, QStringLiteral("KV3640"));
        QVERIFY(link.SendCommand(kReadRange));
        QTRY_COMPARE(titles.size(), 1);
        QCOMPARE(titles.at(0).at(0).toString(), QStringLiteral("KV36 数据下载软件   量程：-100～50"));
        QCOMPARE(link.state().range_low, 100.0);
        QCOMPARE(link.state().value_format, QStringLiteral("0.00"));
        QVERIFY(link.SendCommand(kReadPressure));
        QTRY_COMPARE(link.state().cur_value, QStringLiteral("101.325"));
        QVERIFY(link.SendCommand(kReadBattery));
        QTRY_COMPARE(link.state().battery, QStringLiteral("FULL"));
        QTRY_COMPARE(readFile(log), kIdentify + kReadRange + kReadPressure + kReadBattery);
    }

    void blockDownloadWithRefusalsAtWireSpeed()
    {
        test::SimProcess sim;
        const QString log = m_dir.filePath(QStringLiteral("block.log"));
        const QString dev = sim.start({"--record-count", "30", "--corrupt-every", "3", "--baud", "9600", "--log", log});
        QVERIFY(!dev.isEmpty());
        DeviceLink link;
        BlockAssembler assembler;
        link.receiver().setFrameSink([&](qint64 start, qint64 end, QByteArrayView payload) {
            return assembler.offer(start, end, payload) == BlockAssembler::Verdict::Stored ? FrameVerdict::Stored
                                                                                           : FrameVerdict::Refused;
        });
        QSignalSpy answers(&link, &DeviceLink::frameAnswered);
        QVERIFY(link.OpenPort(0, dev));
        QVERIFY(link.SendCommand(kDownload));
        // 30 records are 420 bytes: three frames, the last one ends the data.
        QTRY_VERIFY_WITH_TIMEOUT(assembler.complete(), 20000);
        QCOMPARE(assembler.dl_len(), 3 * 188);
        QByteArray expected;
        for (const sim::SimRecord &r : sim::generateRecords(30, false))
            expected += sim::encodeBlockRecord(r);
        QCOMPARE(assembler.dl_buf().first(420).toByteArray(), expected);
        QCOMPARE(assembler.block_start(), 376);
        QCOMPARE(assembler.block_end(), 420);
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
        link.state().signal_model = true;
        QList<QByteArray> records;
        connect(&link, &DeviceLink::mdataReceived, this, [&](const QByteArray &r) { records << r; });
        QVERIFY(link.OpenPort(0, dev));
        QVERIFY(link.SendCommand(kDownload));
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
        QVERIFY(link.OpenPort(0, dev));
        QVERIFY(link.SendCommand(kIdentify));
        QTRY_COMPARE(link.state().model_code, QStringLiteral("KV3640"));
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
        QVERIFY(!link.IsPortOpen());
        QVERIFY(!link.SendCommand(kIdentify));
        QTest::qWait(200);
        QCOMPARE(lost.size(), 1); // told once
        QTRY_COMPARE_WITH_TIMEOUT(sim.process().state(), QProcess::NotRunning, 5000);
        QCOMPARE(sim.process().exitCode(), 0);
    }

    void portThatDoesNotExist()
    {
        DeviceLink link;
        QString error;
        QVERIFY(!link.OpenPort(0, m_dir.filePath(QStringLiteral("no-such-tty")), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!link.IsPortOpen());
        QVERIFY(!link.SendCommand(kIdentify));
    }

    void optionErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown") << QStringList{"--bogus"};
        QTest::newRow("missing value") << QStringList{"--model"};
        QTest::newRow("bad number") << QStringList{"--baud", "fast"};
        QTest::newRow("corrupt every frame") << QStringList{"--corrupt-every", "1"};
        QTest::newRow("range without colon") << QStringList{"--range", "100"};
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
