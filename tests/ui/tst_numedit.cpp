// The numeric edit on the offscreen platform: what typing may enter, how
// pasted text reads, the refill of an emptied edit, and the rewrite in the
// display format when the user leaves it.
#include "ui/NumberEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace yltx;

class TstNumEdit : public QObject
{
    Q_OBJECT

    // A window with the numeric edit and a plain edit to move the focus to.
    struct Form
    {
        QWidget window;
        NumberEdit *edit = nullptr;
        QLineEdit *other = nullptr;
        Form()
        {
            auto *row = new QHBoxLayout(&window);
            edit = new NumberEdit(&window);
            other = new QLineEdit(&window);
            row->addWidget(edit);
            row->addWidget(other);
            other->setFocus();
            window.show();
            QApplication::setActiveWindow(&window);
        }
        bool ready() { return QTest::qWaitForWindowActive(&window); }
        // Enters the edit as a tab would: the whole text selected.
        void enter() { edit->setFocus(Qt::TabFocusReason); }
        void leave() { other->setFocus(Qt::TabFocusReason); }
    };

private Q_SLOTS:
    void startsAtZero()
    {
        NumberEdit e;
        QCOMPARE(e.text(), QStringLiteral("0.000000"));
        QCOMPARE(e.value(), 0.0);
        QCOMPARE(e.decimals(), 6);
    }

    void typing_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("changes");
        QTest::newRow("digits and separator") << "12.5"
                                              << "12.5" << 4;
        QTest::newRow("second separator refused") << "1.2.3"
                                                  << "1.23" << 4;
        QTest::newRow("leading minus") << "-5"
                                       << "-5" << 2;
        QTest::newRow("minus after digits refused") << "5-"
                                                    << "5" << 1;
        QTest::newRow("second minus refused") << "--1"
                                              << "-1" << 2;
        QTest::newRow("letters refused") << "a1b"
                                         << "1" << 1;
        QTest::newRow("parentheses refused") << "(5)"
                                             << "5" << 1;
        QTest::newRow("nothing accepted keeps the text") << "xyz"
                                                         << "0.000000" << 0;
    }
    void typing()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, changes);
        Form f;
        QVERIFY(f.ready());
        f.enter();
        QVERIFY(f.edit->hasFocus());
        QSignalSpy spy(f.edit, &NumberEdit::changed);
        QTest::keyClicks(f.edit, keys);
        QCOMPARE(f.edit->text(), text);
        QCOMPARE(spy.count(), changes);
    }

    void pastedTextFollowsTheReadingRules_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<QString>("afterLeaving");
        QTest::newRow("accounting negative") << "(12.5)" << -12.5 << false << "-12.500000";
        QTest::newRow("thousands separator") << "1,234.5" << 1234.5 << false << "1234.500000";
        QTest::newRow("no digits") << "abc" << 0.0 << false << "0.000000";
        QTest::newRow("two separators") << "1.2.3" << 0.0 << true << "0.000000";
    }
    void pastedTextFollowsTheReadingRules()
    {
        QFETCH(QString, pasted);
        QFETCH(double, value);
        QFETCH(bool, malformed);
        QFETCH(QString, afterLeaving);
        Form f;
        QVERIFY(f.ready());
        f.enter();
        QApplication::clipboard()->setText(pasted);
        if (QApplication::clipboard()->text() != pasted)
            QSKIP("no clipboard on this platform");
        QTest::keyClick(f.edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.edit->text(), pasted);
        QSignalSpy beeps(f.edit, &NumberEdit::malformedRead);
        QCOMPARE(f.edit->value(), value);
        QCOMPARE(beeps.count(), malformed ? 1 : 0);
        f.leave();
        QCOMPARE(f.edit->text(), afterLeaving);
    }

    void emptiedEditIsRefilledWithZero()
    {
        Form f;
        QVERIFY(f.ready());
        f.enter();
        QTest::keyClicks(f.edit, QStringLiteral("57"));
        QSignalSpy spy(f.edit, &NumberEdit::changed);
        QTest::keyClick(f.edit, Qt::Key_Backspace);
        QCOMPARE(f.edit->text(), QStringLiteral("5"));
        QCOMPARE(spy.count(), 1);
        QTest::keyClick(f.edit, Qt::Key_Backspace);
        // Refilled at once, and the refill is the one change of that keystroke.
        QCOMPARE(f.edit->text(), QStringLiteral("0.000000"));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(f.edit->value(), 0.0);
        // The zero text is selected, so typing goes on from scratch.
        QCOMPARE(f.edit->selectedText(), QStringLiteral("0.000000"));
        QTest::keyClicks(f.edit, QStringLiteral("8"));
        QCOMPARE(f.edit->text(), QStringLiteral("8"));

        // Emptied by the program: the same.
        f.edit->setText(QString());
        QCOMPARE(f.edit->text(), QStringLiteral("0.000000"));
    }

    void leavingRewritesInDisplayFormat_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer") << "12"
                                 << "12.000000";
        QTest::newRow("seventh decimal rounded away") << "1.23456789"
                                                      << "1.234568";
        QTest::newRow("half at the seventh decimal") << "0.0000005"
                                                     << "0.000001";
        QTest::newRow("lone minus") << "-"
                                    << "0.000000";
        QTest::newRow("negative") << "-3.5"
                                  << "-3.500000";
        QTest::newRow("already formatted") << "2.000000"
                                           << "2.000000";
    }
    void leavingRewritesInDisplayFormat()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        Form f;
        QVERIFY(f.ready());
        f.enter();
        QTest::keyClicks(f.edit, keys);
        QSignalSpy spy(f.edit, &NumberEdit::changed);
        f.leave();
        QCOMPARE(f.edit->text(), shown);
        // One change when the rewrite alters the text, none otherwise.
        QCOMPARE(spy.count(), keys == shown ? 0 : 1);
    }

    void settingTheShownValueIsNoChange()
    {
        NumberEdit e;
        QSignalSpy spy(&e, &NumberEdit::changed);
        e.setValue(0.0L);
        QCOMPARE(spy.count(), 0);
        e.setValue(1.5L);
        QCOMPARE(e.text(), QStringLiteral("1.500000"));
        QCOMPARE(spy.count(), 1);
        e.setValue(1.5000001L);
        QCOMPARE(spy.count(), 1);
        e.setValue(-0.0000001L);
        QCOMPARE(e.text(), QStringLiteral("0.000000"));
        QCOMPARE(spy.count(), 2);
    }

    void enteringRaisesEntered()
    {
        Form f;
        QVERIFY(f.ready());
        QSignalSpy spy(f.edit, &NumberEdit::entered);
        f.enter();
        QCOMPARE(spy.count(), 1);
        f.leave();
        f.enter();
        QCOMPARE(spy.count(), 2);
    }

    void readOnlyEditTakesNoTyping()
    {
        Form f;
        QVERIFY(f.ready());
        f.edit->setReadOnly(true);
        // Read-only stops the user but not the program: setValue() still changes the text.
        f.edit->setValue(3.25L);
        f.enter();
        QTest::keyClicks(f.edit, QStringLiteral("99"));
        f.leave();
        QCOMPARE(f.edit->text(), QStringLiteral("3.250000"));
    }

    void decimalsAndLocaleSeparator()
    {
        Form f;
        QVERIFY(f.ready());
        f.edit->setLocale(QLocale(QLocale::German, QLocale::Germany));
        f.edit->setDecimals(2);
        // The zero shown since construction is rewritten, so a change of locale and decimals takes
        // effect without a new value.
        QCOMPARE(f.edit->text(), QStringLiteral("0,00"));
        f.enter();
        QTest::keyClicks(f.edit, QStringLiteral("12"));
        // The keypad's decimal key types the locale's separator.
        QTest::keyClick(f.edit, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClicks(f.edit, QStringLiteral("5"));
        QCOMPARE(f.edit->text(), QStringLiteral("12,5"));
        // The comma is read back as the decimal separator; "12,5" is 12.5 and not 125.
        QCOMPARE(f.edit->value(), 12.5);
        f.leave();
        QCOMPARE(f.edit->text(), QStringLiteral("12,50"));
    }
};

QTEST_MAIN(TstNumEdit)
#include "tst_numedit.moc"
