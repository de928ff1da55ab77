// The archive in use: opened for browsing, created where it is missing,
// switched with the one in use kept when the other cannot be opened, an
// upgrade told once, and changes made by another connection noticed.
#include "../testutil.h"

#include "archive/CurrentArchive.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

class TstCurrentArchive : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    int m_n = 0;

    // An archive file with n downloads (one reading each) in a folder of its own.
    QString archiveWith(int downloads)
    {
        const QString path = m_root.filePath(QStringLiteral("a%1.db").arg(++m_n));
        QList<QPair<QDateTime, int>> rows;
        for (int i = 0; i < downloads; ++i)
            rows.append({QDateTime(QDate(2024, 5, 1 + i), QTime(9, 0)), 1});
        return test::makeArchive(path, rows) ? path : QString();
    }
    // Another program stores a download in the archive at path.
    static bool storeElsewhere(const QString &path)
    {
        Archive other(QStringLiteral("elsewhere"));
        return other.open(path) && other.addDownload(QDateTime(QDate(2024, 7, 1), QTime(8, 0))) > 0;
    }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void opensForBrowsing()
    {
        const QString path = archiveWith(2);
        QVERIFY(!path.isEmpty());
        CurrentArchive current;
        QSignalSpy opened(&current, &CurrentArchive::opened);
        QSignalSpy upgraded(&current, &CurrentArchive::upgraded);
        QString why;
        QVERIFY2(current.open(path, &why), qPrintable(why));
        QVERIFY(current.isOpen());
        QVERIFY(!current.isReadOnly());
        QCOMPARE(current.path(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(current.archive().listDownloads().size(), 2);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(upgraded.size(), 0);
        QVERIFY(current.upgradeNotice().isEmpty());
    }

    // An older layout is upgraded on opening; the notice says so once, with
    // the backup, and the next open has none.
    void upgradeToldOnce()
    {
        const QString path = m_root.filePath(QStringLiteral("original.db"));
        QVERIFY(test::makeOriginalArchive(path));
        CurrentArchive current;
        QSignalSpy upgraded(&current, &CurrentArchive::upgraded);
        QVERIFY(current.open(path));
        const QString notice = QStringLiteral("archive upgraded from version 0 to %1; backup at %2")
                                   .arg(Archive::kSchemaVersion)
                                   .arg(path + QStringLiteral(".bak-v0"));
        QCOMPARE(current.upgradeNotice(), notice);
        QCOMPARE(upgraded.size(), 1);
        QCOMPARE(upgraded.first().first().toString(), notice);
        QVERIFY(current.open(path));
        QVERIFY(current.upgradeNotice().isEmpty());
        QCOMPARE(upgraded.size(), 1);
    }

    void cannotOpen_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not an archive") << QByteArray("Standard Jet DB\0\0\0", 18);
    }
    void cannotOpen()
    {
        QFETCH(QByteArray, content);
        const QString path = m_root.filePath(QStringLiteral("bad%1.db").arg(++m_n));
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        CurrentArchive current;
        QSignalSpy opened(&current, &CurrentArchive::opened);
        QString why;
        QVERIFY(!current.open(path, &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(!current.isOpen());
        QCOMPARE(opened.size(), 0);
        QCOMPARE(QFileInfo::exists(path), !content.isEmpty()); // nothing made
    }

    // A missing file is made empty and opened; an existing one is never
    // replaced; a folder that is missing is the reason told.
    void createAndOpen()
    {
        // One at a time: every CurrentArchive is the program's one connection.
        {
            CurrentArchive current;
            const QString fresh = m_root.filePath(QStringLiteral("fresh.db"));
            QString why;
            QVERIFY2(current.createAndOpen(fresh, &why), qPrintable(why));
            QVERIFY(!current.isReadOnly());
            QCOMPARE(current.archive().listDownloads().size(), 0);
        }
        const QString existing = archiveWith(1);
        const QByteArray before = bytes(existing);
        CurrentArchive current;
        QString why;
        QVERIFY(!current.createAndOpen(existing, &why));
        QVERIFY(!current.isOpen());
        QCOMPARE(bytes(existing), before);

        why.clear();
        QVERIFY(!current.createAndOpen(m_root.filePath(QStringLiteral("no/such/folder/bb.db")), &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(!current.isOpen());
    }

    // Switching: the new archive is the current one, and watching waits for
    // the caller; one that cannot be opened leaves the one in use open, and
    // watched as it was.
    void switching_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("watching");
        QTest::newRow("to another, watching") << true << true;
        QTest::newRow("to another, not watching") << true << false;
        QTest::newRow("to a missing one, watching") << false << true;
        QTest::newRow("to a missing one, not watching") << false << false;
    }
    void switching()
    {
        QFETCH(bool, targetExists);
        QFETCH(bool, watching);
        const QString first = archiveWith(2);
        const QString second = targetExists ? archiveWith(3) : m_root.filePath(QStringLiteral("none.db"));
        CurrentArchive current;
        QVERIFY(current.open(first));
        if (watching)
            current.startWatching();
        QSignalSpy opened(&current, &CurrentArchive::opened);
        QString why;
        QCOMPARE(current.switchTo(second, &why), targetExists);
        QVERIFY(current.isOpen());
        if (targetExists) {
            QCOMPARE(current.path(), QFileInfo(second).absoluteFilePath());
            QCOMPARE(current.archive().listDownloads().size(), 3);
            QCOMPARE(opened.size(), 1);
            QVERIFY(!current.isWatching());
            current.startWatching();
        } else {
            QVERIFY(!why.isEmpty());
            QCOMPARE(current.path(), QFileInfo(first).absoluteFilePath());
            QCOMPARE(current.archive().listDownloads().size(), 2);
            QCOMPARE(opened.size(), 0);
            QCOMPARE(current.isWatching(), watching);
            QVERIFY(!QFileInfo::exists(second));
            if (!watching)
                current.startWatching();
        }
        // What another program stores in the archive now current is noticed.
        QSignalSpy changed(&current, &CurrentArchive::changedElsewhere);
        QVERIFY(storeElsewhere(targetExists ? second : first));
        QVERIFY(changed.wait(10000));
        current.stopWatching();
        QVERIFY(!current.isWatching());
        current.close();
        QVERIFY(!current.isOpen());
    }
};

QTEST_GUILESS_MAIN(TstCurrentArchive)
#include "tst_currentarchive.moc"
