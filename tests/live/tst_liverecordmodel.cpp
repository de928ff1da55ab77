// The live record list `rm`: closed until opened, append only while open,
// closing discards, field sizes in code-page bytes.
#include "live/LiveRecordModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace yltx::live;

class TstLiveRecordModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openAppendClose()
    {
        LiveRecordModel rm;
        QAbstractItemModelTester tester(&rm, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(!rm.isOpen());
        QVERIFY(!rm.append({1, "kPa", "100.00", "", ""}));
        QCOMPARE(rm.rowCount(), 0);

        rm.open();
        QVERIFY(rm.isOpen());
        QVERIFY(rm.append({1, "kPa", "100.00", "", ""}));
        QVERIFY(rm.append({2, "MPa", "1.500", "12.000", "mA"}));
        QCOMPARE(rm.rowCount(), 2);
        QCOMPARE(rm.columnCount(), 5);
        QCOMPARE(rm.data(rm.index(0, LiveRecordModel::kXh)), QVariant(1));
        QCOMPARE(rm.data(rm.index(1, LiveRecordModel::kDw)).toString(), QStringLiteral("MPa"));
        QCOMPARE(rm.data(rm.index(1, LiveRecordModel::kSj)).toString(), QStringLiteral("1.500"));
        QCOMPARE(rm.data(rm.index(1, LiveRecordModel::kDxh)).toString(), QStringLiteral("12.000"));
        QCOMPARE(rm.data(rm.index(1, LiveRecordModel::kDw1)).toString(), QStringLiteral("mA"));
        // The number is an integer cell, so an export writes a number.
        QCOMPARE(rm.data(rm.index(0, LiveRecordModel::kXh), Qt::EditRole).typeId(), QMetaType::Int);

        rm.close();
        QVERIFY(!rm.isOpen());
        QCOMPARE(rm.rowCount(), 0);
        rm.open();
        QCOMPARE(rm.rowCount(), 0); // a new opening starts empty
    }

    void titles()
    {
        LiveRecordModel rm;
        QStringList t;
        for (int c = 0; c < rm.columnCount(); ++c)
            t << rm.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(t, (QStringList{"序号", "单位", "压力数据", "电信号", "单位"}));
    }

    void fieldSizes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("kept");
        QTest::newRow("fits") << "kPa" << 10 << "kPa";
        QTest::newRow("exactly full") << "0123456789" << 10 << "0123456789";
        QTest::newRow("cut") << "01234567890" << 10 << "0123456789";
        QTest::newRow("Chinese two bytes each") << "0通1断" << 10 << "0通1断";
        QTest::newRow("Chinese not split") << "通通通通通通" << 11 << "通通通通通";
        QTest::newRow("mixed") << "a通通通通通" << 10 << "a通通通通";
    }
    void fieldSizes()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        QTEST(LiveRecordModel::fitField(text, size), "kept");
    }

    void appendCutsToFieldSizes()
    {
        LiveRecordModel rm;
        rm.open();
        QVERIFY(rm.append({1, "kPakPakPakPa", "123456789012345678901234", "123456789012345678901", "毫安毫安毫安"}));
        const LiveRecord &r = rm.records().constFirst();
        QCOMPARE(r.dw, QStringLiteral("kPakPakPak"));
        QCOMPARE(r.sj, QStringLiteral("12345678901234567890"));
        QCOMPARE(r.dxh, QStringLiteral("12345678901234567890"));
        QCOMPARE(r.dw1, QStringLiteral("毫安毫安毫"));
    }
};

QTEST_GUILESS_MAIN(TstLiveRecordModel)
#include "tst_liverecordmodel.moc"
