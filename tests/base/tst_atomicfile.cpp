// Whole-file writes: a file is replaced completely or not at all, a failure
// keeps the earlier file and leaves no temporary file, and targets that cannot
// be written are refused with a reason. Runs as nobody when started as root,
// so that permission bits apply.
#include "../englishmessages.h"
#include "../unprivileged.h"
#include "base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace yltx;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Everything in a folder, hidden files (where temporary files go) included.
QStringList namesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// How the content gets into the file.
enum class Way
{
    Bytes,
    Write,
    ByName
};

// Writes content to path the given way; false and *error on failure.
bool writeTheWay(Way way, const QString &path, const QByteArray &content, QString *error)
{
    if (way == Way::Bytes)
        return writeFileAtomically(path, content, error);
    AtomicFile file(path);
    if (!file.open()) {
        *error = file.errorString();
        return false;
    }
    if (way == Way::Write) {
        // In pieces, as a streaming writer does.
        for (qsizetype at = 0; at < content.size(); at += 4000) {
            if (!file.write(content.mid(at, 4000)))
                return false;
        }
    } else {
        // As a library that opens its output by name does.
        QFile other(file.temporaryPath());
        if (!other.open(QIODevice::WriteOnly | QIODevice::Truncate) || other.write(content) != content.size())
            return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

#ifdef Q_OS_LINUX
// Files this process writes cannot grow beyond limit bytes meanwhile: a full
// disk as a writer meets it (a write past the limit fails with EFBIG).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = limit;
        m_ok = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    bool m_ok = false;
};
#endif

} // namespace

Q_DECLARE_METATYPE(Way)

class TestAtomicFile : public QObject
{
    Q_OBJECT

    // The core's messages are compared with the English yltx-cli prints.
    yltx::test::EnglishMessages m_english;

private Q_SLOTS:
    void replacesCompletely_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QByteArray>("earlier"); // null: no earlier file
        QTest::addColumn<QByteArray>("content");
        const QByteArray longer(100000, 'x');
        const QByteArray chinese = QStringLiteral("[系统]\r\n串口号=3\r\n").toUtf8();
        for (const auto &[name, way] :
             {std::pair("bytes", Way::Bytes), std::pair("in pieces", Way::Write), std::pair("by name", Way::ByName)}) {
            QTest::addRow("%s, new file", name) << way << QByteArray() << chinese;
            QTest::addRow("%s, shorter than the earlier file", name) << way << longer << chinese;
            QTest::addRow("%s, longer than the earlier file", name) << way << chinese << longer;
            QTest::addRow("%s, empty content", name) << way << longer << QByteArray("");
        }
    }

    void replacesCompletely()
    {
        QFETCH(Way, way);
        QFETCH(QByteArray, earlier);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("配置.ini"));
        if (!earlier.isNull())
            QVERIFY(putFile(path, earlier));
        QString error;
        QVERIFY2(writeTheWay(way, path, content, &error), qPrintable(error));
        QCOMPARE(fileBytes(path), content);
        QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("配置.ini")});
    }

    // While the content is being written the target shows the earlier file
    // whole; the temporary file sits beside it, so the rename stays on one
    // file system.
    void targetUntouchedUntilCommit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.xls"));
        QVERIFY(putFile(path, "earlier"));
        AtomicFile file(path);
        QVERIFY2(file.open(), qPrintable(file.errorString()));
        QCOMPARE(QFileInfo(file.temporaryPath()).absolutePath(), QFileInfo(path).absolutePath());
        QVERIFY(file.write(QByteArray(50000, 'n')));
        QCOMPARE(fileBytes(path), QByteArray("earlier"));
        QVERIFY2(file.commit(), qPrintable(file.errorString()));
        QCOMPARE(fileBytes(path), QByteArray(50000, 'n'));
        QVERIFY(!QFileInfo::exists(file.temporaryPath()));
    }

    // A private file stays private when replaced; a new file gets what any
    // new file of this process gets, not the temporary file's own.
    void permissions()
    {
        QTemporaryDir dir;
        const QString priv = dir.filePath(QStringLiteral("private.ini"));
        QVERIFY(putFile(priv, "old"));
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        QVERIFY(QFile::setPermissions(priv, owner));
        QString error;
        QVERIFY2(writeFileAtomically(priv, "new", &error), qPrintable(error));
        QCOMPARE(QFile::permissions(priv), owner);

        const QString plain = dir.filePath(QStringLiteral("plain"));
        QVERIFY(putFile(plain, "x"));
        const QString fresh = dir.filePath(QStringLiteral("fresh"));
        QVERIFY2(writeFileAtomically(fresh, "x", &error), qPrintable(error));
        QCOMPARE(QFile::permissions(fresh), QFile::permissions(plain));
    }

    // A link to the file stays a link; the file it points to is replaced.
    void followsLinks()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
        const QString real = dir.filePath(QStringLiteral("real/sysfile.ini"));
        const QString link = dir.filePath(QStringLiteral("sysfile.ini"));
        QVERIFY(putFile(real, "old"));
        QVERIFY(QFile::link(real, link));
        QString error;
        QVERIFY2(writeFileAtomically(link, "new", &error), qPrintable(error));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(real), QByteArray("new"));
        QCOMPARE(namesIn(dir.filePath(QStringLiteral("real"))), QStringList{QStringLiteral("sysfile.ini")});
    }

    // Once the temporary file exists, every way a write can end without
    // success leaves the earlier file as it was and removes the temporary one.
    void failureKeepsEarlierFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("commitFails");
        QTest::newRow("cancelled") << "cancel" << false;
        QTest::newRow("destroyed without commit") << "destroy" << false;
        QTest::newRow("writer took the temporary file away") << "removed" << true;
#ifdef Q_OS_LINUX
        QTest::newRow("disk full, write result ignored") << "full" << true;
#endif
    }

    void failureKeepsEarlierFile()
    {
        QFETCH(QString, how);
        QFETCH(bool, commitFails);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("good.xls"));
        const QByteArray good("an earlier export that must survive");
        QVERIFY(putFile(path, good));
        {
            AtomicFile file(path);
            QVERIFY2(file.open(), qPrintable(file.errorString()));
            QVERIFY(file.write("half a "));
            if (how == QLatin1String("cancel")) {
                file.cancel();
                QVERIFY(!file.commit());
            } else if (how == QLatin1String("removed")) {
                QVERIFY(QFile::remove(file.temporaryPath()));
            }
#ifdef Q_OS_LINUX
            else if (how == QLatin1String("full")) {
                FileSizeLimit limit(4096);
                QVERIFY(limit.ok());
                file.write(QByteArray(100000, 'z'));
            }
#endif
            if (commitFails) {
                QVERIFY(!file.commit());
                QVERIFY(!file.errorString().isEmpty());
            }
        }
        QCOMPARE(fileBytes(path), good);
        QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("good.xls")});
    }

#ifdef Q_OS_LINUX
    void diskFullReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("good.csv"));
        QVERIFY(putFile(path, "earlier"));
        QString error;
        bool ok = true;
        {
            FileSizeLimit limit(4096);
            QVERIFY(limit.ok());
            ok = writeFileAtomically(path, QByteArray(100000, 'z'), &error);
        }
        QVERIFY(!ok);
        QVERIFY2(!error.isEmpty(), "a failure says why");
        QCOMPARE(fileBytes(path), QByteArray("earlier"));
        QCOMPARE(namesIn(dir.path()), QStringList{QStringLiteral("good.csv")});
    }
#endif

    // Targets that cannot be written are refused before anything is created.
    void refused_data()
    {
        QTest::addColumn<QString>("target"); // relative to a fresh folder, or absolute
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("needsBits");
        QTest::newRow("missing folder") << "gone/out.xls"
                                        << "does not exist" << false;
        QTest::newRow("target is a folder") << "sub"
                                            << "is a folder" << false;
        QTest::newRow("empty name") << ""
                                    << "no file name" << false;
        QTest::newRow("read-only folder") << "locked/out.xls"
                                          << "cannot create a file in" << true;
        QTest::newRow("read-only file") << "readonly.ini"
                                        << "is read-only" << true;
#ifdef Q_OS_LINUX
        // /proc takes no new files, not even from root.
        QTest::newRow("file system without new files") << "/proc/yltx-atomic-test"
                                                       << "cannot create a file in" << false;
#endif
    }

    void refused()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        QFETCH(bool, needsBits);
        if (needsBits && !yltx::test::bitsApply())
            QSKIP("runs as root and could not become nobody (setpriv): permission bits would not apply");
        QTemporaryDir dir;
        QDir d(dir.path());
        QVERIFY(d.mkdir(QStringLiteral("sub")) && d.mkdir(QStringLiteral("locked")));
        QVERIFY(putFile(d.filePath(QStringLiteral("readonly.ini")), "kept"));
        QVERIFY(QFile::setPermissions(d.filePath(QStringLiteral("readonly.ini")), QFile::ReadOwner));
        QVERIFY(QFile::setPermissions(d.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner));
        const QStringList before = namesIn(dir.path());

        const QString path = target.isEmpty() || QDir::isAbsolutePath(target) ? target : d.filePath(target);
        AtomicFile file(path);
        QVERIFY(!file.open());
        QVERIFY2(file.errorString().contains(message), qPrintable(file.errorString()));
        QVERIFY(!file.commit());
        QString error;
        QVERIFY(!writeFileAtomically(path, "new", &error));
        QVERIFY2(error.contains(message), qPrintable(error));

        QCOMPARE(namesIn(dir.path()), before);
        QVERIFY(namesIn(d.filePath(QStringLiteral("sub"))).isEmpty());
        QVERIFY(namesIn(d.filePath(QStringLiteral("locked"))).isEmpty());
        QCOMPARE(fileBytes(d.filePath(QStringLiteral("readonly.ini"))), QByteArray("kept"));
        if (!target.isEmpty() && QDir::isAbsolutePath(target))
            QVERIFY(!QFileInfo::exists(target));
        // Let QTemporaryDir remove what it made.
        QFile::setPermissions(d.filePath(QStringLiteral("locked")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

int main(int argc, char **argv)
{
    yltx::test::reexecUnprivileged(argv);
    QCoreApplication app(argc, argv);
    TestAtomicFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_atomicfile.moc"
