// The converter window on the offscreen platform, driven with real key
// presses: its look, its tab order, the worked values, and one conversion pass
// per change of the edit the user works in.
#include "../pressureunits.h"

#include "ui/NumberEdit.h"
#include "windows/PressureConverter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace yltx;

class TstConverter : public QObject
{
    Q_OBJECT

    std::unique_ptr<PressureConverter> m_w;

    PressureConverter *open()
    {
        m_w = std::make_unique<PressureConverter>();
        m_w->show();
        QApplication::setActiveWindow(m_w.get());
        if (!QTest::qWaitForWindowActive(m_w.get()))
            return nullptr;
        return m_w.get();
    }

    static QStringList shown(PressureConverter *w)
    {
        QStringList out;
        for (int n = 1; n <= test::kTestUnitCount; ++n)
            out << w->edit(n)->text();
        return out;
    }

    // Enters edit n by tabbing to it from the close button, as a user would.
    static void tabTo(PressureConverter *w, int n)
    {
        w->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < n; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

private Q_SLOTS:
    void cleanup() { m_w.reset(); }

    void opensEmpty()
    {
        PressureConverter *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("压力转换"));
        QCOMPARE(w->size(), QSize(632, 353));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(w->font().pixelSize(), 15);
        auto *strip = w->findChild<QLabel *>(QStringLiteral("titleStrip"));
        QVERIFY(strip);
        QCOMPARE(strip->text(), QStringLiteral("压力转换"));
        QCOMPARE(shown(w), QStringList(14, QStringLiteral("0")));
        QCOMPARE(w->activeEdit(), 0);
        auto *close = w->findChild<QPushButton *>(QStringLiteral("BitBtn2"));
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("关闭"));
        QCOMPARE(QApplication::focusWidget(), close);
        QVERIFY(w->findChild<QAction *>(QStringLiteral("Actcancel")));
        QCOMPARE(w->conversionPasses(), 0);
    }

    void labelsBesideTheirEdits_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("label");
        for (const test::TestUnit &u : test::kTestUnits)
            QTest::addRow("%d", u.number) << u.number << QString::fromUtf8(u.label);
    }
    void labelsBesideTheirEdits()
    {
        QFETCH(int, n);
        QFETCH(QString, label);
        PressureConverter *w = open();
        QVERIFY(w);
        NumberEdit *e = w->edit(n);
        QVERIFY(e);
        QCOMPARE(e->objectName(), QStringLiteral("RzNumericEdit%1").arg(n));
        QLabel *found = nullptr;
        for (QLabel *l : w->findChildren<QLabel *>()) {
            if (l->buddy() == e)
                found = l;
        }
        QVERIFY(found);
        QCOMPARE(found->text(), label);
        // The label to the right of its edit, on the same row.
        QVERIFY(found->geometry().left() >= e->geometry().right());
        QCOMPARE(found->geometry().top(), e->geometry().top());
        QVERIFY(w->rect().contains(found->geometry()));
        QVERIFY(found->sizeHint().width() <= found->width());
        // Two columns of seven: 1..7 on the left, 8..14 on the right.
        const NumberEdit *columnHead = w->edit(n <= 7 ? 1 : 8);
        QCOMPARE(e->x(), columnHead->x());
        QCOMPARE(e->y(), w->edit(n <= 7 ? n + 7 : n - 7)->y());
        if (n <= 7)
            QVERIFY(e->x() < w->edit(8)->x());
    }

    void tabOrderStartsAtClose()
    {
        PressureConverter *w = open();
        QVERIFY(w);
        auto *close = w->findChild<QPushButton *>(QStringLiteral("BitBtn2"));
        QCOMPARE(QApplication::focusWidget(), close);
        for (int n = 1; n <= 14; ++n) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), w->edit(n));
            QCOMPARE(w->activeEdit(), n);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), close);
        // Passing through the edits changed no text, so nothing converted.
        QCOMPARE(w->conversionPasses(), 0);
        QCOMPARE(shown(w), QStringList(14, QStringLiteral("0")));
    }

    void workedValues_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("expected");
        // The edit typed into shows what was typed; the others the conversion.
        for (const test::WorkedConversion &w : test::kWorkedConversions) {
            QStringList shown = test::shownTexts(w);
            shown[w.from - 1] = QString::fromLatin1(w.typed);
            QTest::newRow(w.name) << w.from << QString::fromLatin1(w.typed) << shown;
        }
    }
    void workedValues()
    {
        QFETCH(int, from);
        QFETCH(QString, keys);
        QFETCH(QStringList, expected);
        PressureConverter *w = open();
        QVERIFY(w);
        tabTo(w, from);
        QCOMPARE(QApplication::focusWidget(), w->edit(from));
        QCOMPARE(w->activeEdit(), from);

        // Count every text change of every edit while typing.
        QList<std::shared_ptr<QSignalSpy>> spies;
        for (int n = 1; n <= 14; ++n)
            spies << std::make_shared<QSignalSpy>(w->edit(n), &NumberEdit::changed);
        QTest::keyClicks(w->edit(from), keys);

        QCOMPARE(shown(w), expected);
        // One pass per keystroke, and none started by an edit that the pass set.
        QCOMPARE(w->conversionPasses(), keys.size());
        QCOMPARE(spies[from - 1]->count(), keys.size());
        for (int n = 1; n <= 14; ++n)
            QVERIFY2(spies[n - 1]->count() <= keys.size(), qPrintable(QString::number(n)));
        QCOMPARE(w->activeEdit(), from);
    }

    // Leaving the edit tidies what was typed, keeping its digits; a change
    // converts once more, from the edit that is still active; then the next
    // edit becomes the active one.
    void leavingConvertsTheRewrittenValue()
    {
        PressureConverter *w = open();
        QVERIFY(w);
        tabTo(w, 7);
        QTest::keyClicks(w->edit(7), QStringLiteral("012.50"));
        const int typed = w->conversionPasses();
        QCOMPARE(typed, 6);
        // 12.50 kPa counts as given to 12.5000: Pa to a tenth.
        QCOMPARE(w->edit(1)->text(), QStringLiteral("12500.0"));
        QTest::keyClick(w->edit(7), Qt::Key_Tab);
        QCOMPARE(w->edit(7)->text(), QStringLiteral("12.50"));
        QCOMPARE(w->conversionPasses(), typed + 1);
        QCOMPARE(w->edit(1)->text(), QStringLiteral("12500.0"));
        QCOMPARE(w->activeEdit(), 8);

        // Tabbing on through edits whose text is tidy converts nothing more.
        QTest::keyClick(w->edit(8), Qt::Key_Tab);
        QCOMPARE(w->conversionPasses(), typed + 1);
        QCOMPARE(w->activeEdit(), 9);

        // Digits beyond six figures are kept, and carried into the others.
        w->edit(7)->setFocus(Qt::MouseFocusReason);
        w->edit(7)->selectAll();
        QTest::keyClicks(w->edit(7), QStringLiteral("12.3456789"));
        QCOMPARE(w->edit(1)->text(), QStringLiteral("12345.6789"));
        const int passes = w->conversionPasses();
        QTest::keyClick(w->edit(7), Qt::Key_Tab);
        QCOMPARE(w->edit(7)->text(), QStringLiteral("12.3456789"));
        QCOMPARE(w->conversionPasses(), passes);
    }

    // Values set by a conversion never convert back on their own: only
    // entering an edit and changing it does.
    void onlyTheActiveEditDrives()
    {
        PressureConverter *w = open();
        QVERIFY(w);
        tabTo(w, 7);
        QTest::keyClicks(w->edit(7), QStringLiteral("2"));
        QCOMPARE(w->edit(1)->text(), QStringLiteral("2000.00"));
        QCOMPARE(w->conversionPasses(), 1);
        // The program setting an edit that is not active converts nothing.
        w->edit(3)->setValue(5.0L);
        QCOMPARE(w->conversionPasses(), 1);
        QCOMPARE(w->edit(7)->text(), QStringLiteral("2"));

        // Enter Pa and change it: now Pa drives.
        w->edit(1)->setFocus(Qt::MouseFocusReason);
        QCOMPARE(w->activeEdit(), 1);
        QCOMPARE(w->conversionPasses(), 1); // "2" is tidy: leaving kPa changed nothing
        w->edit(1)->selectAll();
        QTest::keyClicks(w->edit(1), QStringLiteral("500"));
        QCOMPARE(w->conversionPasses(), 4);
        QCOMPARE(w->edit(7)->text(), QStringLiteral("0.500000"));
        QCOMPARE(w->edit(3)->text(), QStringLiteral("0.00500000"));
    }

    // A tiny pressure's long numbers are shown whole: each edit's font is
    // shrunk until its text fits, and a short one has the window's font.
    void longNumbersFitTheirEdits()
    {
        PressureConverter *w = open();
        QVERIFY(w);
        tabTo(w, 1);
        QTest::keyClicks(w->edit(1), QStringLiteral("0.001"));
        QCOMPARE(w->edit(6)->text(), QStringLiteral("0.00000000100000"));
        for (int n = 1; n <= test::kTestUnitCount; ++n) {
            NumberEdit *e = w->edit(n);
            const int room = e->width() - 8; // inside the frame and the text margins
            QVERIFY2(QFontMetrics(e->font()).horizontalAdvance(e->text()) <= room,
                     qPrintable(QStringLiteral("%1: %2").arg(n).arg(e->text())));
        }
        QVERIFY(w->edit(6)->font().pixelSize() < w->font().pixelSize());
        QCOMPARE(w->edit(1)->font().pixelSize(), w->font().pixelSize());
        // Back to a short number: the window's font again.
        w->edit(1)->selectAll();
        QTest::keyClicks(w->edit(1), QStringLiteral("1000"));
        QCOMPARE(w->edit(6)->text(), QStringLiteral("0.00100000"));
        QCOMPARE(w->edit(6)->font().pixelSize(), w->font().pixelSize());
    }

    void emptiedEditShowsZeroEverywhere()
    {
        PressureConverter *w = open();
        QVERIFY(w);
        tabTo(w, 4);
        QTest::keyClicks(w->edit(4), QStringLiteral("15"));
        QCOMPARE(w->edit(7)->text(), QStringLiteral("103.4214"));
        QTest::keyClick(w->edit(4), Qt::Key_Backspace);
        QTest::keyClick(w->edit(4), Qt::Key_Backspace);
        QCOMPARE(w->conversionPasses(), 4);
        QCOMPARE(shown(w), QStringList(14, QStringLiteral("0")));
    }

    void loneMinusReadsZero()
    {
        PressureConverter *w = open();
        QVERIFY(w);
        tabTo(w, 1);
        QTest::keyClicks(w->edit(1), QStringLiteral("-"));
        QCOMPARE(w->conversionPasses(), 1);
        QStringList expected(14, QStringLiteral("0"));
        expected[0] = QStringLiteral("-");
        QCOMPARE(shown(w), expected);
    }

    void malformedPasteConvertsZeroWithABeep()
    {
        PressureConverter *w = open();
        QVERIFY(w);
        tabTo(w, 6);
        QTest::keyClicks(w->edit(6), QStringLiteral("1"));
        QCOMPARE(w->edit(1)->text(), QStringLiteral("1000000"));
        QApplication::clipboard()->setText(QStringLiteral("1.2.3"));
        if (QApplication::clipboard()->text() != QStringLiteral("1.2.3"))
            QSKIP("no clipboard on this platform");
        QSignalSpy beeps(w->edit(6), &NumberEdit::malformedRead);
        w->edit(6)->selectAll();
        QTest::keyClick(w->edit(6), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->edit(6)->text(), QStringLiteral("1.2.3"));
        QCOMPARE(beeps.count(), 1);
        QCOMPARE(w->conversionPasses(), 2);
        QCOMPARE(w->edit(1)->text(), QStringLiteral("0"));
    }

    void closeButtonClosesAndReopeningStartsFromZero()
    {
        PressureConverter *w = open();
        QVERIFY(w);
        tabTo(w, 2);
        QTest::keyClicks(w->edit(2), QStringLiteral("3"));
        QVERIFY(w->edit(1)->text() != QStringLiteral("0"));
        QSignalSpy finished(w, &QDialog::finished);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(finished.count(), 1);

        PressureConverter *again = open();
        QVERIFY(again);
        QCOMPARE(shown(again), QStringList(14, QStringLiteral("0")));
        QCOMPARE(again->activeEdit(), 0);
    }
};

QTEST_MAIN(TstConverter)
#include "tst_converter.moc"
