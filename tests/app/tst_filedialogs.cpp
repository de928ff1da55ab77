// The main window's file dialogs (export, report, import, another archive
// file) on real widgets: where each starts (the user's documents folder, or
// the home folder without one, never the program's folder), the name it
// suggests, and the folder it remembers per kind in the per-user settings,
// across windows and runs. HOME and XDG_CONFIG_HOME are a temporary folder's.
#include "../ui/appparts.h"
#include "../windowtest.h"

#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "archive/Archive.h"
#include "ui/AppIcons.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace yltx;
using namespace yltx::test;

namespace {

const QDateTime kDownloaded(QDate(2026, 12, 16), QTime(23, 33, 5));
constexpr const char *kAsOffered = "(as offered)";

// Which dialog, opened how.
enum Kind
{
    ExportDialog,
    ReportDialog,
    ImportDialog,
    ArchiveDialog
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class TstFileDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_program; // the program's folder: sysfile.ini and bb.db
    QString home() const { return m_root.filePath(QStringLiteral("home")); }
    QString documents() const { return home() + QStringLiteral("/Documents"); }

    // What one dialog showed, and what the user did in it.
    struct Seen
    {
        QString objectName;
        QString folder;  // the folder it showed first
        QString offered; // the file name it offered, without its folder
    };

    // Opens the dialog of the kind in a main window on the program's
    // archive; the user types `file` (a path) and accepts, accepts the name
    // offered for kAsOffered, or cancels when it is empty. Message boxes
    // after it are answered 取消 (确定 where there is none).
    Seen openDialog(Kind kind, const QString &file)
    {
        AppIcons icons;
        AppParts parts;
        Seen seen;
        if (!parts.start(m_program))
            return seen;
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        // A dialog that chose no folder of its own would show the folder any
        // file dialog showed last, or the working folder: the program's, here.
        QDir::setCurrent(m_program);
        {
            QFileDialog elsewhere(nullptr, QString(), m_program);
            elsewhere.setOption(QFileDialog::DontUseNativeDialog);
            QTimer::singleShot(0, &elsewhere, &QDialog::reject);
            elsewhere.exec();
        }
        ModalDriver driver([&](QWidget *m) {
            if (auto *d = qobject_cast<QFileDialog *>(m)) {
                seen.objectName = d->objectName();
                seen.folder = d->directory().absolutePath();
                const QString offered = d->selectedFiles().value(0);
                seen.offered =
                    offered.isEmpty() || QFileInfo(offered).isDir() ? QString() : QFileInfo(offered).fileName();
                if (file.isEmpty()) {
                    d->reject();
                    return;
                }
                if (file != QLatin1String(kAsOffered))
                    d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(file);
                QMetaObject::invokeMethod(d, "accept");
            } else if (auto *box = qobject_cast<QMessageBox *>(m)) {
                if (!press(box, QStringLiteral("取消")) && !press(box, QStringLiteral("确定")))
                    box->reject(); // a box this test does not expect: closed, and the checks tell
            } else if (auto *dialog = qobject_cast<QDialog *>(m); dialog && dialog->objectName() == "archiveSettings") {
                // 数据库设定: its 浏览… opens the file dialog (from the event loop,
                // so that the driver sees it); then it is left as it was.
                QTimer::singleShot(0, dialog, [dialog] {
                    dialog->findChild<QPushButton *>(QStringLiteral("browseButton"))->click();
                    dialog->reject();
                });
            }
        });
        switch (kind) {
        case ExportDialog:
            w.findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->click();
            break;
        case ReportDialog:
            w.findChild<QPushButton *>(QStringLiteral("RzBitBtn8"))->click(); // 数据分析
            w.findChild<QPushButton *>(QStringLiteral("pdfReport"))->click();
            break;
        case ImportDialog:
            w.findChild<QPushButton *>(QStringLiteral("importButton"))->click();
            break;
        case ArchiveDialog:
            w.findChild<QToolButton *>(QStringLiteral("archiveButton"))->click();
            break;
        }
        return seen;
    }

    static void forgetFolders()
    {
        QSettings settings(QStringLiteral("yltx"), QStringLiteral("yltx"));
        settings.remove(QStringLiteral("fileFolders"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("HOME", home().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home() + QStringLiteral("/.config")).toUtf8());
        QVERIFY(QDir().mkpath(documents()));
        m_program = m_root.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(m_program));
        QFile ini(m_program + QStringLiteral("/sysfile.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[系统]\n串口号=1\n数据库=bb.db\n");
        ini.close();
        const QString db = m_program + QStringLiteral("/bb.db");
        QVERIFY(Archive::createEmpty(db));
        Archive a(QStringLiteral("tst-filedialogs"));
        QVERIFY(a.open(db));
        DownloadSource source;
        source.kind = DownloadKind::Block;
        source.model = QStringLiteral("KV3640");
        QVERIFY(a.addDownloadWithReadings(kDownloaded, sampleReadings(kDownloaded.addDays(-1)), nullptr, nullptr,
                                          source) > 0);
    }

    void init() { forgetFolders(); }

    // Nothing remembered: each dialog starts in the documents folder (the
    // home folder where there is none), never in the program's folder;
    // export and report offer a name of the gauge model and download time.
    void startFolder_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("offered");
        QTest::newRow("export") << ExportDialog << "SaveDialog1"
                                << "KV3640_2026-12-16_23-33-05";
        QTest::newRow("report") << ReportDialog << "reportDialog"
                                << "压力测试报告_KV3640_2026-12-16_23-33-05.pdf";
        QTest::newRow("import") << ImportDialog << "importDialog" << QString();
        QTest::newRow("archive file") << ArchiveDialog << "archiveFileDialog" << QString();
    }
    void startFolder()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, objectName);
        QFETCH(QString, offered);
        Seen seen = openDialog(kind, {});
        QCOMPARE(seen.objectName, objectName);
        QCOMPARE(seen.folder, documents());
        QCOMPARE(seen.offered, offered);

        // Without a documents folder: the home folder.
        QVERIFY(QDir(documents()).removeRecursively());
        seen = openDialog(kind, {});
        QVERIFY(QDir().mkpath(documents()));
        QCOMPARE(seen.folder, home());
    }

    // The folder chosen is the next dialog's of that kind, in a new window as
    // after a new start (it is in the per-user settings file), and only
    // that kind's; a remembered folder that is gone gives the documents
    // folder again.
    void remembersTheFolderPerKind_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("file"); // chosen in the kind's own folder
        QTest::newRow("export") << ExportDialog << "readings.csv";
        QTest::newRow("report") << ReportDialog << "report.pdf";
        QTest::newRow("import") << ImportDialog << "readings.csv";
        QTest::newRow("archive file") << ArchiveDialog << "other.db";
    }
    void remembersTheFolderPerKind()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, file);
        const QString folder =
            m_root.filePath(QStringLiteral("chosen/%1").arg(QString::fromUtf8(QTest::currentDataTag())));
        QVERIFY(QDir().mkpath(folder));
        // The files to open are there; the one imported is refused, so that
        // the archive stays as it is.
        if (kind == ImportDialog || kind == ArchiveDialog) {
            QFile existing(folder + u'/' + file);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("not, a, reading\n");
            existing.close();
        }
        QVERIFY(!openDialog(kind, folder + u'/' + file).objectName.isEmpty());

        QCOMPARE(openDialog(kind, {}).folder, folder);
        const QSettings kept(home() + QStringLiteral("/.config/yltx/yltx.conf"), QSettings::IniFormat);
        QVERIFY2(kept.childGroups().contains(QStringLiteral("fileFolders")), qPrintable(kept.fileName()));
        // The other kinds still start in the documents folder.
        for (Kind other : {ExportDialog, ReportDialog, ImportDialog, ArchiveDialog}) {
            if (other != kind)
                QCOMPARE(openDialog(other, {}).folder, documents());
        }

        QVERIFY(QDir(folder).removeRecursively());
        QCOMPARE(openDialog(kind, {}).folder, documents());
    }

    // The export offers the name in the folder it remembers, so the file is
    // written there when the user only presses 保存.
    void exportWritesTheSuggestedName()
    {
        const QString folder = m_root.filePath(QStringLiteral("exports"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(!openDialog(ExportDialog, folder + QStringLiteral("/first.xls")).objectName.isEmpty());
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/first.xls")));
        const Seen seen = openDialog(ExportDialog, QString::fromLatin1(kAsOffered));
        QCOMPARE(seen.folder, folder);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/KV3640_2026-12-16_23-33-05.xls")));
    }
};

QTEST_MAIN(TstFileDialogs)
#include "tst_filedialogs.moc"
