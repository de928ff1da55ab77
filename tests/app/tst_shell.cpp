// The desktop launcher, the splash window and the about box.
#include "app/AboutBox.h"
#include "app/DesktopShortcut.h"
#include "app/SplashScreen.h"
#include "ui/AppIcons.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace yltx;

class TstShell : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A file that cannot be opened reads as an empty string, so the comparison that follows fails
    // instead of the helper.
    static QString read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Returns the raw value of the first line that starts with the key and an equals sign, with
    // any escapes left in. The sign matters: "Name" must not match a longer key such as
    // "Name[zh]". For Type=Application the key has 4 characters, so the value starts at position
    // 5.
    static QString field(const QString &text, const QString &key)
    {
        for (const QString &line : text.split(u'\n')) {
            if (line.startsWith(key + u'='))
                return line.mid(key.size() + 1);
        }
        return {};
    }

private Q_SLOTS:
    void launcherContents()
    {
        const QString desktop = m_dir.filePath(QStringLiteral("Desktop"));
        QVERIFY(QDir().mkpath(desktop));
        // The space in the folder name makes the Exec and Path checks below differ: Exec has to be
        // quoted, Path is written as it is.
        const QString exeDir = m_dir.filePath(QStringLiteral("my apps"));
        QVERIFY(QDir().mkpath(exeDir));
        const QString exe = exeDir + QStringLiteral("/yltx");
        // exists() takes the full file name with its extension, whereas create() takes the bare
        // name and adds .desktop itself.
        QVERIFY(!DesktopShortcut::exists(desktop, QStringLiteral("KV3600控制.desktop")));
        QVERIFY(DesktopShortcut::create(desktop, QStringLiteral("KV3600控制"), exe, QStringLiteral("压力通信软件")));
        const QString file = desktop + QStringLiteral("/KV3600控制.desktop");
        QVERIFY(DesktopShortcut::exists(desktop, QStringLiteral("KV3600控制.desktop")));
        const QString text = read(file);
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QCOMPARE(field(text, QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(field(text, QStringLiteral("Name")), QStringLiteral("KV3600控制"));
        QCOMPARE(field(text, QStringLiteral("Comment")), QStringLiteral("压力通信软件"));
        QCOMPARE(field(text, QStringLiteral("Exec")), u'"' + exe + u'"');
        QCOMPARE(field(text, QStringLiteral("Path")), exeDir);
        QVERIFY(QFileInfo(file).permissions() & QFile::ExeOwner);
        // The launcher is written whole beside its place; nothing else stays on the desktop.
        QCOMPARE(QDir(desktop).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("KV3600控制.desktop")});
    }

    void execQuoting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/yltx/yltx"
                               << "\"/opt/yltx/yltx\"";
        QTest::newRow("space") << "/opt/my app/yltx"
                               << "\"/opt/my app/yltx\"";
        QTest::newRow("dollar and quote") << "/opt/a$b\"c/yltx"
                                          << "\"/opt/a\\\\$b\\\\\"c/yltx\"";
        QTest::newRow("backtick") << "/opt/a`b/yltx"
                                  << "\"/opt/a\\\\`b/yltx\"";
        QTest::newRow("backslash") << "/opt/a\\b/yltx"
                                   << "\"/opt/a\\\\\\\\b/yltx\"";
        // A percent sign starts a field code in Exec, so it is doubled rather than given a
        // backslash: 100% becomes 100%%.
        QTest::newRow("percent") << "/opt/100%/yltx"
                                 << "\"/opt/100%%/yltx\"";
    }
    void execQuoting()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(DesktopShortcut::quoteExecArgument(path), exec);
    }

    void existingLauncherIsNeverRewritten()
    {
        const QString desktop = m_dir.filePath(QStringLiteral("Desktop2"));
        QVERIFY(QDir().mkpath(desktop));
        const QString file = desktop + QStringLiteral("/KV3600控制.desktop");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Deliberately not a valid desktop entry, to show that the content plays no part in the
        // answer and is left as it was.
        f.write("user's own launcher");
        f.close();
        // Only the file name is looked at.
        QVERIFY(DesktopShortcut::exists(desktop, QStringLiteral("KV3600控制.desktop")));
        QCOMPARE(read(file), QStringLiteral("user's own launcher"));
    }

    void wrongExtensionIsRefused()
    {
        const QString link = m_dir.filePath(QStringLiteral("x.lnk"));
        try {
            DesktopShortcut::makeShellLink(QStringLiteral("/bin/true"), QString(), link, QStringLiteral("d"));
            QFAIL("no error raised");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("快捷方式的扩展名必须是“DESKTOP”！"));
        }
        QVERIFY(!QFileInfo::exists(link));
        // The extension test ignores letter case.
        QVERIFY(DesktopShortcut::makeShellLink(QStringLiteral("/bin/true"), QString(),
                                               m_dir.filePath(QStringLiteral("y.DESKTOP")), QStringLiteral("d")));
    }

    void noDesktopFolderNoLauncher()
    {
        const QString missing = m_dir.filePath(QStringLiteral("no-desktop"));
        // A missing desktop is reported by the return value, and the folder is not created as a
        // side effect.
        QVERIFY(!DesktopShortcut::create(missing, QStringLiteral("KV3600控制"), QStringLiteral("/bin/true"),
                                         QStringLiteral("d")));
        QVERIFY(!QFileInfo::exists(missing));
    }

    void splashClosesAfterFiftyTicks()
    {
        SplashScreen splash;
        QCOMPARE(splash.size(), QSize(730, 462));
        auto *label = splash.findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("适用KV3500、KV3640、KV3650、KV3660"));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(225, 225, 225));
        QVERIFY(splash.timer()->isActive()); // running from creation
        int ticksSeenAt49 = -1;
        QObject::connect(splash.timer(), &QTimer::timeout, &splash, [&] {
            if (splash.tickCount() == 49)
                ticksSeenAt49 = 49;
        });
        splash.exec(); // returns only when the splash closed itself
        QCOMPARE(splash.tickCount(), SplashScreen::kTicks);
        QCOMPARE(ticksSeenAt49, 49);
        QVERIFY(!splash.timer()->isActive());
        QVERIFY(!splash.isVisible());
    }

    // The trace folder's line is whole in view: the folder itself when it
    // fits, else cut in the middle (its start and its end shown), and whole
    // in the tooltip; nothing overlaps the 关闭 button or leaves the box.
    void aboutBoxShowsTheTraceFolder_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short folder") << "/tmp/st" << false;
        QTest::newRow("long folder") << QStringLiteral("/tmp/") +
                                            QStringLiteral("a-rather-long-folder-name/").repeated(8)
                                     << true;
    }
    void aboutBoxShowsTheTraceFolder()
    {
        QFETCH(QString, state);
        QFETCH(bool, cut);
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", state.toUtf8());
        AppIcons icons;
        AboutBox about(icons);
        saved.isNull() ? qunsetenv("XDG_STATE_HOME") : qputenv("XDG_STATE_HOME", saved);
        about.show();
        const QString folder = state + QStringLiteral("/yltx");
        QLabel *line = about.traceFolderLabel();
        QCOMPARE(line->toolTip(), folder);
        QVERIFY2(line->fontMetrics().horizontalAdvance(line->text()) <= line->contentsRect().width(),
                 qPrintable(line->text()));
        if (cut) {
            QVERIFY2(line->text().contains(QChar(0x2026)), qPrintable(line->text()));
            QVERIFY(line->text().startsWith(QStringLiteral("/tmp/a-")));
            QVERIFY(line->text().endsWith(QStringLiteral("/yltx")));
        } else {
            QCOMPARE(line->text(), folder);
        }
        const auto inBox = [&](QWidget *w) { return QRect(w->mapTo(&about, QPoint(0, 0)), w->size()); };
        auto *note = about.findChild<QLabel *>(QStringLiteral("traceNote"));
        QVERIFY(note);
        QVERIFY(note->heightForWidth(note->width()) <= note->height());
        const QRect button = inBox(about.findChild<QWidget *>(QStringLiteral("RzBitBtn2")));
        for (QWidget *w : {static_cast<QWidget *>(note), static_cast<QWidget *>(line)}) {
            QVERIFY(about.rect().contains(inBox(w)));
            QVERIFY(!inBox(w).intersects(button));
        }
    }

    void aboutBoxVersionAndFade_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("background") << "RzPanel1";
        QTest::newRow("title strip") << "Panel1";
        QTest::newRow("关闭") << "RzBitBtn2";
    }
    void aboutBoxVersionAndFade()
    {
        QFETCH(QString, trigger);
        AppIcons icons;
        AboutBox about(icons);
        QCOMPARE(about.size(), QSize(524, 391));
        QList<int> alphas;
        QObject::connect(
            about.timer(), &QTimer::timeout, &about, [&] { alphas.append(about.alpha()); }, Qt::QueuedConnection);
        bool clickedTwice = false;
        QTimer::singleShot(0, &about, [&] {
            auto *label = about.findChild<QLabel *>(QStringLiteral("Label2"));
            QVERIFY(label);
            QCOMPARE(label->text(), QStringLiteral("版本：2.0.0.0"));
            // Clicks on pictures and labels do not start the fade.
            QTest::mouseClick(about.findChild<QLabel *>(QStringLiteral("Image1")), Qt::LeftButton);
            QTest::mouseClick(label, Qt::LeftButton);
            QVERIFY(!about.timer()->isActive());
            QWidget *target = about.findChild<QWidget *>(trigger);
            QVERIFY(target);
            if (auto *b = qobject_cast<QPushButton *>(target))
                b->click();
            else
                QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(3, target->height() - 3));
            QVERIFY(about.timer()->isActive());
            // A second click during the fade does not speed it up.
            QTimer::singleShot(30, &about, [&] {
                QTest::mouseClick(about.findChild<QWidget *>(QStringLiteral("RzPanel1")), Qt::LeftButton, {},
                                  QPoint(3, 380));
                clickedTwice = true;
            });
        });
        about.exec();
        QVERIFY(clickedTwice);
        QCOMPARE(about.fadeTicks(), 51);
        QCOMPARE(about.alpha(), 0);
        QVERIFY(!about.isVisible());
    }
};

QTEST_MAIN(TstShell)
#include "tst_shell.moc"
