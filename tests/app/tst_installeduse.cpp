// The first start of an installed program lays down the configuration and an
// empty archive in the user's folders without asking; it never makes an
// archive the user named elsewhere, and a portable program gets nothing.
#include "app/InstalledUse.h"
#include "archive/Archive.h"
#include "config/AppConfig.h"
#include "config/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

class TstInstalledUse : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

private Q_SLOTS:
    void init()
    {
        QDir(m_tmp.path()).removeRecursively();
        QDir().mkpath(m_tmp.path());
        qputenv("HOME", m_tmp.filePath("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_tmp.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", m_tmp.filePath("data").toUtf8());
    }

    void firstStartMakesConfigurationAndArchive()
    {
        const auto at = AppLocations::find(m_tmp.filePath("bin"), AppLocations::Layout::Installed);
        QString why;
        QVERIFY2(prepareInstalledUse(at, &why), qPrintable(why));
        QVERIFY(QFile::exists(m_tmp.filePath("config/yltx/sysfile.ini")));
        Archive archive;
        QVERIFY2(archive.open(m_tmp.filePath("data/yltx/bb.db"), &why), qPrintable(why));
        // A second start finds both and changes nothing.
        QVERIFY(prepareInstalledUse(at, &why));
    }

    void anArchiveNamedElsewhereIsNotMade()
    {
        const auto at = AppLocations::find(m_tmp.filePath("bin"), AppLocations::Layout::Installed);
        QDir().mkpath(m_tmp.filePath("config/yltx"));
        IniFile ini(at.configFile);
        const QString elsewhere = m_tmp.filePath("share/team.db");
        QVERIFY(ini.writeString(QString::fromUtf8(AppConfig::kSection), QString::fromUtf8(AppConfig::kDatabaseKey),
                                elsewhere));
        QString why;
        QVERIFY(prepareInstalledUse(at, &why));
        QVERIFY(!QFile::exists(elsewhere));
        QVERIFY(!QFile::exists(at.defaultArchive));
    }

    void portableGetsNothing()
    {
        QDir().mkpath(m_tmp.filePath("bin"));
        const auto at = AppLocations::find(m_tmp.filePath("bin"), AppLocations::Layout::Portable);
        QString why;
        QVERIFY(prepareInstalledUse(at, &why));
        QVERIFY(QDir(m_tmp.filePath("bin")).isEmpty());
        QVERIFY(!QDir(m_tmp.filePath("config")).exists());
    }
};

QTEST_MAIN(TstInstalledUse)
#include "tst_installeduse.moc"
