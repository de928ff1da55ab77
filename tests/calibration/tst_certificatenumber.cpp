// Certificate numbers made from their pattern (fields, widths, faults, the
// sequence read back from a number) and due dates across the ends of months.
#include "calibration/CertificateNumber.h"

#include <QTest>

using namespace yltx;

class TstCertificateNumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void certificateNumbers_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("sequence");
        QTest::addColumn<QString>("number");
        const QDate march7(2025, 3, 7);
        QTest::newRow("year and sequence") << "YL-{yyyy}-{seq}" << march7 << 7 << "YL-2025-7";
        QTest::newRow("width 4") << "YL-{yyyy}-{seq:4}" << march7 << 7 << "YL-2025-0007";
        QTest::newRow("short date") << "{yy}{mm}{dd}-{seq:3}" << march7 << 12 << "250307-012";
        QTest::newRow("wider than its width") << "No.{seq:2}/{yyyy}" << march7 << 123 << "No.123/2025";
        QTest::newRow("two-digit month and day")
            << "{yyyy}{mm}{dd}{seq:4}" << QDate(2009, 11, 5) << 1 << "200911050001";
        QTest::newRow("Chinese text") << QStringLiteral("检{yyyy}字第{seq:3}号") << march7 << 5
                                      << QStringLiteral("检2025字第005号");
    }

    void certificateNumbers()
    {
        QFETCH(QString, pattern);
        QFETCH(QDate, date);
        QFETCH(int, sequence);
        QFETCH(QString, number);
        QVERIFY2(CertificateNumber::validatePattern(pattern).isEmpty(),
                 qPrintable(CertificateNumber::validatePattern(pattern)));
        QCOMPARE(CertificateNumber::format(pattern, date, sequence), number);
        // The next number is the one after the last sequence used.
        QCOMPARE(CertificateNumber::next(pattern, date, sequence - 1), number);
        // And a number made by the pattern gives its sequence back.
        QCOMPARE(CertificateNumber::sequenceOf(pattern, number), std::optional<int>(sequence));
    }

    void badPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("says");
        QTest::newRow("no sequence") << QStringLiteral("YL-{yyyy}") << QStringLiteral("{seq}");
        QTest::newRow("two sequences") << QStringLiteral("YL-{seq}-{seq:2}") << QStringLiteral("{seq}");
        QTest::newRow("unknown field") << QStringLiteral("YL-{year}-{seq}") << QStringLiteral("{year}");
        QTest::newRow("unclosed brace") << QStringLiteral("YL-{yyyy-{seq}") << QStringLiteral("花括号");
        QTest::newRow("stray closing brace") << QStringLiteral("YL-}{seq}") << QStringLiteral("花括号");
        QTest::newRow("width 0") << QStringLiteral("YL-{seq:0}") << QStringLiteral("{seq:N}");
        QTest::newRow("width 10") << QStringLiteral("YL-{seq:10}") << QStringLiteral("{seq:N}");
        QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("{seq}");
    }

    // A pattern that cannot make distinct numbers is refused with why, and
    // gives no number.
    void badPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, says);
        const QString problem = CertificateNumber::validatePattern(pattern);
        QVERIFY2(problem.contains(says), qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("请")), qPrintable(problem)); // and what to do
        QVERIFY(CertificateNumber::format(pattern, QDate(2025, 1, 1), 1).isEmpty());
        QVERIFY(!CertificateNumber::sequenceOf(pattern, QStringLiteral("YL-2025-1")));
    }

    // A number not made by the pattern has no sequence.
    void foreignNumbers()
    {
        const QString pattern = QStringLiteral("Y.L-{yyyy}-{seq:4}");
        QCOMPARE(CertificateNumber::sequenceOf(pattern, QStringLiteral("Y.L-2024-0042")), std::optional<int>(42));
        QCOMPARE(CertificateNumber::sequenceOf(pattern, QStringLiteral("Y.L-2024-12345")), std::optional<int>(12345));
        QVERIFY(!CertificateNumber::sequenceOf(pattern, QStringLiteral("Y.L-2024-42")));   // narrower than 4
        QVERIFY(!CertificateNumber::sequenceOf(pattern, QStringLiteral("YxL-2024-0042"))); // "." is a dot
        QVERIFY(!CertificateNumber::sequenceOf(pattern, QStringLiteral("Y.L-24-0042")));
        QVERIFY(!CertificateNumber::sequenceOf(pattern, QStringLiteral("Y.L-2024-0042x")));
        QCOMPARE(CertificateNumber::next(pattern, QDate(2025, 1, 2), 0), QStringLiteral("Y.L-2025-0001"));
    }

    void dueDates_data()
    {
        QTest::addColumn<QDate>("calibrated");
        QTest::addColumn<int>("months");
        QTest::addColumn<QDate>("due");
        QTest::newRow("mid-month") << QDate(2025, 3, 15) << 6 << QDate(2025, 9, 15);
        QTest::newRow("31 August to February") << QDate(2025, 8, 31) << 6 << QDate(2026, 2, 28);
        QTest::newRow("31 August to a leap February") << QDate(2023, 8, 31) << 6 << QDate(2024, 2, 29);
        QTest::newRow("29 February a year on") << QDate(2024, 2, 29) << 12 << QDate(2025, 2, 28);
        QTest::newRow("31 March to 30 September") << QDate(2025, 3, 31) << 6 << QDate(2025, 9, 30);
        QTest::newRow("31 January, one month") << QDate(2025, 1, 31) << 1 << QDate(2025, 2, 28);
        QTest::newRow("across the year") << QDate(2025, 10, 31) << 4 << QDate(2026, 2, 28);
        QTest::newRow("no interval") << QDate(2025, 3, 15) << 0 << QDate();
        QTest::newRow("interval too long") << QDate(2025, 3, 15) << 121 << QDate();
    }

    void dueDates()
    {
        QFETCH(QDate, calibrated);
        QFETCH(int, months);
        QFETCH(QDate, due);
        QCOMPARE(dueDate(calibrated, months), due);
    }
};

QTEST_GUILESS_MAIN(TstCertificateNumber)
#include "tst_certificatenumber.moc"
