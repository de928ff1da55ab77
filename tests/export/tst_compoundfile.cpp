// The compound file around the .xls workbook: every stream size class (empty,
// mini stream, its cut-off, regular sectors, DIFAT sectors) reads back with an
// independent reader (xlrd's compound file reader), and the bytes stay those
// of files already written, so a refactoring cannot change the output unseen.
#include "export/CompoundFile.h"
#include "export/XlsWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace yltx;

namespace {

// A stream of n bytes that differ from their neighbours, so a sector in the
// wrong place shows.
QByteArray patternStream(qsizetype n)
{
    QByteArray s(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        s[i] = char(i * 7 + 3);
    return s;
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// What tests/data/read_compound.py found in path under name.
QJsonObject readStream(const QString &path, const QString &name)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(YLTX_SOURCE_DIR "/tests/data/read_compound.py"), path, name});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << "reader failed:" << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace

class TestCompoundFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void streamSizes_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qsizetype>("fileSize");
        QTest::addColumn<QByteArray>("fileSha256"); // of the file as written before
        QTest::newRow("empty") << qsizetype(0) << qsizetype(1536)
                               << QByteArray("8868a595c400f40d326f596ef1e98d9a930b8998e507e5ae7c44bc8ab6990042");
        QTest::newRow("one byte, mini stream")
            << qsizetype(1) << qsizetype(2560)
            << QByteArray("dd9d14905ea8cf5f63672416ad118660290e42e661275a3f170a2439a088c061");
        QTest::newRow("one whole mini sector")
            << qsizetype(64) << qsizetype(2560)
            << QByteArray("88b8fec30a9253efaed02400d8de2080c5cf207d44585f490a8e266a759d8e53");
        QTest::newRow("largest mini stream")
            << qsizetype(4095) << qsizetype(6144)
            << QByteArray("2f088c3c67fc5a9ac7892fa3a53396643dbde9d875355496e62f25612b57a489");
        QTest::newRow("smallest regular stream")
            << qsizetype(4096) << qsizetype(5632)
            << QByteArray("bd5479287dbe6a6b11945f8911be256dc8616c8820e796db0d5af524fd67f23f");
        QTest::newRow("several FAT sectors")
            << qsizetype(70000) << qsizetype(72192)
            << QByteArray("ec861dc15bc8f8c2b28ea2af2fa0ff7490e78d4120c45772c564e87079cf59bd");
        // Just more FAT sectors than the header's 109 places list.
        QTest::newRow("DIFAT sector") << qsizetype(109 * 128 * 512 + 5) << qsizetype(7201792)
                                      << QByteArray("101624c15be19279cb52dad36889722cfacfab94b08f825f0a273dacf6735994");
    }

    void streamSizes()
    {
        QFETCH(qsizetype, size);
        QFETCH(qsizetype, fileSize);
        QFETCH(QByteArray, fileSha256);
        const QByteArray stream = patternStream(size);
        QByteArray file("left over");
        QString error;
        QVERIFY2(buildCompoundFile(QStringLiteral("Workbook"), stream, &file, &error), qPrintable(error));
        QCOMPARE(file.size(), fileSize);
        QCOMPARE(sha256Hex(file), fileSha256);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.bin"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
        f.close();
        const QJsonObject read = readStream(path, QStringLiteral("Workbook"));
        QCOMPARE(read.value("log").toString(), QString());
        QCOMPARE(read.value("size").toInteger(), size);
        QCOMPARE(read.value("sha256").toString().toLatin1(), sha256Hex(stream));
    }

    // A small workbook's file, byte for byte as the .xls writer has always
    // written it (tests/data/pinned-workbook.xls): every kind of cell.
    void pinnedWorkbook()
    {
        const QDateTime when(QDate(2024, 5, 1), QTime(14, 30, 5));
        SpreadsheetTable t;
        t.columns = {{QStringLiteral("时间"), 150}, {QStringLiteral("压力"), 100}, {QStringLiteral("温度 ℃"), 80}};
        t.rows.append({when, 101.325, QStringLiteral("25.0")});
        t.rows.append(
            {QDateTime(QDate(1899, 6, 1), QTime(8, 0)), std::numeric_limits<double>::quiet_NaN(), QVariant()});
        t.rows.append({QDate(2023, 12, 31), qlonglong(12345678901), QStringLiteral("line\nbreak")});
        QByteArray bytes;
        QString error;
        QVERIFY2(buildXls(t, &bytes, &error), qPrintable(error));
        QFile pinned(QStringLiteral(YLTX_SOURCE_DIR "/tests/data/pinned-workbook.xls"));
        QVERIFY(pinned.open(QIODevice::ReadOnly));
        QCOMPARE(bytes, pinned.readAll());
    }

    // A workbook that takes every path of the writer, byte for byte as it has
    // always been written (its SHA-256 pinned): three sheets, row blocks with
    // and without cells, a time column with milliseconds, a date before the
    // serial dates, strings that run on into CONTINUE records (one-byte and
    // two-byte characters), more distinct strings than one EXTSST bucket holds.
    void pinnedLargeWorkbook()
    {
        const QDateTime when(QDate(2024, 5, 1), QTime(14, 30, 5, 250));
        SpreadsheetTable t;
        t.columns = {{QStringLiteral("时间"), 150},
                     {QStringLiteral("压力"), 100},
                     {QString(), 60},
                     {QStringLiteral("备注"), 200}};
        for (int i = 0; i < 120; ++i) {
            if (i >= 40 && i < 75) {
                t.rows.append({QVariant(), QVariant(), QVariant(), QVariant()}); // rows without a cell
                continue;
            }
            QVariantList row{when.addMSecs(qint64(i) * 1500), 100.0 + i * 0.125, qlonglong(i),
                             QStringLiteral("第 %1 行").arg(i % 17)};
            if (i == 3)
                row[3] = QString(9000, u'x');
            if (i == 5)
                row[3] = QString(5000, QChar(0x6C34));
            if (i == 7)
                row[0] = QDateTime(QDate(1899, 6, 1), QTime(8, 0));
            t.rows.append(row);
        }
        QByteArray bytes;
        QString error;
        QVERIFY2(buildXls(t, &bytes, &error, 50), qPrintable(error));
        QCOMPARE(bytes.size(), qsizetype(30208));
        QCOMPARE(sha256Hex(bytes), QByteArray("1cbf8083991ca6e3e6c9aad7e7fcdfbcc9f67db6652f17a27dae8eb1ec2cee31"));
    }
};

QTEST_GUILESS_MAIN(TestCompoundFile)
#include "tst_compoundfile.moc"
