// GridExport::exportGrid on real widgets (offscreen): the record grid of a real
// archive, its save dialog and message boxes driven as a user would, and the
// written file read back with an independent reader (xlrd).
#include "archive/ArchiveModels.h"
#include "export/Spreadsheet.h"
#include "ui/AppDialogs.h"
#include "ui/GridExport.h"

#include "../windowtest.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace yltx;
using namespace yltx::test;

namespace {

// A file that cannot be opened reads as empty, so a check on its bytes or its first bytes fails
// instead of the helper stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden files are listed too, so a leftover temporary file with a dot name shows up in the
// comparisons. Sorting by name makes the list comparable whatever order the file system returns.
// Subfolders are not listed.
QStringList namesInFolder(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A folder that takes no new files: a read-only folder in dir, or, where
// permissions do not stop this process (root), an empty folder of /proc.
QString unwritableFolder(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath(QStringLiteral("readonly"));
    QDir().mkdir(folder);
    // Without the write bit no new entry can be made here. The execute bit stays so that paths
    // inside the folder can still be looked up.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    // The permission bits prove nothing for a privileged process, so the folder is tried with a
    // real file before it is handed out.
    QFile probe(folder + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return folder;
    // The probe was created, so this folder is of no use. The probe is removed so that it does not
    // appear in a later folder listing.
    probe.close();
    probe.remove();
    // An empty string means that no refusing folder was found, and failure() then skips that row.
    return QFileInfo(QStringLiteral("/proc/driver")).isDir() ? QStringLiteral("/proc/driver") : QString();
}

// Indexed by model column, 0 to 5. Two columns share the caption 单位, so the checks find a column
// by its position and never by its caption.
const QStringList kCaptions{"时间", "压力", "单位", "电信号", "单位", "温度 ℃"};
// Indexed by model column. showDownload() gives the grid these widths, and visibleColumns()
// expects them in the file after conversion with columnWidthUnits().
const QList<int> kWidths{150, 100, 70, 100, 70, 80};
// Time of the first sample reading. The other two rows of kExpectedCells lie one minute and one
// hour later, at 14:31:05 and 15:30:05.
const QDateTime kWhen(QDate(2024, 5, 1), QTime(14, 30, 5));

const QList<QList<QJsonArray>> kExpectedCells{
    {{"date", "2024-05-01 14:30:05"},
     {"number", 101.325},
     {"text", "kPa"},
     {"number", 4.012}, // a signal is a number where it reads as one, and
     {"text", "mA"},
     {"number", 25.0}}, // a temperature too
    {{"date", "2024-05-01 14:31:05"},
     {"number", -0.5},
     {"text", "千帕"},
     {"empty", QJsonValue()},
     {"empty", QJsonValue()},
     {"text", "零下 3℃"}},
    {{"date", "2024-05-01 15:30:05"},
     {"number", 0.0},
     {"text", "MPa"},
     {"empty", QJsonValue()},
     {"empty", QJsonValue()},
     {"empty", QJsonValue()}},
};

// What the user does in the dialogs of one export.
struct Script
{
    // A full path, so the test's own folder is used whatever folder the dialog starts in.
    QString file;                            // typed into the save dialog
    QString nameFilter;                      // chosen in the save dialog, if any
    bool accept = true;                      // save or cancel
    // Pressed in every box named ConfirmBox, so the same answer also goes to the question about
    // replacing an existing file.
    QString answer = QStringLiteral("取消"); // for the question after a successful export
    // Taken before the name is typed, so it shows what the dialog held when the export opened it.
    QStringList offered;                     // what the save dialog offered when it was shown
    QList<BoxRecord> boxes;                  // every message box shown
    // Counts cancelled dialogs as well as accepted ones, so a dialog that came back a second time
    // would be noticed.
    int fileDialogs = 0;
};

// The handler keeps a reference to s, so the Script must outlive the driver. Callers scope the
// driver to one ExportGrid call and read the results from the Script afterwards.
std::unique_ptr<ModalDriver> drive(Script &s)
{
    return std::make_unique<ModalDriver>([&s](QWidget *w) {
        if (auto *fd = qobject_cast<QFileDialog *>(w)) {
            ++s.fileDialogs;
            s.offered = fd->selectedFiles();
            // Cancelling returns before the filter or the name is touched. cancel() depends on
            // this when it checks that the dialog kept its earlier name.
            if (!s.accept) {
                fd->reject();
                return;
            }
            // The filter goes first: Qt's dialog can swap the extension of a name already in the
            // box when the filter changes, and the typed name has to reach ExportGrid unaltered.
            if (!s.nameFilter.isEmpty())
                fd->selectNameFilter(s.nameFilter);
            // Typed into the name box, as a user would (selectFile leaves a
            // focused name box alone).
            auto *name = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(s.file);
            QMetaObject::invokeMethod(fd, "accept"); // a slot: protected in C++, public to the meta-object system
        } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
            // Recorded before the button is pressed, while the box is still open.
            s.boxes.append(describe(box));
            // Only a ConfirmBox takes the scripted answer; other boxes are acknowledged with 确定.
            // An export that replaces a file with the answer 确定 therefore agrees twice, first to
            // the replacement and then to opening the file.
            press(box, box->objectName() == QLatin1String("ConfirmBox") ? s.answer : QStringLiteral("确定"));
        }
    });
}

// Receives the desktop's "open this file" requests instead of a real program.
class OpenRecorder : public QObject
{
    Q_OBJECT
public:
    // Kept as a list in order of arrival, so a file opened twice fails the comparison just as one
    // not opened at all.
    QList<QUrl> urls;
public Q_SLOTS:
    // setUrlHandler() finds this slot by the text "open", so its name and its QUrl parameter must
    // stay as they are.
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

class TestExportGrid : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dbDir;
    std::unique_ptr<Archive> m_archive;
    qint64 m_sampleId = 0;
    qint64 m_largeId = 0;
    std::unique_ptr<AppDialogs> m_dialogs;
    // Declared before m_grid, so it is destroyed after the view that shows it.
    RecordTableModel m_model;
    std::unique_ptr<QTableView> m_grid;

    void showDownload(qint64 id)
    {
        QVERIFY(m_model.load(*m_archive, id));
        for (int c = 0; c < kWidths.size(); ++c) {
            m_grid->setColumnHidden(c, false);
            m_grid->setColumnWidth(c, kWidths[c]);
        }
        m_grid->setColumnHidden(RecordTableModel::ColModel, true); // as the main window's grid
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The export remembers its folder in the per-user settings: a home of the test's own.
        qputenv("HOME", m_dbDir.filePath("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dbDir.filePath("home/.config").toUtf8());
        const QString path = m_dbDir.filePath("bb.db");
        QVERIFY(Archive::createEmpty(path));
        m_archive = std::make_unique<Archive>(QStringLiteral("tst_exportgrid"));
        QVERIFY(m_archive->open(path));
        m_sampleId = m_archive->addDownload(kWhen.addDays(1));
        QVERIFY(m_sampleId > 0);
        QVERIFY(m_archive->addReadings(m_sampleId, yltx::test::sampleReadings(kWhen)));
        m_largeId = m_archive->addDownload(kWhen.addDays(2));
        QList<Reading> many;
        for (int i = 0; i < 300; ++i) {
            Reading r = yltx::test::sampleReadings(kWhen)[i % 3];
            r.time = kWhen.addSecs(i);
            many.append(r);
        }
        QVERIFY(m_archive->addReadings(m_largeId, many));

        m_dialogs = std::make_unique<AppDialogs>();
        m_grid = std::make_unique<QTableView>();
        m_grid->setObjectName(QStringLiteral("DBGridEh1"));
        m_grid->setModel(&m_model);
    }

    // Qt Test calls this before each test function and again for each data row, so hidden columns
    // or another download do not carry over.
    void init() { showDownload(m_sampleId); }

    void saveDialog()
    {
        std::unique_ptr<QFileDialog> d(createExportDialog(nullptr));
        QCOMPARE(d->objectName(), QStringLiteral("SaveDialog1"));
        QCOMPARE(d->nameFilters(), QStringList({QStringLiteral("EXCEL (*.xls)"), QStringLiteral("EXCEL 2007 (*.xlsx)"),
                                                QStringLiteral("CSV (*.csv)")}));
        // Tests that leave Script::nameFilter empty rely on this preselection when they expect
        // ".xls" to be added.
        QCOMPARE(d->selectedNameFilter(), QStringLiteral("EXCEL (*.xls)"));
        QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
        // drive() types into the child edit "fileNameEdit", which exists in Qt's own dialog and
        // not in a native one.
        QVERIFY(d->testOption(QFileDialog::DontUseNativeDialog));
    }

    // The file holds the visible columns in the grid's order, with their
    // captions and widths, and every reading.
    void visibleColumns_data()
    {
        // Model columns to hide. init() has made them visible again before each row.
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<bool>("lastColumnFirst");
        QTest::addColumn<QList<int>>("expected"); // model columns in the file, in order
        QTest::newRow("all shown") << QList<int>{} << false << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("signal columns hidden") << QList<int>{3, 4} << false << QList<int>{0, 1, 2, 5};
        QTest::newRow("first and last hidden") << QList<int>{0, 5} << false << QList<int>{1, 2, 3, 4};
        QTest::newRow("all but one hidden") << QList<int>{0, 1, 3, 4, 5} << false << QList<int>{2};
        // Column 5 moves to the front, which gives the order 5, 0, 1, 2, 3, 4. With 3 and 4
        // hidden, 5, 0, 1, 2 remain, so the file must follow the order on screen and not the
        // model's.
        QTest::newRow("moved column") << QList<int>{3, 4} << true << QList<int>{5, 0, 1, 2};
    }

    void visibleColumns()
    {
        QFETCH(QList<int>, hidden);
        QFETCH(bool, lastColumnFirst);
        QFETCH(QList<int>, expected);
        for (int c : hidden)
            m_grid->setColumnHidden(c, true);
        if (lastColumnFirst)
            m_grid->horizontalHeader()->moveSection(5, 0);

        QTemporaryDir dir;
        std::unique_ptr<QFileDialog> dialog(createExportDialog(nullptr));
        Script s;
        s.file = dir.filePath("记录.xls");
        {
            auto driver = drive(s);
            GridExport::exportGrid(*m_dialogs, m_grid.get(), dialog.get());
        }
        if (lastColumnFirst)
            m_grid->horizontalHeader()->moveSection(0, 5);

        QCOMPARE(s.fileDialogs, 1);
        QCOMPARE(s.boxes.size(), 1);
        QCOMPARE(s.boxes[0].title, QStringLiteral("注意"));
        QCOMPARE(s.boxes[0].text, QStringLiteral("数据导出成功，是否要打开该文件？"));
        QCOMPARE(namesInFolder(dir.path()), QStringList{QStringLiteral("记录.xls")});

        const QJsonObject book = yltx::test::readSpreadsheet(s.file);
        QCOMPARE(book.value("log").toString(), QString());
        const QJsonArray sheets = book.value("sheets").toArray();
        QCOMPARE(sheets.size(), 1);
        const QJsonObject sheet = sheets[0].toObject();
        QCOMPARE(sheet.value("nrows").toInt(), 4);
        QCOMPARE(sheet.value("ncols").toInt(), expected.size());
        const QJsonObject rows = sheet.value("rows").toObject();
        const QJsonObject widths = sheet.value("widths").toObject();
        QCOMPARE(widths.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const int c = expected[i];
            QCOMPARE(rows.value("0").toArray().at(i).toArray(), QJsonArray({"text", kCaptions[c]}));
            QCOMPARE(widths.value(QString::number(i)).toInt(), columnWidthUnits(kWidths[c]));
            for (int r = 0; r < 3; ++r) {
                QVERIFY2(rows.value(QString::number(r + 1)).toArray().at(i).toArray() == kExpectedCells[r][c],
                         qPrintable(QStringLiteral("row %1 column %2").arg(r + 1).arg(c)));
            }
        }
        QCOMPARE(sheet.value("fonts").toArray(), QJsonArray({QJsonArray({"宋体", 180})}));
    }

    // The corrected name is the file written and the name the dialog offers next time.
    void fileNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("magic");
        // The first bytes show which format was written, independently of the extension the file
        // got.
        const QByteArray xls("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        const QByteArray zip("PK\x03\x04", 4);
        const QByteArray bom("\xEF\xBB\xBF");
        const QString excel = QString::fromUtf8(kFilterXls);
        QTest::newRow("no extension") << "报表" << excel << "报表.xls" << xls;
        // The test for an extension is case-sensitive: ".XLS" does not count as one, and ".xls" is
        // added after it.
        QTest::newRow("upper-case extension") << "报表.XLS" << excel << "报表.XLS.xls" << xls;
        // In this row and the next exactly the last character goes: "a.xls)" becomes "a.xls", and
        // "a.xls)b" becomes "a.xls)". The parenthesis itself is not what is removed, and the
        // second name gets no further ".xls".
        QTest::newRow("parenthesis at the end") << "a.xls)" << excel << "a.xls" << xls;
        QTest::newRow("parenthesis inside") << "a.xls)b" << excel << "a.xls)" << xls;
        // The typed extension wins over the selected filter, for the content as well as the name.
        QTest::newRow("xlsx name") << "a.xlsx" << excel << "a.xlsx" << zip;
        QTest::newRow("xlsx filter") << "报表" << QString::fromUtf8(kFilterXlsx) << "报表.xlsx" << zip;
        QTest::newRow("csv filter") << "报表" << QString::fromUtf8(kFilterCsv) << "报表.csv" << bom;
    }

    void fileNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, magic);
        QTemporaryDir dir;
        std::unique_ptr<QFileDialog> dialog(createExportDialog(nullptr));
        Script s;
        s.file = dir.filePath(typed);
        s.nameFilter = filter;
        {
            auto driver = drive(s);
            GridExport::exportGrid(*m_dialogs, m_grid.get(), dialog.get());
        }
        QCOMPARE(s.boxes.size(), 1);
        QCOMPARE(s.boxes[0].text, QStringLiteral("数据导出成功，是否要打开该文件？"));
        QCOMPARE(namesInFolder(dir.path()), QStringList{written});
        const QString path = dir.filePath(written);
        QVERIFY(fileBytes(path).startsWith(magic));
        if (magic.startsWith("\xEF")) {
            QCOMPARE(fileBytes(path).split('\n').at(0), QByteArray("\xEF\xBB\xBF时间,压力,单位,电信号,单位,温度 ℃\r"));
        } else {
            const QJsonObject s0 = yltx::test::readSpreadsheet(path).value("sheets").toArray().at(0).toObject();
            QCOMPARE(s0.value("nrows").toInt(), 4);
            QCOMPARE(s0.value("rows").toObject().value("1").toArray().at(2).toArray(), QJsonArray({"text", "kPa"}));
        }

        // The next export offers the corrected name.
        Script again;
        again.accept = false;
        {
            auto driver = drive(again);
            GridExport::exportGrid(*m_dialogs, m_grid.get(), dialog.get());
        }
        QCOMPARE(again.offered, QStringList{path});
    }

    void openAfterExport_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("yes opens the file") << "确定" << true;
        QTest::newRow("no leaves it") << "取消" << false;
    }

    void openAfterExport()
    {
        QFETCH(QString, answer);
        QFETCH(bool, opened);
        OpenRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        QTemporaryDir dir;
        std::unique_ptr<QFileDialog> dialog(createExportDialog(nullptr));
        Script s;
        s.file = dir.filePath("报表");
        s.answer = answer;
        {
            auto driver = drive(s);
            GridExport::exportGrid(*m_dialogs, m_grid.get(), dialog.get());
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(s.boxes.size(), 1);
        QCOMPARE(s.boxes[0].buttons, QStringList({QStringLiteral("确定"), QStringLiteral("取消")}));
        const QList<QUrl> expected =
            opened ? QList<QUrl>{QUrl::fromLocalFile(dir.filePath("报表.xls"))} : QList<QUrl>{};
        QCOMPARE(recorder.urls, expected);
        QVERIFY(QFileInfo::exists(dir.filePath("报表.xls")));
    }

    // With no program to open the file, the user is told so instead of nothing
    // happening (the offscreen platform has none).
    void openWithoutProgram()
    {
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QSKIP("only the offscreen platform is sure to have no program for the file");
        QTemporaryDir dir;
        std::unique_ptr<QFileDialog> dialog(createExportDialog(nullptr));
        Script s;
        s.file = dir.filePath("报表");
        s.answer = QStringLiteral("确定");
        {
            auto driver = drive(s);
            GridExport::exportGrid(*m_dialogs, m_grid.get(), dialog.get());
        }
        QCOMPARE(s.boxes.size(), 2);
        QCOMPARE(s.boxes[1].title, QStringLiteral("提示"));
        QCOMPARE(s.boxes[1].text, QStringLiteral("没有可打开此文件的程序"));
        QCOMPARE(s.boxes[1].detail, QDir::toNativeSeparators(dir.filePath("报表.xls")));
    }

    // An existing file is replaced only when the user says so; the question
    // names the file as written (with the extension the name correction added).
    void overwriteQuestion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("确定 replaces") << "确定" << true;
        QTest::newRow("取消 keeps the file") << "取消" << false;
    }
    void overwriteQuestion()
    {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString path = dir.filePath("报表.xls");
        const QByteArray earlier("an earlier export");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        OpenRecorder recorder; // the question after a success is answered too
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        std::unique_ptr<QFileDialog> dialog(createExportDialog(nullptr));
        Script s;
        s.file = dir.filePath("报表"); // the dialog cannot know ".xls" is added
        s.answer = answer;
        {
            auto driver = drive(s);
            GridExport::exportGrid(*m_dialogs, m_grid.get(), dialog.get());
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(!s.boxes.isEmpty());
        QCOMPARE(s.boxes[0].title, QStringLiteral("注意"));
        QCOMPARE(s.boxes[0].text, QStringLiteral("文件“%1”已存在，要替换它吗？").arg(QDir::toNativeSeparators(path)));
        QCOMPARE(s.boxes[0].buttons, QStringList({QStringLiteral("确定"), QStringLiteral("取消")}));
        if (replaced) {
            QCOMPARE(s.boxes.size(), 2);
            QCOMPARE(s.boxes[1].text, QStringLiteral("数据导出成功，是否要打开该文件？"));
            QVERIFY(fileBytes(path).startsWith(QByteArray("\xD0\xCF\x11\xE0", 4)));
        } else {
            QCOMPARE(s.boxes.size(), 1);
            QCOMPARE(fileBytes(path), earlier);
        }
        QCOMPARE(namesInFolder(dir.path()), QStringList{QStringLiteral("报表.xls")});
    }

    // Cancel: no file, no message, and the dialog's name stays as it was.
    void cancel()
    {
        QTemporaryDir dir;
        std::unique_ptr<QFileDialog> dialog(createExportDialog(nullptr));
        dialog->setDirectory(dir.path());
        dialog->selectFile(dir.filePath("上次.xls"));
        const QStringList before = dialog->selectedFiles();
        Script s;
        s.file = dir.filePath("这次");
        s.accept = false;
        {
            auto driver = drive(s);
            GridExport::exportGrid(*m_dialogs, m_grid.get(), dialog.get());
        }
        QCOMPARE(s.fileDialogs, 1);
        QVERIFY(s.boxes.isEmpty());
        QVERIFY(namesInFolder(dir.path()).isEmpty());
        QCOMPARE(dialog->selectedFiles(), before);
    }

    // Any failure: "导出数据失败，…", no question, nothing half-written left,
    // an earlier file of that name untouched.
    void failure_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unwritable folder") << "unwritable folder";
#ifdef Q_OS_LINUX
        // The full disk is imitated with a process limit on file size that is set through Linux
        // headers, so the row exists only there.
        QTest::newRow("disk full") << "disk full";
#endif
        QTest::newRow("missing folder") << "missing folder";
    }

    void failure()
    {
        QFETCH(QString, kind);
        showDownload(m_largeId); // 300 rows: far more than 4 KiB in any format
        QTemporaryDir dir;
        std::unique_ptr<QFileDialog> dialog(createExportDialog(nullptr));
        Script s;
        const QByteArray good("an earlier export that must survive");
        bool limited = false;
#ifdef Q_OS_LINUX
        rlimit saved{};
        void (*oldHandler)(int) = nullptr;
#endif
        QString folder;
        if (kind == QLatin1String("unwritable folder")) {
            folder = unwritableFolder(dir);
            if (folder.isEmpty())
                QSKIP("no folder here refuses new files to this process");
            s.file = folder + QStringLiteral("/报表");
        } else if (kind == QLatin1String("missing folder")) {
            s.file = dir.filePath("gone/报表");
        } else {
            s.file = dir.filePath("good.xls");
            s.answer = QStringLiteral("确定"); // replace it
            QFile f(s.file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(good);
            f.close();
#ifdef Q_OS_LINUX
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
            oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 4096; // the file system takes no more, as a full disk would
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            limited = true;
#endif
        }
        {
            auto driver = drive(s);
            GridExport::exportGrid(*m_dialogs, m_grid.get(), dialog.get());
        }
#ifdef Q_OS_LINUX
        if (limited) {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        }
#endif
        QCOMPARE(s.fileDialogs, 1);
        // The earlier file is asked about first.
        QCOMPARE(s.boxes.size(), kind == QLatin1String("disk full") ? 2 : 1);
        const BoxRecord &failed = s.boxes.last();
        QCOMPARE(failed.title, QStringLiteral("提示"));
        QCOMPARE(failed.text, QStringLiteral("导出数据失败，文件没有写入。请检查文件夹能否写入后重新导出。"));
        QCOMPARE(failed.buttons, QStringList{QStringLiteral("确定")});
        if (kind == QLatin1String("disk full")) {
            QCOMPARE(namesInFolder(dir.path()), QStringList{QStringLiteral("good.xls")});
            QCOMPARE(fileBytes(s.file), good);
        } else if (kind == QLatin1String("unwritable folder")) {
            QCOMPARE(namesInFolder(folder), QStringList());
            QCOMPARE(dialog->selectedFiles(), QStringList{folder + QStringLiteral("/报表.xls")});
        } else {
            QVERIFY(namesInFolder(dir.path()).isEmpty());
            QVERIFY(!QFileInfo::exists(dir.filePath("gone")));
        }
    }

    // A closed record grid (no download selected) exports its header row.
    void closedGrid()
    {
        m_model.close();
        QTemporaryDir dir;
        std::unique_ptr<QFileDialog> dialog(createExportDialog(nullptr));
        Script s;
        s.file = dir.filePath("空");
        {
            auto driver = drive(s);
            GridExport::exportGrid(*m_dialogs, m_grid.get(), dialog.get());
        }
        QCOMPARE(s.boxes.size(), 1);
        QCOMPARE(s.boxes[0].text, QStringLiteral("数据导出成功，是否要打开该文件？"));
        const QJsonObject sheet =
            yltx::test::readSpreadsheet(dir.filePath("空.xls")).value("sheets").toArray().at(0).toObject();
        QCOMPARE(sheet.value("nrows").toInt(), 1);
        QCOMPARE(sheet.value("rows").toObject().value("0").toArray().at(5).toArray(), QJsonArray({"text", "温度 ℃"}));
    }

    void cleanupTestCase()
    {
        m_grid.reset();
        m_dialogs.reset();
        m_archive.reset();
    }
};

QTEST_MAIN(TestExportGrid)
#include "tst_exportgrid.moc"
