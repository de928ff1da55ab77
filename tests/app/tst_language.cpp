// The interface language: which language a setting and a locale choose, 语言
// in sysfile.ini, the main window's language menu, and every window opened on
// the offscreen platform in English (no Chinese character anywhere a person
// reads: titles, labels, buttons, tooltips, placeholders, list items, tabs,
// column headers, menus, the message boxes raised) and in Chinese (the
// program's own texts, as before). Among them the core's messages as windows
// show them: an archive that cannot be opened, a server setting that is
// malformed, a port that only echoes, a download with a record left out, a
// recording whose download was deleted; the English windows hold no Chinese,
// the Chinese ones no English sentence.
#include "../ui/appparts.h"
#include "app/AboutBox.h"
#include "app/GaugeConnector.h"
#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "archive/DownloadDetails.h"
#include "base/Language.h"
#include "config/AppConfig.h"
#include "device/Connection.h"
#include "device/DeviceLink.h"
#include "device/GaugeBench.h"
#include "device/LoopbackTransport.h"
#include "device/Protocol.h"
#include "download/BlockDownload.h"
#include "sim/GaugeSim.h"
#include "ui/AppIcons.h"
#include "ui/WaitNotice.h"
#include "windows/ArchiveSettings.h"
#include "windows/DownloadDialog.h"
#include "windows/DownloadInfoDialog.h"
#include "windows/DuplicatePrompt.h"
#include "windows/LiveWindow.h"
#include "windows/LiveWindowNames.h"
#include "windows/MultiLiveWindow.h"
#include "windows/PortSettingsDialog.h"
#include "windows/PressureConverter.h"

#include "../windowtest.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QXmlStreamReader>
#include <QtTest>

using namespace yltx;
using namespace yltx::test;

namespace {

// A Chinese character or Chinese punctuation (，。：（）！？“”…).
bool hasChinese(const QString &text)
{
    // Compiled once, on the first call, and one hit anywhere in the text is enough. The ranges
    // hold the ideographs, the CJK punctuation, the full-width forms up to ？ and the two curly
    // double quotes, so an English text that uses “ or ” counts as Chinese too; English texts must
    // use straight double quotes.
    static const QRegularExpression re(QStringLiteral(
        "[\\x{3400}-\\x{4dbf}\\x{4e00}-\\x{9fff}\\x{3000}-\\x{303f}\\x{ff01}-\\x{ff1f}\\x{201c}\\x{201d}]"));
    return re.match(text).hasMatch();
}

// Builds the entry format that the two window tests search: place, colon, space, text. A
// QToolButton named languageButton that reads 语言 becomes "QToolButton languageButton: 语言". Empty
// texts are dropped, so an unset tooltip leaves no entry and a list stays empty when a window
// shows nothing at all. Changing the ": " separator breaks the word checks of both tests.
void addText(QStringList &out, const QString &where, const QString &text)
{
    if (!text.isEmpty())
        out << where + QStringLiteral(": ") + text;
}

// Takes the horizontal headers only; the cells hold archive data, not texts of the interface. A
// view that has no model yet has no columns to name and adds nothing.
void addHeaders(QStringList &out, const QString &where, QAbstractItemModel *model)
{
    if (!model)
        return;
    for (int c = 0; c < model->columnCount(); ++c)
        addText(out, where + QStringLiteral(" column"), model->headerData(c, Qt::Horizontal).toString());
}

// Every text a person reads in a window and its children, each as
// "objectName: text".
QStringList visibleTexts(QWidget *window)
{
    QStringList out;
    // The search goes through all levels of children but leaves out the window itself, hence the
    // prepend; without it the window's own title and, for a message box, its text would be missed.
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        const QString where = QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
        // Only a top-level widget shows its title to a person. Dialogs owned by the window are
        // found as children and still count as windows, so their titles are read as well.
        if (w->isWindow())
            addText(out, where + QStringLiteral(" title"), w->windowTitle());
        addText(out, where + QStringLiteral(" tooltip"), w->toolTip());
        addText(out, where + QStringLiteral(" accessible name"), w->accessibleName());
        // The casts from here on are separate tests, not an else chain, because each adds a
        // different kind of text and a widget has already given its tooltip and accessible name
        // above.
        if (auto *l = qobject_cast<QLabel *>(w))
            addText(out, where, l->text());
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            addText(out, where, b->text());
        if (auto *g = qobject_cast<QGroupBox *>(w))
            addText(out, where, g->title());
        // The placeholder belongs to the program, while the content of a line edit is data or
        // typed input, so only the former is read.
        if (auto *e = qobject_cast<QLineEdit *>(w))
            addText(out, where + QStringLiteral(" placeholder"), e->placeholderText());
        if (auto *e = qobject_cast<QPlainTextEdit *>(w))
            addText(out, where, e->toPlainText());
        // QTextEdit and QPlainTextEdit are unrelated classes in Qt, as are QTableView and
        // QTreeView below; each needs its own cast.
        if (auto *e = qobject_cast<QTextEdit *>(w))
            addText(out, where, e->toPlainText());
        if (auto *c = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < c->count(); ++i)
                addText(out, where + QStringLiteral(" item"), c->itemText(i));
        }
        if (auto *t = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < t->count(); ++i)
                addText(out, where + QStringLiteral(" tab"), t->tabText(i));
        }
        if (auto *v = qobject_cast<QTableView *>(w))
            addHeaders(out, where, v->model());
        if (auto *v = qobject_cast<QTreeView *>(w))
            addHeaders(out, where, v->model());
        if (auto *m = qobject_cast<QMessageBox *>(w)) {
            addText(out, where + QStringLiteral(" text"), m->text());
            addText(out, where + QStringLiteral(" detail"), m->informativeText());
        }
        // An action without a tooltip of its own reports its text as one, so the same words can
        // turn up twice. That is harmless, as the tests ask whether a text is present and not how
        // often.
        for (QAction *a : w->actions()) {
            addText(out, where + QStringLiteral(" action"), a->text());
            addText(out, where + QStringLiteral(" action tooltip"), a->toolTip());
        }
    }
    // Menus are widgets too, so their actions were also listed above under the class name; here
    // they appear again under "menu " and the object name. Separators have no text and drop out.
    for (QMenu *m : window->findChildren<QMenu *>()) {
        for (QAction *a : m->actions())
            addText(out, QStringLiteral("menu ") + m->objectName(), a->text());
    }
    return out;
}

// Tests whole entries, place included, so a Chinese object name would be reported just like a
// Chinese text. The place stays in the result so that a failure tells which widget to look at.
QStringList chineseIn(const QStringList &texts)
{
    QStringList found;
    for (const QString &t : texts) {
        if (hasChinese(t))
            found << t;
    }
    return found;
}

// The texts (after "where: ") holding a run of two or more English words
// (letters only, two or more each, one space apart) in what a person reads
// (a rich text's words, not its markup): a sentence or a phrase
// left untranslated. A unit (kPa, mmH2O), a model code (KV3640), a name
// (PostgreSQL, yltx) or a path stands alone among Chinese words, so it is no
// run.
QStringList englishIn(const QStringList &texts)
{
    static const QRegularExpression run(
        QStringLiteral("(?<![A-Za-z0-9_./-])[A-Za-z]{2,} [A-Za-z]{2,}(?![A-Za-z0-9_])"));
    QStringList found;
    for (const QString &t : texts) {
        const qsizetype colon = t.indexOf(QStringLiteral(": "));
        QString text = colon < 0 ? t : t.mid(colon + 2);
        if (Qt::mightBeRichText(text)) // what a person reads of it, not its markup
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        if (run.match(text).hasMatch())
            found << t;
    }
    return found;
}

// A step of the walk that did not come about: said, and false.
bool failed(const char *step)
{
    qWarning("walk step failed: %s", step);
    return false;
}

// Answers every modal dialog as a user who agrees would (a message box by
// its default button, another dialog by accepting it) and keeps the texts
// each showed.
struct AgreeingUser
{
    QStringList texts;
    int dialogs = 0;
    ModalDriver driver{[this](QWidget *m) {
        texts += visibleTexts(m);
        ++dialogs;
        if (auto *box = qobject_cast<QMessageBox *>(m)) {
            QAbstractButton *b = box->defaultButton() ? box->defaultButton() : box->buttons().first();
            b->click();
        } else if (auto *d = qobject_cast<QDialog *>(m)) {
            d->accept();
        }
    }};
};

} // namespace

class TstLanguage : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    // Counts up before each use, giving prog1, prog2 and so on. Each call of programDir() thus
    // gets a fresh folder, and a language saved by one test never reaches the next.
    int m_n = 0;

    // A program folder: sysfile.ini (with the given extra lines) and an
    // archive of one download.
    QString programDir(const QByteArray &extra = {})
    {
        const QString dir = m_root.filePath(QStringLiteral("prog%1").arg(++m_n));
        QDir().mkpath(dir);
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return {};
        // The extra lines come last, still inside the 系统 section, so a caller passes plain
        // key=value lines without a section header. Each must end its own line.
        ini.write("[系统]\n串口号=1\n数据库=bb.db\n" + extra);
        ini.close();
        if (!test::makeArchive(dir + QStringLiteral("/bb.db"), {{QDateTime(QDate(2024, 3, 5), QTime(9, 0)), 40}}))
            return {};
        return dir;
    }

    // Opens every window of the program, each as a person would see it, and
    // returns the texts of each by window; with a folder, screenshots of the
    // main window, the live window and the download dialog are saved there.
    QMap<QString, QStringList> openEverything(const QString &shots = {})
    {
        QMap<QString, QStringList> texts;
        const auto shoot = [&](QWidget *w, const char *name) {
            if (!shots.isEmpty())
                w->grab().save(shots + u'/' + QLatin1String(name) + QStringLiteral(".png"));
        };
        AppIcons icons;
        test::AppParts parts;
        parts.start(programDir());

        // Main window with its analysis shown.
        {
            MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
            w.resize(1280, 800);
            w.show();
            QTest::qWait(50);
            w.findChild<QPushButton *>(QStringLiteral("RzBitBtn8"))->click();
            QTest::qWait(50);
            shoot(&w, "main");
            texts[QStringLiteral("main")] = visibleTexts(&w);
            // The language menu's message box, raised by choosing a language.
            QStringList boxes;
            ModalDriver driver([&](QWidget *m) {
                boxes += visibleTexts(m);
                if (auto *box = qobject_cast<QMessageBox *>(m))
                    box->buttons().first()->click();
            });
            auto *menu = w.findChild<QMenu *>(QStringLiteral("languageMenu"));
            const QString other = currentLanguage() == UiLanguage::English ? QStringLiteral("languageChinese")
                                                                           : QStringLiteral("languageEnglish");
            menu->findChild<QAction *>(other)->trigger();
            texts[QStringLiteral("language message")] = boxes;
        }

        // The live window and the download dialog against a simulated gauge.
        {
            auto *line = new LoopbackTransport;
            auto options = sim::SimOptions::parse({QStringLiteral("--quiet")}, nullptr);
            sim::GaugeSim gauge(*options);
            DeviceLink link(nullptr, line);
            if (!gauge.start(*line, nullptr) || !link.openPort(QStringLiteral("/dev/ttyUSB0")))
                return {};
            link.setSignalModel(true);
            {
                LiveWindow live(parts.settings, parts.archive, parts.dialogs, link, icons);
                live.show();
                QTest::qWait(50);
                shoot(&live, "live");
                texts[QStringLiteral("live")] = visibleTexts(&live);
            }
            BlockDownload download(link, parts.archive.archive());
            DownloadDialog xz(download, link, parts.dialogs, icons);
            xz.show();
            QTest::qWait(50);
            shoot(&xz, "download");
            texts[QStringLiteral("download")] = visibleTexts(&xz);
        }

        const auto open = [&](const char *name, QWidget &w) {
            w.show();
            QTest::qWait(20);
            texts[QLatin1String(name)] = visibleTexts(&w);
        };
        {
            PortSettingsDialog w(parts.settings, nullptr, [] { return QList<PortEntry>{}; });
            open("port settings", w);
        }
        {
            PressureConverter w;
            open("converter", w);
        }
        {
            GaugeBench bench;
            bench.setGauges({{QStringLiteral("/dev/ttyUSB0"), {}}, {QStringLiteral("/dev/ttyUSB1"), {}}});
            MultiLiveWindow w(parts.settings, parts.archive, parts.dialogs, bench, icons);
            open("multi-gauge", w);
        }
        {
            DownloadInfoDialog w(parts.archive.archive(), 1);
            open("details", w);
        }
        {
            AboutBox w(icons);
            open("about", w);
        }
        {
            SplashScreen w;
            open("first start", w);
        }
        {
            WaitNotice w;
            open("wait", w);
        }
        // The repeated-readings prompt, answered once its texts are read.
        {
            DuplicateReport report;
            report.id = 2;
            report.total = 40;
            report.repeated = 40;
            report.holders = {{1, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), 40}};
            QStringList seen;
            ModalDriver driver([&](QWidget *m) {
                seen += visibleTexts(m);
                if (auto *box = qobject_cast<QMessageBox *>(m))
                    box->buttons().first()->click();
            });
            askDropRepeated(nullptr, report);
            texts[QStringLiteral("duplicate prompt")] = seen;
        }
        // A confirmation and a message of the program's dialogs.
        {
            QStringList seen;
            ModalDriver driver([&](QWidget *m) {
                seen += visibleTexts(m);
                if (auto *box = qobject_cast<QMessageBox *>(m))
                    box->buttons().first()->click();
            });
            parts.dialogs.confirmBox(DownloadDialog::noDataText());
            parts.dialogs.infoBox(DownloadDialog::noDataText());
            texts[QStringLiteral("message boxes")] = seen;
        }
        if (!coreMessages(parts, icons, &texts))
            return {};
        return texts;
    }

    // The core's messages where windows show them, each by the way a user
    // meets it; false when a step did not come about.
    bool coreMessages(test::AppParts &parts, AppIcons &icons, QMap<QString, QStringList> *texts)
    {
        // Another archive that cannot be opened (数据库设定 switched to a file that is not there).
        {
            MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
            AgreeingUser user;
            if (w.switchArchive(m_root.filePath(QStringLiteral("gone/bb.db"))))
                return failed("a missing archive was opened");
            (*texts)[QStringLiteral("archive not opened")] = user.texts;
        }
        // 数据库设定 testing a server setting whose port is no port.
        {
            ArchiveSettings w(QStringLiteral("bb.db"), parts.settings.fileName());
            w.serverChoice()->setChecked(true);
            w.serverEdit()->setText(QStringLiteral("postgresql://yltx@localhost:99999/archive"));
            if (w.testConnection())
                return failed("a port of 99999 was taken");
            w.show();
            (*texts)[QStringLiteral("server setting")] = visibleTexts(&w);
        }
        // 联机 on a port that only gives back what it is sent.
        {
            auto *line = new LoopbackTransport;
            auto options = sim::SimOptions::parse(
                {QStringLiteral("--quiet"), QStringLiteral("--silent"), QStringLiteral("--echo")}, nullptr);
            sim::GaugeSim gauge(*options);
            DeviceLink link(nullptr, line);
            if (!gauge.start(*line, nullptr))
                return failed("the echoing gauge did not start");
            QWidget window;
            GaugeConnector connector(link, parts.settings, parts.dialogs, &window);
            connector.setPortLister([] { return QList<PortEntry>{}; });
            AgreeingUser user;
            connector.connectGauge();
            (*texts)[QStringLiteral("echo port")] = user.texts;
        }
        return leftOutRecord(parts, icons, texts) && recordingDeleted(parts, icons, texts);
    }

    // A text-record download from a signal-capable gauge on a pseudo-terminal,
    // one of whose records names no unit: 联机, 数据下载, and the end told.
    bool leftOutRecord(test::AppParts &parts, AppIcons &icons, QMap<QString, QStringList> *texts)
    {
        const QString records = m_root.filePath(QStringLiteral("records%1.json").arg(++m_n));
        QFile f(records);
        if (!f.open(QIODevice::WriteOnly))
            return failed("the records file");
        f.write(R"([{"time": "2024-06-01 10:00:00", "value": 101325, "unit": 1, "signal": 4000},
                   {"time": "2024-06-01 10:01:00", "value": 101330, "unit": 11, "signal": 4010},
                   {"time": "2024-06-01 10:02:00", "value": 101335, "unit": 1, "signal": 4020}])");
        f.close();
        auto options =
            sim::SimOptions::parse({QStringLiteral("--quiet"), QStringLiteral("--signal"), QStringLiteral("--model"),
                                    QStringLiteral("KV5100"), QStringLiteral("--records"), records},
                                   nullptr);
        if (!options)
            return failed("the gauge options");
        sim::GaugeSim gauge(*options);
        if (!gauge.start(nullptr))
            return failed("the gauge on a pseudo-terminal did not start");
        if (!parts.settings.writePort(PortSetting::ofDevice(gauge.devicePath())))
            return failed("the port was not set");
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        AgreeingUser user;
        w.connectClicked();
        if (!w.deviceLink().state().signalModel)
            return failed("no signal-capable gauge after 联机");
        w.downloadClicked();
        // 联机成功, the question before the download, and its end.
        if (!QTest::qWaitFor([&] { return !w.downloadRunning() && user.dialogs >= 3; }, 30000))
            return failed("the download did not end with its message");
        (*texts)[QStringLiteral("download left out")] = user.texts;
        return true;
    }

    // A recording into the archive from the real-time window, its download
    // deleted by another program while it runs.
    bool recordingDeleted(test::AppParts &parts, AppIcons &icons, QMap<QString, QStringList> *texts)
    {
        using Names = LiveWindowNames;
        auto *line = new LoopbackTransport;
        auto options = sim::SimOptions::parse({QStringLiteral("--quiet")}, nullptr);
        sim::GaugeSim gauge(*options);
        DeviceLink link(nullptr, line);
        if (!gauge.start(*line, nullptr))
            return failed("the gauge did not start");
        Connection connection(link);
        if (connection.identify(QStringLiteral("/dev/ttyUSB0")) != Connection::Result::Connected)
            return failed("the gauge did not answer");
        connection.decideKind();
        if (link.ask(protocol::kReadRange, QStringLiteral("ORAN")) != DeviceLink::Answer::Replied)
            return failed("no range reply");
        LiveWindow live(parts.settings, parts.archive, parts.dialogs, link, icons);
        live.show();
        auto *interval = live.findChild<QComboBox *>(QLatin1String(Names::kRecordInterval));
        interval->setCurrentIndex(interval->findData(600));
        {
            AgreeingUser user; // the recording's details, as they are
            live.findChild<QCheckBox *>(QLatin1String(Names::kRecordToArchive))->setChecked(true);
        }
        if (!QTest::qWaitFor([&] { return live.logger() && live.logger()->stored() >= 1; }, 10000))
            return failed("no reading recorded");
        {
            Archive other(QStringLiteral("other-program"));
            if (!other.open(parts.archive.archive().path()) || !other.deleteDownload(live.recordingId()))
                return failed("the recording could not be deleted");
        }
        if (!QTest::qWaitFor([&] { return !live.logger(); }, 10000))
            return failed("the recording did not end");
        (*texts)[QStringLiteral("recording deleted")] = visibleTexts(&live);
        return true;
    }

private Q_SLOTS:
    // Runs after each test function and each data row, also after a failed check, so a test that
    // stops early in English cannot spoil the Chinese comparisons of a later one.
    void cleanup() { applyLanguage(UiLanguage::Chinese, QLocale(QLocale::Chinese, QLocale::China)); }

    void choice_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<bool>("english");
        const QLocale zh(QLocale::Chinese, QLocale::China);
        const QLocale tw(QLocale::Chinese, QLocale::Taiwan);
        const QLocale de(QLocale::German, QLocale::Germany);
        const QLocale en(QLocale::English, QLocale::UnitedKingdom);
        // Without a setting the system's language decides: Chinese of either region gives Chinese,
        // and everything else here, the C locale included, gives English.
        QTest::newRow("no setting, Chinese system") << QString() << zh << false;
        QTest::newRow("no setting, Taiwanese system") << QString() << tw << false;
        QTest::newRow("no setting, German system") << QString() << de << true;
        QTest::newRow("no setting, C locale") << QString() << QLocale::c() << true;
        // A recognised setting wins over the system, in both directions. Spaces around it and
        // letter case do not matter, so " EN_us " still means English.
        QTest::newRow("zh_CN on a German system") << QStringLiteral("zh_CN") << de << false;
        QTest::newRow("en on a Chinese system") << QStringLiteral("en") << zh << true;
        QTest::newRow("EN_us with spaces") << QStringLiteral(" EN_us ") << zh << true;
        // "fr" is neither of the two languages and is treated like no setting, so the Chinese
        // system decides. It does not fall back to English.
        QTest::newRow("unknown follows the system") << QStringLiteral("fr") << zh << false;
    }
    void choice()
    {
        QFETCH(QString, setting);
        QFETCH(QLocale, system);
        QFETCH(bool, english);
        QCOMPARE(chooseLanguage(setting, system), english ? UiLanguage::English : UiLanguage::Chinese);
    }

    // Dates and numbers follow the language's conventions: the system's own
    // locale where it speaks the language, else the language's main country.
    void locale()
    {
        const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
        const QLocale de(QLocale::German, QLocale::Germany);
        // A British system already speaks English and keeps its own conventions; a German one does
        // not, and gets those of the United States or, for Chinese, of China.
        QCOMPARE(localeFor(UiLanguage::English, gb), gb);
        QCOMPARE(localeFor(UiLanguage::English, de), QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(localeFor(UiLanguage::Chinese, de), QLocale(QLocale::Chinese, QLocale::China));
        QVERIFY(applyLanguage(UiLanguage::English, de));
        // A default-constructed QLocale shows what applyLanguage() set for the application. German
        // conventions would give 1.234,5, so this comparison fails if the system's locale stays in
        // force.
        QCOMPARE(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1,234.5"));
        QVERIFY(applyLanguage(UiLanguage::Chinese, de));
        QCOMPARE(QLocale().language(), QLocale::Chinese);
    }

    // 语言 in sysfile.ini: read trimmed, written by the main window's menu
    // (keeping every other line), absent when never set.
    void setting()
    {
        const QString dir = programDir("语言= en \n");
        IniFile ini(dir + QStringLiteral("/sysfile.ini"));
        QCOMPARE(AppConfig::read(ini).language, QStringLiteral("en"));
        QVERIFY(AppConfig::writeLanguage(ini, QStringLiteral("zh_CN")));
        const AppConfig c = AppConfig::read(ini);
        QCOMPARE(c.language, QStringLiteral("zh_CN"));
        QCOMPARE(c.database, QStringLiteral("bb.db"));
        // A second folder, written without the 语言 line. A null and an empty QString compare equal,
        // so this check does not tell an absent key from an empty one.
        IniFile fresh(programDir() + QStringLiteral("/sysfile.ini"));
        QCOMPARE(AppConfig::read(fresh).language, QString());
    }

    // Choosing a language in the main window saves it for the next start and
    // says so; the window keeps its language until then.
    void languageMenu()
    {
        AppIcons icons;
        const QString dir = programDir();
        test::AppParts parts;
        parts.start(dir);
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        auto *menu = w.findChild<QMenu *>(QStringLiteral("languageMenu"));
        QVERIFY(menu);
        Q_EMIT menu->aboutToShow();
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("languageSystem"))->isChecked());
        QStringList said;
        ModalDriver driver([&](QWidget *m) {
            if (auto *box = qobject_cast<QMessageBox *>(m)) {
                said << box->text();
                box->buttons().first()->click();
            }
        });
        menu->findChild<QAction *>(QStringLiteral("languageEnglish"))->trigger();
        QCOMPARE(said, QStringList{QStringLiteral("语言设置已保存，重新启动程序后生效。")});
        IniFile ini(dir + QStringLiteral("/sysfile.ini"));
        QCOMPARE(AppConfig::read(ini).language, QStringLiteral("en"));
        QCOMPARE(w.findChild<QToolButton *>(QStringLiteral("languageButton"))->text(), QStringLiteral("语言"));
        Q_EMIT menu->aboutToShow();
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("languageEnglish"))->isChecked());
        // Back to the system's language: the key is written empty.
        menu->findChild<QAction *>(QStringLiteral("languageSystem"))->trigger();
        QCOMPARE(AppConfig::read(ini).language, QString());
        QCOMPARE(said.size(), 2);
    }

    // Every Chinese text of the program (as the translation file lists them)
    // writes its sentences with full-width punctuation: no "," "?" "!" ";"
    // ":" "..." or brackets beside a Chinese character ("数据导出成功，是否
    // 要打开该文件？", "版本：…"), file dialogs' filters apart; and no
    // English word in place of 分钟 / 秒. The caption of the wait notice stays
    // as it always was; the real-time window's texts (its trend, its hold
    // test's note) are that window's own work.
    void chinesePunctuation()
    {
        QFile ts(QStringLiteral(YLTX_SOURCE_DIR "/translations/yltx_en.ts"));
        QVERIFY(ts.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&ts);
        static const QRegularExpression halfWidth(QStringLiteral(
            "\\p{Han}\\s*[,?!;:]|[,?!;:]\\s*\\p{Han}|\\p{Han}\\s*\\((?!\\*)|\\)\\s*\\p{Han}|\\p{Han}\\.\\.\\."));
        static const QRegularExpression filePatterns(QStringLiteral("\\(\\*[^)]*\\)|;;"));
        static const QRegularExpression englishTime(QStringLiteral("\\d\\s*(min|s|h)\\b|^\\s*(min|s)\\s*$"));
        const QStringList leftAlone{QStringLiteral("yltx::TrendChart"), QStringLiteral("yltx::live::LiveHoldTest"),
                                    QStringLiteral("yltx::WaitNotice")};
        QString context;
        QStringList wrong;
        int read = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                ++read;
                // A file dialog's filters are no sentence: "CSV 文件 (*.csv);;所有文件 (*)".
                text.replace(filePatterns, QStringLiteral(" "));
                if (!leftAlone.contains(context) && hasChinese(text) &&
                    (halfWidth.match(text).hasMatch() || englishTime.match(text).hasMatch()))
                    wrong << context + QStringLiteral(": ") + text;
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(read > 100);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // Every window in English: nothing Chinese left, and the gauge words a
    // technician expects.
    void englishWindows()
    {
        QVERIFY(applyLanguage(UiLanguage::English, QLocale(QLocale::English, QLocale::UnitedStates)));
        const QByteArray shots = qgetenv("YLTX_SCREENSHOTS");
        const QMap<QString, QStringList> texts = openEverything(QString::fromLocal8Bit(shots));
        QCOMPARE(texts.size(), 18);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
            const QStringList chinese = chineseIn(it.value());
            QVERIFY2(chinese.isEmpty(), qPrintable(it.key() + QStringLiteral(":\n") + chinese.join(u'\n')));
        }
        const QString main = texts[QStringLiteral("main")].join(u'\n');
        for (const char *word : {": Connect", ": Live", ": Download", ": Port settings", ": Analysis", ": Delete",
                                 ": Converter", ": Close", ": Language", "column: Gauge model"})
            QVERIFY2(main.contains(QLatin1String(word)), word);
        QVERIFY(texts[QStringLiteral("live")].join(u'\n').contains(QStringLiteral(": Read continuously")));
        QVERIFY(texts[QStringLiteral("download")].join(u'\n').contains(QStringLiteral(": Start download")));
        QVERIFY(texts[QStringLiteral("message boxes")].join(u'\n').contains(QStringLiteral(": Cancel")));
        // The core's messages in the English yltx-cli prints.
        const QList<std::pair<const char *, const char *>> messages = {
            {"archive not opened", "archive file not found: "},
            {"server setting", "the port in the server setting is not a number from 1 to 65535"},
            {"echo port", "only echoes what is sent; it is not a gauge"},
            {"download left out", "unit index 11 has no unit"},
            {"recording deleted", "This recording was deleted in this or another program"},
        };
        for (const auto &[window, message] : messages) {
            const QString shown = texts[QLatin1String(window)].join(u'\n');
            QVERIFY2(shown.contains(QLatin1String(message)), qPrintable(QLatin1String(window) + u'\n' + shown));
        }
    }

    // The same windows without a translation: the program's Chinese texts.
    void chineseWindows()
    {
        QVERIFY(applyLanguage(UiLanguage::Chinese, QLocale(QLocale::Chinese, QLocale::China)));
        const QMap<QString, QStringList> texts = openEverything();
        QCOMPARE(texts.size(), 18);
        const QList<std::pair<const char *, QStringList>> expected = {
            {"main",
             {QStringLiteral("联机"), QStringLiteral("实时控制"), QStringLiteral("数据下载"),
              QStringLiteral("串口设定"), QStringLiteral("数据分析"), QStringLiteral("删除"),
              QStringLiteral("转换工具"), QStringLiteral("关闭"), QStringLiteral("压力通信软件"),
              QStringLiteral("保压测试")}},
            {"language message", {QStringLiteral("语言设置已保存，重新启动程序后生效。")}},
            {"live",
             {QStringLiteral("实时控制"), QStringLiteral("连续读取"), QStringLiteral("功能操作"),
              QStringLiteral("同步电脑时间"), QStringLiteral("记录到数据库")}},
            {"download", {QStringLiteral("下载数据"), QStringLiteral("开 始 下 载"), QStringLiteral("取消")}},
            {"port settings", {QStringLiteral("串口设定"), QStringLiteral("串口号"), QStringLiteral("确定")}},
            {"converter", {QStringLiteral("压力转换"), QStringLiteral("kPa 千帕")}},
            {"details", {QStringLiteral("下载信息"), QStringLiteral("修改记录"), QStringLiteral("位置/标签")}},
            {"about", {QStringLiteral("技术支持"), QStringLiteral("压力通信软件")}},
            {"first start", {QStringLiteral("适用KV3500、KV3640、KV3650、KV3660")}},
            {"wait", {QStringLiteral("正在对数据进行处理，请稍候...")}},
            {"duplicate prompt", {QStringLiteral("注意"), QStringLiteral("保留"), QStringLiteral("删除")}},
            {"message boxes", {QStringLiteral("注意"), QStringLiteral("提示"), QStringLiteral("确定")}},
        };
        for (const auto &[window, words] : expected) {
            const QStringList &seen = texts[QLatin1String(window)];
            for (const QString &word : words) {
                const bool found = std::any_of(seen.cbegin(), seen.cend(), [&](const QString &t) {
                    return t.endsWith(QStringLiteral(": ") + word);
                });
                QVERIFY2(found, qPrintable(QLatin1String(window) + QStringLiteral(": ") + word));
            }
        }
        // The core's messages in Chinese, and no English sentence anywhere.
        const QList<std::pair<const char *, QString>> messages = {
            {"archive not opened", QStringLiteral("找不到数据库文件：")},
            {"server setting", QStringLiteral("服务器设定中的端口不是 1 到 65535 之间的数")},
            {"echo port", QStringLiteral("只回显发送的内容，不是仪表")},
            {"download left out", QStringLiteral("单位序号 11 没有对应的单位")},
            {"recording deleted", QStringLiteral("这次记录已在本程序或另一个程序中被删除")},
        };
        for (const auto &[window, message] : messages) {
            const QString shown = texts[QLatin1String(window)].join(u'\n');
            QVERIFY2(shown.contains(message), qPrintable(QLatin1String(window) + u'\n' + shown));
        }
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            const QStringList english = englishIn(it.value());
            QVERIFY2(english.isEmpty(), qPrintable(it.key() + QStringLiteral(":\n") + english.join(u'\n')));
        }
    }
};

QTEST_MAIN(TstLanguage)
#include "tst_language.moc"
