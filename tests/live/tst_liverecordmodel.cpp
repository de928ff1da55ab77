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
        QVERIFY(!rm.append({1, "kPa", "100.00", "", "", QDateTime()}));
        QCOMPARE(rm.rowCount(), 0);

        rm.open();
        QVERIFY(rm.isOpen());
        QVERIFY(rm.append({1, "kPa", "100.00", "", "", QDateTime()}));
        QVERIFY(rm.append({2, "MPa", "1.500", "12.000", "mA", QDateTime()}));
        QCOMPARE(rm.rowCount(), 2);
        QCOMPARE(rm.columnCount(), 6);
        QCOMPARE(rm.data(rm.index(0, LiveRecordModel::kNumber)), QVariant(1));
        QCOMPARE(rm.data(rm.index(1, LiveRecordModel::kUnit)).toString(), QStringLiteral("MPa"));
        QCOMPARE(rm.data(rm.index(1, LiveRecordModel::kPressure)).toString(), QStringLiteral("1.500"));
        QCOMPARE(rm.data(rm.index(1, LiveRecordModel::kSignal)).toString(), QStringLiteral("12.000"));
        QCOMPARE(rm.data(rm.index(1, LiveRecordModel::kSignalUnit)).toString(), QStringLiteral("mA"));
        // The number is an integer cell, so an export writes a number.
        QCOMPARE(rm.data(rm.index(0, LiveRecordModel::kNumber), Qt::EditRole).typeId(), QMetaType::Int);

        rm.close();
        QVERIFY(!rm.isOpen());
        QCOMPARE(rm.rowCount(), 0);
        rm.open();
        QCOMPARE(rm.rowCount(), 0); // a new opening starts empty
    }

    // The pressure's title names the unit once there is a record.
    void titles()
    {
        LiveRecordModel rm;
        const auto titles = [&rm] {
            QStringList t;
            for (int c = 0; c < rm.columnCount(); ++c)
                t << rm.headerData(c, Qt::Horizontal).toString();
            return t;
        };
        QCOMPARE(titles(), (QStringList{"序号", "单位", "压力数据", "电信号", "单位", "时间"}));
        rm.open();
        QSignalSpy header(&rm, &QAbstractItemModel::headerDataChanged);
        QVERIFY(rm.append({1, "MPa", "1.5", "", "", QDateTime()}));
        QCOMPARE(header.size(), 1);
        QCOMPARE(titles(), (QStringList{"序号", "单位", "压力数据（MPa）", "电信号", "单位", "时间"}));
        rm.close();
        QCOMPARE(titles().at(LiveRecordModel::kPressure), QStringLiteral("压力数据"));
    }

    // What an export takes: the pressure as a number where it is one (with the
    // window's decimal separator), the reading's time as a date-time.
    void exportValues_data()
    {
        QTest::addColumn<QString>("pressure");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("number") << "101.325"
                                << "." << QVariant(101.325);
        QTest::newRow("negative") << "-0.50"
                                  << "." << QVariant(-0.5);
        QTest::newRow("comma separator") << "12,5"
                                         << "," << QVariant(12.5);
        QTest::newRow("not a number stays text") << "OL"
                                                 << "." << QVariant(QStringLiteral("OL"));
        QTest::newRow("empty stays text") << ""
                                          << "." << QVariant(QString());
    }
    void exportValues()
    {
        QFETCH(QString, pressure);
        QFETCH(QString, point);
        QFETCH(QVariant, value);
        LiveRecordModel rm;
        rm.setDecimalPoint(point.at(0));
        rm.open();
        const QDateTime when(QDate(2026, 12, 16), QTime(2, 48, 10));
        LiveRecord rec{1, QStringLiteral("kPa"), pressure, QString(), QString(), QDateTime()};
        rec.time = when;
        QVERIFY(rm.append(rec));
        const QVariant edit = rm.data(rm.index(0, LiveRecordModel::kPressure), Qt::EditRole);
        QCOMPARE(edit.typeId(), value.typeId());
        QCOMPARE(edit, value);
        QCOMPARE(rm.data(rm.index(0, LiveRecordModel::kPressure), Qt::DisplayRole).toString(),
                 pressure); // shown as read
        QCOMPARE(rm.data(rm.index(0, LiveRecordModel::kTime), Qt::EditRole).toDateTime(), when);
        QCOMPARE(rm.data(rm.index(0, LiveRecordModel::kTime), Qt::DisplayRole).toString(), QStringLiteral("02:48:10"));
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
        // Six characters need 12 bytes. Five fill 10 of the 11, and the last byte stays unused
        // because half a character may not be stored.
        QTest::newRow("Chinese not split") << "通通通通通通" << 11 << "通通通通通";
        // One byte plus five times two makes 11, over the limit of 10, so the last character goes
        // and 9 bytes remain.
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
        QVERIFY(rm.append(
            {1, "kPakPakPakPa", "123456789012345678901234", "123456789012345678901", "毫安毫安毫安", QDateTime()}));
        const LiveRecord &r = rm.records().constFirst();
        QCOMPARE(r.unit, QStringLiteral("kPakPakPak"));
        QCOMPARE(r.pressure, QStringLiteral("12345678901234567890"));
        QCOMPARE(r.signal, QStringLiteral("12345678901234567890"));
        QCOMPARE(r.signalUnit, QStringLiteral("毫安毫安毫"));
    }
};

QTEST_GUILESS_MAIN(TstLiveRecordModel)
#include "tst_liverecordmodel.moc"
