// The PDFs yltx-cli writes (report, calibration report) come out in the
// configured language — 语言 in the configuration, else the system's
// locale — or the one --language names, every text of them; its own lines
// stay English. Each document read back with poppler: its title, the facts
// it states (certificate number, due date, verdict, failure), and no word of
// the other language.
#include "../testutil.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace yltx;

namespace {

const QByteArray kHeader = "point,direction,standard,reading,reading_after_tap\n";

// A pointer gauge on 0-1.6 MPa read 0.004 high before tapping and 0.006
// after, at 0.8 going up `at08` after tapping.
QByteArray pointerRun(double at08 = 0.806)
{
    QByteArray out = kHeader;
    const QList<double> up{0, 0.4, 0.8, 1.2, 1.6};
    QList<std::pair<double, QByteArray>> steps;
    for (double p : up)
        steps.append({p, "up"});
    for (auto it = up.crbegin(); it != up.crend(); ++it)
        steps.append({*it, "down"});
    for (const auto &[p, direction] : steps) {
        const double after = p == 0.8 && direction == "up" ? at08 : p + 0.006;
        out += QByteArray::number(p) + ',' + direction + ',' + QByteArray::number(p) + ',' + QByteArray::number(after) +
               ',' + QByteArray::number(after) + '\n';
    }
    return out;
}

QString pdfText(const QString &pdf)
{
    const test::CliRun r = test::runProgram(QStringLiteral("/usr/bin/pdftotext"),
                                            {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, 120000);
    return r.code == 0 ? r.out : QString();
}

QString squeezed(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// The words of Latin letters a Chinese page may hold: units, the program's
// name, the figures' symbols.
const QStringList kLatinInChinese{"MPa", "kPa", "yltx", "min"};

struct Document
{
    const char *name;
    QStringList args; // after the archive's options
    QStringList chinese, english;
    QString line; // what yltx-cli says once it is written, before " written to"
};

// Where the language comes from: the configuration's 语言 (none: the
// system's locale, from LC_ALL), --language.
struct Source
{
    const char *name;
    const char *setting; // 语言, or nullptr for a configuration without it
    const char *locale;  // LC_ALL of the run
    const char *option;  // --language, or nullptr
    bool chinese;
};

const Source kSources[] = {
    {"configured zh_CN", "zh_CN", "C.UTF-8", nullptr, true},
    {"configured en", "en", "C.UTF-8", nullptr, false},
    {"English system", nullptr, "C.UTF-8", nullptr, false},
    {"Chinese system", nullptr, "zh_CN.UTF-8", nullptr, true},
    {"--language en over zh_CN", "zh_CN", "zh_CN.UTF-8", "en", false},
    {"--language zh_CN over en", "en", "C.UTF-8", "zh_CN", true},
};

} // namespace

class TstPdfLanguage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;
    QList<Document> m_documents;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/pdftotext")), "poppler-utils missing: run scripts/setup.sh");
        // The drawing commands make a Gui application, which asks for a
        // runtime folder: one of its own, so stderr holds only what yltx-cli says.
        QVERIFY(QDir().mkpath(path(QStringLiteral("runtime"))));
        QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", path(QStringLiteral("runtime")).toLocal8Bit());
        m_db = path(QStringLiteral("bb.db"));
        const QStringList archive = test::cliArchiveArgs(m_dir.path(), m_db);
        QVERIFY(writeFile(path(QStringLiteral("failing.csv")), pointerRun(0.84)));
        QVERIFY(writeFile(path(QStringLiteral("good.csv")), pointerRun()));
        QVERIFY(writeFile(path(QStringLiteral("readings.csv")), "time,pressure,unit\n2024-05-01 10:00:00,100,kPa\n"
                                                                "2024-05-01 10:01:00,100.2,kPa\n"
                                                                "2024-05-01 10:02:00,100.1,kPa\n"));
        const QStringList gauge{"--range",          "0",     "1.6",     "MPa",       "--resolution", "0.02",
                                "--class",          "1.6",   "--model", "Y-100",     "--serial",     "P-0421",
                                "--standard-error", "0.002", "--date",  "2025-03-10"};
        // 1: failed; 2: failed, adjusted, passed; download 1: imported readings.
        QCOMPARE(test::runCli(archive + QStringList{"calibration", "import", path("failing.csv")} + gauge).code, 3);
        QCOMPARE(test::runCli(archive +
                              QStringList{"calibration", "import", path("failing.csv"), "--as-left", path("good.csv")} +
                              gauge)
                     .code,
                 0);
        QCOMPARE(test::runCli(archive + QStringList{"import", path("readings.csv")}).code, 0);

        m_documents = {
            {"record",
             {"calibration", "report", "2", "record.pdf"},
             {"检定记录", "证书编号：YL-2025-2", "调整前结论：不合格：示值误差 0.0400 MPa 超过允许值 0.0256 MPa",
              "调整后结论：合格"},
             {"Calibration Record", "Certificate No.: YL-2025-2",
              "As found conclusion: Fail: Error 0.0400 MPa exceeds the permissible 0.0256 MPa",
              "As left conclusion: Pass"},
             "calibration 2: calibration record YL-2025-2"},
            {"certificate",
             {"calibration", "report", "2", "certificate.pdf", "--certificate"},
             {"检定证书", "证书编号：YL-2025-2", "检定结论：合格", "有效期至：2025年09月10日"},
             {"Calibration Certificate", "Certificate No.: YL-2025-2", "Conclusion: Pass", "Valid until: 2025-09-10"},
             "calibration 2: calibration certificate YL-2025-2"},
            {"notice",
             {"calibration", "report", "1", "notice.pdf", "--certificate"},
             {"检定结果通知书", "YL-2025-1", "检定结论：不合格", "示值误差 0.0400 MPa 超过允许值 0.0256 MPa"},
             {"Notice of Non-conformity", "Notice No.: YL-2025-1", "Conclusion: Fail",
              "Error 0.0400 MPa exceeds the permissible 0.0256 MPa"},
             "calibration 1: notice of non-conformity YL-2025-1"},
            {"test report",
             {"report", "1", "report.pdf", "--hold-drop", "1", "kPa"},
             {"压力测试报告", "数据来源 导入", "保压测试", "结论 合格"},
             {"Pressure test report", "Source Import", "Pressure hold test", "Result Pass"},
             "hold\tpassed\tdrop -0.1 kPa\tallowed 1 kPa"},
        };
    }

    void documents_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<int>("source");
        for (int d = 0; d < m_documents.size(); ++d) {
            for (int s = 0; s < int(std::size(kSources)); ++s)
                QTest::addRow("%s, %s", m_documents[d].name, kSources[s].name) << d << s;
        }
    }
    void documents()
    {
        QFETCH(int, document);
        QFETCH(int, source);
        const Document &doc = m_documents[document];
        const Source &from = kSources[source];
        const QString config = path(QStringLiteral("sysfile-%1.ini").arg(source));
        QByteArray ini = "[系统]\n";
        if (from.setting)
            ini += QByteArray("语言=") + from.setting + '\n';
        QVERIFY(writeFile(config, ini));
        const QString pdf = path(QStringLiteral("%1-%2.pdf").arg(document).arg(source));
        QStringList args = QStringList{"--config", config, "--db", m_db} + doc.args;
        args.replace(args.indexOf(QRegularExpression(QStringLiteral(".*\\.pdf$"))), pdf);
        if (from.option)
            args << "--language" << QString::fromLatin1(from.option);

        const QByteArray locale = qgetenv("LC_ALL");
        qputenv("LC_ALL", from.locale);
        const test::CliRun r = test::runCli(args, 120000, {}, m_dir.path());
        qputenv("LC_ALL", locale);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.err, QString());
        // yltx-cli's own line is English whatever the document's language.
        QVERIFY2(r.out.startsWith(doc.line), qPrintable(r.out));

        const QString text = pdfText(pdf);
        QVERIFY2(!text.isEmpty(), qPrintable(pdf));
        for (const QString &expected : from.chinese ? doc.chinese : doc.english)
            QVERIFY2(squeezed(text).contains(squeezed(expected)), qPrintable(expected + u'\n' + text));
        if (from.chinese) {
            // Every text is Chinese: no word of Latin letters but the units'.
            static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
            for (auto it = word.globalMatch(text); it.hasNext();) {
                const QString w = it.next().captured();
                QVERIFY2(kLatinInChinese.contains(w), qPrintable(w + u'\n' + text));
            }
        } else {
            static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
            QVERIFY2(!text.contains(han), qPrintable(text));
        }
    }

    // A failure to write is said in English, in a Chinese configuration too,
    // and leaves no file.
    void failureSaidInEnglish_data()
    {
        QTest::addColumn<QStringList>("command"); // the file to write is added
        QTest::addColumn<QString>("says");
        QTest::newRow("report") << QStringList{"report", "1"} << "report: cannot write ";
        QTest::newRow("calibration report")
            << QStringList{"calibration", "report", "2"} << "calibration report: cannot write ";
    }
    void failureSaidInEnglish()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, says);
        const QString config = path(QStringLiteral("chinese.ini"));
        QVERIFY(writeFile(config, "[系统]\n语言=zh_CN\n"));
        const QString pdf = path(QStringLiteral("no-such-folder/document.pdf"));
        const test::CliRun r =
            test::runCli(QStringList{"--config", config, "--db", m_db} + command << pdf, 120000, {}, m_dir.path());
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(says + pdf), qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_GUILESS_MAIN(TstPdfLanguage)
#include "tst_pdflanguage.moc"
