// An archive that cannot be written (a read-only file, a read-only folder, or
// both): the archive, yltx-cli and the main window browse and export it,
// refuse to store or delete with a clear message, and leave nothing behind on
// disk. Runs as the unprivileged user nobody (see unprivileged.h).
#include "../englishmessages.h"
#include "../ui/appparts.h"
#include "../unprivileged.h"
#include "../windowtest.h"
#include "simprocess.h"

#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "ui/AppIcons.h"
#include "ui/WaitNotice.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

namespace {

// Builds a small archive in a folder of its own, locks the file, the folder or both, and drives it
// through the Archive class, yltx-cli and the main window. Each test keeps the folder listing and
// the archive's bytes from the moment the fixture is ready and compares them at its end, so a
// stray journal file counts as much as a changed byte. A fixture with a writer must be checked
// first and have its writer closed after that. This string is the reason a read-write open gives;
// yltx-cli puts the same words inside its own message.
const QString kReadOnlyOpen = QStringLiteral("the file or its folder is read-only (storing and deleting need both to "
                                             "be writable)");

constexpr QFile::Permissions kReadOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kWritableFile = kReadOnlyFile | QFile::WriteOwner;
// A folder needs its execute bits even when read-only: without them the files inside could not be
// reached, and browsing would fail for the wrong reason.
constexpr QFile::Permissions kReadOnlyFolder = kReadOnlyFile | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
constexpr QFile::Permissions kWritableFolder = kReadOnlyFolder | QFile::WriteOwner;

} // namespace

class TstReadOnlyArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Counts fixtures; folder, writer connection and exported CSV carry the number, so data rows
    // never meet each other's files.
    int m_n = 0;
    QStringList m_lockedFolders; // made writable again at the end, so that they can be removed

    // A folder with sysfile.ini and an archive of two downloads (the older
    // with two readings); with `writer`, a connection that keeps a third
    // download and a third reading in the archive's -wal file (a program that
    // is still running, or one that ended without cleaning up).
    struct Fixture
    {
        QString dir;
        QString db;
        QString writer; // connection name, empty when none
        QStringList files;
        // The archive file's content once the modes are set; any -wal content is not part of it.
        QByteArray bytes;
    };

    bool makeFixture(Fixture &f, QFile::Permissions fileMode, QFile::Permissions folderMode, bool writer,
                     const QString &port = QStringLiteral("/dev/null"))
    {
        f.dir = m_root.filePath(QStringLiteral("prog%1").arg(++m_n));
        f.db = f.dir + QStringLiteral("/bb.db");
        if (!QDir().mkpath(f.dir))
            return false;
        QFile ini(f.dir + QStringLiteral("/sysfile.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write("[系统]\n串口号=" + port.toUtf8() + "\n数据库=bb.db\n");
        ini.close();
        if (!test::makeArchive(f.db, {{QDateTime(QDate(2024, 5, 1), QTime(14, 30)), 2},
                                      {QDateTime(QDate(2024, 12, 31), QTime(9, 5)), 0}}))
            return false;
        if (writer) {
            f.writer = QStringLiteral("writer%1").arg(m_n);
            QSqlDatabase w = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), f.writer);
            w.setDatabaseName(f.db);
            QSqlQuery q(w);
            if (!w.open() || !q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next() ||
                q.value(0).toString() != QLatin1String("wal") ||
                !q.exec(QStringLiteral("insert into main(xzsj) values('2025-01-01 00:00:00')")) ||
                !q.exec(QStringLiteral("insert into sub(fid,rq,yl,dw) values(1,'2024-05-01 14:29:30',7.5,'MPa')")) ||
                // as the program stores a reading: its download's count and span follow
                !q.exec(QStringLiteral("update download_info set readings=readings+1, last_rq='2024-05-01 14:29:30' "
                                       "where fid=1")))
                return false;
            if (!QFile::exists(f.db + QStringLiteral("-wal")) || !QFile::exists(f.db + QStringLiteral("-shm")))
                return false;
            for (const char *suffix : {"-wal", "-shm"})
                QFile::setPermissions(f.db + QLatin1String(suffix), fileMode);
        }
        if (!QFile::setPermissions(f.db, fileMode) || !QFile::setPermissions(f.dir, folderMode))
            return false;
        m_lockedFolders << f.dir;
        f.files = QDir(f.dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        f.bytes = test::readBytes(f.db);
        return true;
    }
    void closeWriter(const Fixture &f)
    {
        if (f.writer.isEmpty())
            return;
        QSqlDatabase::database(f.writer, false).close();
        QSqlDatabase::removeDatabase(f.writer);
    }

    // The folder holds the same files as before and the archive the same bytes
    // (checked before a writer of the fixture ends: that one may write).
    static void unchanged(const Fixture &f)
    {
        QCOMPARE(QDir(f.dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), f.files);
        QCOMPARE(test::readBytes(f.db), f.bytes);
    }

    // Shared by the in-process and the command-line test. The modes travel as int and are turned
    // back into QFile::Permissions by the test.
    static void cases()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("writer");
        QTest::newRow("read-only file in a read-only folder") << int(kReadOnlyFile) << int(kReadOnlyFolder) << false;
        QTest::newRow("read-only file in a writable folder") << int(kReadOnlyFile) << int(kWritableFolder) << false;
        QTest::newRow("writable file in a read-only folder") << int(kWritableFile) << int(kReadOnlyFolder) << false;
        // The one row with a writer: three downloads are expected instead of two, and three
        // readings in download 1, which proves that the -wal content is read.
        QTest::newRow("read-only folder with a writer's -wal and -shm")
            << int(kReadOnlyFile) << int(kReadOnlyFolder) << true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Root passes over permission bits, so the cases would mean nothing. A skip here skips the
        // whole class.
        if (!test::bitsApply())
            QSKIP("runs as root and could not become nobody (setpriv): permission bits would not apply");
        QVERIFY(m_root.isValid());
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("home/Desktop"))));
        // Set before any program is started, so that child processes inherit it and settings land
        // in the temporary folder.
        qputenv("HOME", m_root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("home/.config")).toUtf8());
    }
    void cleanupTestCase()
    {
        // Removing a file needs write permission on its folder, not on the file, so only the
        // folders are unlocked. This runs before m_root is destroyed and deletes the tree.
        for (const QString &dir : std::as_const(m_lockedFolders))
            QFile::setPermissions(dir, kWritableFolder);
    }

    void browseInProcess_data() { cases(); }
    void browseInProcess()
    {
        QFETCH(int, fileMode);
        QFETCH(int, folderMode);
        QFETCH(bool, writer);
        Fixture f;
        QVERIFY(makeFixture(f, QFile::Permissions(fileMode), QFile::Permissions(folderMode), writer));
        // The refusals in the English yltx-cli prints, as the command line test below compares them.
        const test::EnglishMessages english;
        {
            Archive a(QStringLiteral("ro"));
            QString error;
            QVERIFY(!a.open(f.db, &error, Archive::OpenMode::ReadWrite));
            QCOMPARE(error, kReadOnlyOpen);
            QVERIFY(!a.isOpen());

            error.clear();
            QVERIFY2(a.open(f.db, &error, Archive::OpenMode::Browse), qPrintable(error));
            QVERIFY(a.isReadOnly());
            const QList<DownloadRow> list = a.listDownloads(&error);
            QCOMPARE(error, QString());
            QCOMPARE(list.size(), writer ? 3 : 2);
            QCOMPARE(list.last().readingCount, writer ? 3 : 2);
            QCOMPARE(a.readings(1).size(), writer ? 3 : 2);

            const QString refused =
                QStringLiteral("the archive is open read-only (the file or its folder cannot be written)");
            QVERIFY(!a.checkWritable(&error));
            QCOMPARE(error, refused);
            error.clear();
            QCOMPARE(a.addDownload(QDateTime::currentDateTime(), &error), 0);
            QCOMPARE(error, refused);
            error.clear();
            StoreFault fault = StoreFault::None;
            QCOMPARE(a.addReading(1, a.readings(1).first(), &error, &fault), 0);
            QCOMPARE(fault, StoreFault::Failed);
            QCOMPARE(error, refused);
            error.clear();
            QVERIFY(!a.deleteDownload(1, &error));
            QCOMPARE(error, refused);
            QCOMPARE(a.readings(1).size(), writer ? 3 : 2);
        }
        unchanged(f);
        closeWriter(f);
    }

    // list, show and export work and print exactly what a writable archive
    // gives; delete and download say the archive cannot be written, exit 1.
    void cli_data() { cases(); }
    void cli()
    {
        QFETCH(int, fileMode);
        QFETCH(int, folderMode);
        QFETCH(bool, writer);
        Fixture f;
        QVERIFY(makeFixture(f, QFile::Permissions(fileMode), QFile::Permissions(folderMode), writer));
        const QStringList base{QStringLiteral("--config"), f.dir + QStringLiteral("/sysfile.ini")};

        test::CliRun r = test::runCli(base + QStringList{QStringLiteral("list")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString::fromLatin1(writer ? "3\t2025-01-01 00:00:00\t0\t\t\t\n" : "") +
                            QStringLiteral("2\t2024-12-31 09:05:00\t0\t\t\t\n1\t2024-05-01 14:30:00\t%1\t\t\t\n")
                                .arg(writer ? 3 : 2));

        const QString rows = QStringLiteral("2024-05-01 14:28:00\t100\tkPa\t\t\t25.0\n"
                                            "2024-05-01 14:29:00\t100.5\tkPa\t\t\t25.0\n") +
                             QString::fromLatin1(writer ? "2024-05-01 14:29:30\t7.5\tMPa\t\t\t\n" : "");
        r = test::runCli(base + QStringList{QStringLiteral("show"), QStringLiteral("1")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, rows);

        const QString csv = m_root.filePath(QStringLiteral("export%1.csv").arg(m_n));
        r = test::runCli(base + QStringList{QStringLiteral("export"), QStringLiteral("1"), csv});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // No signal columns in an ordinary gauge's download; the temperature as stored.
        QCOMPARE(test::readBytes(csv), QByteArray("\xEF\xBB\xBF"
                                                  "时间,压力,单位,温度 ℃\r\n"
                                                  "2024-05-01 14:28:00,100,kPa,25.0\r\n"
                                                  "2024-05-01 14:29:00,100.5,kPa,25.0\r\n") +
                                           QByteArray(writer ? "2024-05-01 14:29:30,7.5,MPa,\r\n" : ""));

        const QString refused = QStringLiteral("cannot open archive %1 for writing: %2\n").arg(f.db, kReadOnlyOpen);
        r = test::runCli(base + QStringList{QStringLiteral("delete"), QStringLiteral("1")});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, refused);
        r = test::runCli(base + QStringList{QStringLiteral("download")});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, refused);

        unchanged(f);
        closeWriter(f);
    }

    // The window browses a read-only archive, says once at start-up what it
    // cannot do, and keeps 删除 and 数据下载 off, also after 联机.
    void window()
    {
        test::SimProcess sim;
        const QString dev = sim.start({});
        QVERIFY(!dev.isEmpty());
        Fixture f;
        QVERIFY(makeFixture(f, kReadOnlyFile, kReadOnlyFolder, false, dev));
        QStringList boxes;
        test::ModalDriver driver([&](QWidget *m) {
            if (auto *box = qobject_cast<QMessageBox *>(m)) {
                boxes << box->text();
                test::press(box, QStringLiteral("确定"));
            } else {
                // Not expected here (the gauge search's question): told
                // below, and closed by the driver.
                boxes << QString::fromLatin1(m->metaObject()->className()) + QLatin1Char(' ') + m->windowTitle();
            }
        });
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(f.dir));
        QVERIFY(parts.archive.isReadOnly());
        WaitNotice wait;
        parts.dialogs.setWaitOverlay(&wait);
        {
            MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
            parts.dialogs.setMainWindow(&w);
            const auto button = [&w](const char *name) { return w.findChild<QPushButton *>(QLatin1String(name)); };
            w.show();
            QCOMPARE(boxes, QStringList{QString::fromUtf8(MainWindow::kReadOnlyArchiveText)});
            // Browsing works.
            QCOMPARE(w.downloadList()->rowCount(), 2);
            QCOMPARE(w.currentDownloadId(), 2);
            w.findChild<QTableView *>(QStringLiteral("DBGridEh2"))->setCurrentIndex(w.downloadList()->index(1, 0));
            QCOMPARE(w.recordTable()->rowCount(), 2);
            QVERIFY(!button("RzBitBtn7")->isEnabled());
            QVERIFY(!button("RzBitBtn5")->isEnabled());
            QVERIFY(button("RzBitBtn2")->isEnabled());
            QVERIFY(button("RzBitBtn8")->isEnabled());

            w.connectClicked(); // 联机
            QVERIFY2(boxes.size() == 2 && boxes.last().startsWith(QStringLiteral("联机成功")),
                     qPrintable(boxes.join(QStringLiteral(" | "))));
            QVERIFY(w.deviceLink().isPortOpen());
            QVERIFY(button("RzBitBtn4")->isEnabled());
            QVERIFY(!button("RzBitBtn5")->isEnabled());
            QVERIFY(!button("RzBitBtn7")->isEnabled());
            // The handlers themselves do nothing either: nothing is sent to
            // the gauge, and once what they may have queued has run, no box.
            const qint64 sent = w.deviceLink().counters().bytesOut;
            w.deleteClicked();
            w.downloadClicked();
            QTRY_VERIFY_WITH_TIMEOUT(!w.downloadRunning(), 20000);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(w.deviceLink().counters().bytesOut, sent);
            QCOMPARE(boxes.size(), 2);
            QVERIFY(!w.downloadRunning());
            QCOMPARE(parts.archive.archive().listDownloads().size(), 2);
        }
        parts.archive.close();
        unchanged(f);
    }
};

int main(int argc, char *argv[])
{
    // Comes before QApplication and the test object, so that the temporary folder is created by,
    // and belongs to, the unprivileged user. This is why the file has a main of its own.
    yltx::test::reexecUnprivileged(argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstReadOnlyArchive test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_readonly_archive.moc"
