// A label or button kept as wide as the widest of its texts: changing its
// text moves nothing beside it, a new font gives it the room the texts need
// in it, and a text wider than all of them still gets its room.
#include "ui/SteadyWidth.h"

#include "../windowfit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace yltx;

class TstSteadyWidth : public QObject
{
    Q_OBJECT

    // A row as the real-time window has them: the widget between an edit
    // that takes the rest of the width and a label after it.
    struct Row
    {
        QWidget window;
        QLineEdit *edit = new QLineEdit(&window);
        QLabel *after = new QLabel(QStringLiteral("MPa"), &window);
        explicit Row(QWidget *kept)
        {
            auto *h = new QHBoxLayout(&window);
            h->addWidget(edit, 1);
            kept->setParent(&window);
            h->addWidget(kept);
            h->addWidget(after);
            window.resize(700, 60);
            window.show();
            QApplication::processEvents();
        }
    };

private Q_SLOTS:
    void textsChange_data()
    {
        QTest::addColumn<bool>("button");
        QTest::newRow("a status that counts") << false;
        QTest::newRow("a button that toggles") << true;
    }
    void textsChange()
    {
        QFETCH(bool, button);
        const QString shortText = button ? QStringLiteral("读取") : QStringLiteral("已记录 00:00:01，1 条");
        const QString longText =
            button ? QStringLiteral("停止连续读取并保存") : QStringLiteral("已记录 999:59:59，99999999 条");
        QWidget *kept =
            button ? static_cast<QWidget *>(new QPushButton(shortText)) : static_cast<QWidget *>(new QLabel(shortText));
        const auto setText = [&](const QString &t) {
            if (button)
                static_cast<QPushButton *>(kept)->setText(t);
            else
                static_cast<QLabel *>(kept)->setText(t);
            QApplication::processEvents();
        };
        SteadyWidth *steady = SteadyWidth::keep(kept, {shortText, longText});
        Row row(kept);
        QCOMPARE(kept->minimumWidth(), [&] {
            setText(longText);
            const int w = kept->sizeHint().width();
            setText(shortText);
            return w;
        }());
        const QMap<QString, QRect> before = test::layoutSnapshot(&row.window);
        setText(longText);
        QStringList moved = test::movedBetween(before, test::layoutSnapshot(&row.window));
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(u'\n')));
        QVERIFY2(test::misfits(&row.window).isEmpty(), qPrintable(test::misfits(&row.window).join(u'\n')));
        if (!button) { // a status that says nothing for a while
            setText(QString());
            moved = test::movedBetween(before, test::layoutSnapshot(&row.window));
            QVERIFY2(moved.isEmpty(), qPrintable(moved.join(u'\n')));
        }

        // A text wider than all of them still fits.
        steady->setTexts({shortText});
        setText(longText + u' ' + shortText);
        QVERIFY2(test::misfits(&row.window).isEmpty(), qPrintable(test::misfits(&row.window).join(u'\n')));
        // A larger font: the room of the texts in it.
        steady->setTexts({shortText, longText});
        const int atFirst = kept->minimumWidth();
        QFont big = row.window.font();
        big.setPointSizeF(big.pointSizeF() * 1.5);
        row.window.setFont(big);
        QApplication::processEvents();
        QVERIFY2(kept->minimumWidth() > atFirst, qPrintable(QString::number(kept->minimumWidth())));
    }
};

QTEST_MAIN(TstSteadyWidth)
#include "tst_steadywidth.moc"
