// The stable names of the serial devices present: a link in a folder like
// /dev/serial/by-id that leads to a port's device (a simulated gauge's
// pseudo-terminal here) names that port; a port no link leads to keeps none.
#include "device/PortCatalog.h"
#include "sim/Pty.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

class TstPortCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stableNames()
    {
        sim::Pty gauge;
        sim::Pty other;
        QString why;
        QVERIFY2(gauge.open(false, &why), qPrintable(why));
        QVERIFY2(other.open(false, &why), qPrintable(why));
        QTemporaryDir dir;
        const QString byId = dir.filePath(QStringLiteral("by-id"));
        QVERIFY(QDir().mkpath(byId));
        // The gauge's link, a second link to it through a link of its own
        // (the first by name is taken), and a link to nothing.
        const QString stable = byId + QStringLiteral("/usb-Simulated_KV36_0001-if00-port0");
        QVERIFY(QFile::link(gauge.slavePath(), dir.filePath(QStringLiteral("gauge"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gauge")), stable));
        QVERIFY(QFile::link(gauge.slavePath(), byId + QStringLiteral("/usb-zz-later-name")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), byId + QStringLiteral("/usb-unplugged")));

        QList<PortEntry> ports(3);
        ports[0].name = other.slavePath();
        ports[1].name = gauge.slavePath();
        ports[2].name = QStringLiteral("/dev/ttyS0");
        ports[2].stableName = QStringLiteral("left over"); // replaced: no link leads there
        addStableNames(ports, byId);
        QCOMPARE(ports[0].stableName, QString());
        QCOMPARE(ports[1].stableName, stable);
        QCOMPARE(ports[2].stableName, QString());
        QCOMPARE(shownName(ports[0]), other.slavePath());
        QCOMPARE(shownName(ports[1]), stable);

        // A folder that is not there (a computer without USB adapters) names nothing.
        addStableNames(ports, dir.filePath(QStringLiteral("missing")));
        QCOMPARE(ports[1].stableName, QString());
    }
};

QTEST_GUILESS_MAIN(TstPortCatalog)
#include "tst_portcatalog.moc"
