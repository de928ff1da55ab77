// The receive path tells which replies changed the device state, so that a
// reader can go on the moment its answer is in: a pressure reply without its
// unit is no reading, and a reply the rules cannot read tells nothing.
#include "device/ReceiveHandler.h"

#include <QSignalSpy>
#include <QTest>

using namespace yltx;

class TstReplied : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replied_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("a reading") << QByteArray("1:F:MRMD:101.325:kPa:") << QStringList{"MRMD"};
        QTest::newRow("a reading without its unit") << QByteArray("1:F:MRMD:101.325: :") << QStringList{};
        QTest::newRow("reading and signal in one chunk")
            << QByteArray("1:F:MRMD:1.5:kPa:1:F:MRMDD:4.012:3:") << QStringList{"MRMD", "MRMDD"};
        QTest::newRow("identify, range, battery")
            << QByteArray("1:F:OTYPE:KV3640:1:F:ORAN:0:1600:1:F:BATER:3.7V:") << QStringList{"OTYPE", "ORAN", "BATER"};
        QTest::newRow("a range that does not convert") << QByteArray("1:F:ORAN:0:x.y.z:") << QStringList{};
        QTest::newRow("a reply of another name") << QByteArray("1:F:WZERO:OK:") << QStringList{};
        QTest::newRow("a reply cut short") << QByteArray("1:F:MRMD:101.3") << QStringList{};
    }
    void replied()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(QStringList, names);
        ReceiveHandler rx;
        QSignalSpy spy(&rx, &ReceiveHandler::replied);
        rx.handleText(chunk);
        QStringList got;
        for (const QList<QVariant> &args : spy)
            got << args.first().toString();
        QCOMPARE(got, names);
    }
};

QTEST_GUILESS_MAIN(TstReplied)
#include "tst_replied.moc"
