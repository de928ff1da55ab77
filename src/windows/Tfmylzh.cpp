/*
 * Converts the pressure typed into one of fourteen edits to the units of all the others. Entering
 * an edit makes it the active one, and a change in the active edit runs ConvertFrom(), which goes
 * through pascals and writes the other edits. A change reported by an edit that is not active is
 * dropped, which keeps one conversion from starting the next. The constructor builds the edits and
 * fills the factor tables, and both must be in place before the first conversion.
 */
#include "windows/Tfmylzh.h"

#include "ui/TFonts.h"
#include "ui/TNumEdit.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace yltx {

namespace {

// Layout of the two columns of seven rows.
constexpr int kTitleHeight = 40;
// Rows start at 54 and step by 34, so the seventh begins at 258 and ends at 282. The close button
// below it spans 298 to 328 of the 353 pixels of height.
constexpr int kFirstRowY = 54;
constexpr int kRowStep = 34;
constexpr int kEditHeight = 24;
constexpr int kColumnX[2] = {20, 312};
constexpr int kEditWidth = 140;
constexpr int kLabelGap = 8;
// The left column ends at 20 + 140 + 8 + 140 = 308, just before the right one at 312, which itself
// ends at 624 of 632. Widening a label or an edit means checking both sums.
constexpr int kLabelWidth[2] = {140, 164};

} // namespace

Tfmylzh::Tfmylzh(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fmylzh"));
    setWindowTitle(tr("压力转换"));
    setFont(songti(15));
    setFixedSize(kClientWidth, kClientHeight);

    auto *title = new QLabel(tr("压力转换"), this);
    title->setObjectName(QStringLiteral("titleStrip"));
    title->setGeometry(0, 0, kClientWidth, kTitleHeight);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(songti(20, true));
    title->setStyleSheet(
        QStringLiteral("#titleStrip { color: white; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                       "stop:0 #1E4A8C, stop:1 #6FA0E0); }"));

    Actcancel = new QAction(tr("关闭"), this);
    Actcancel->setObjectName(QStringLiteral("Actcancel"));
    connect(Actcancel, &QAction::triggered, this, &Tfmylzh::ActcancelExecute);

    // The close button is made first so that it comes first in the tab order
    // and holds the focus when the window opens: no edit is entered until the
    // user chooses one.
    BitBtn2 = new QPushButton(Actcancel->text(), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(kClientWidth - 24 - 96, kFirstRowY + 7 * kRowStep + 6, 96, 30);
    // Push buttons in a QDialog are auto-default, so without this Enter pressed in an edit could
    // trigger the button and close the window.
    BitBtn2->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, Actcancel, &QAction::trigger);

    QWidget *previous = BitBtn2;
    for (int n = 1; n <= kPressureUnitCount; ++n) {
        // Edits 1 to 7 fill the left column and 8 to 14 the right. Edit 9 gets column 1, row 8 % 7
        // = 1 and y = 54 + 34 = 88.
        const int column = n <= 7 ? 0 : 1;
        const int row = (n - 1) % 7;
        const int y = kFirstRowY + row * kRowStep;
        auto *e = new TNumEdit(this);
        // edit() finds the widget by this name, so the two patterns must stay the same; otherwise
        // ConvertFrom() finds no target and skips it.
        e->setObjectName(QStringLiteral("RzNumericEdit%1").arg(n));
        e->setGeometry(kColumnX[column], y, kEditWidth, kEditHeight);
        auto *label = new QLabel(pressureLabel(n), this);
        label->setObjectName(QStringLiteral("unitLabel%1").arg(n));
        label->setGeometry(kColumnX[column] + kEditWidth + kLabelGap, y, kLabelWidth[column], kEditHeight);
        label->setBuddy(e);
        connect(e, &TNumEdit::entered, this, [this, n] { RzNumericEditEnter(n); });
        connect(e, &TNumEdit::changed, this, [this, n] { RzNumericEditChange(n); });
        QWidget::setTabOrder(previous, e);
        previous = e;
        m_edits[std::size_t(n)] = e;
    }
    BitBtn2->setFocus(Qt::OtherFocusReason);

    FormCreate();

    // Subtracting the window's own centre turns the wanted middle point into a top-left corner.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// Both tables hold the same units-per-pascal values: ConvertFrom() divides by the first to reach
// pascals and multiplies by the second to leave them.
void Tfmylzh::FormCreate()
{
    for (int n = 1; n <= kPressureUnitCount; ++n)
        in_factors[std::size_t(n)] = pressureFactor(n);
    for (int n = 1; n <= kPressureUnitCount; ++n)
        out_factors[std::size_t(n)] = in_factors[std::size_t(n)];
}

TNumEdit *Tfmylzh::edit(int n) const
{
    return findChild<TNumEdit *>(QStringLiteral("RzNumericEdit%1").arg(n));
}

// Nothing resets the active edit when it is left; it stays active until another is entered. The
// initial 0 matches no edit.
void Tfmylzh::RzNumericEditEnter(int n)
{
    active_edit = n;
}

void Tfmylzh::RzNumericEditChange(int n)
{
    if (active_edit == n)
        ConvertFrom(n);
}

// With 0.001 kPa per Pa, a 2 in the kPa edit becomes 2 / 0.001 = 2000 Pa, and an edit with factor
// 0.00001 then receives 0.02.
void Tfmylzh::ConvertFrom(int n)
{
    ++m_passes;
    TNumEdit *source = m_edits[std::size_t(n)];
    double value = source->value();
    // A value already in pascals is taken as it is, with no division that could round it.
    double pa = n == kUnitPa ? value : value / in_factors[std::size_t(n)];
    if (!std::isfinite(pa)) {
        // Only a text of hundreds of digits gets here; it is read as a
        // malformed one.
        QApplication::beep();
        // The other edits are then set from 0, while the source keeps the text the user typed.
        pa = 0.0;
    }
    for (int k = 1; k <= kPressureUnitCount; ++k) {
        // Writing back to the source would change the text under the user's cursor.
        if (k == n)
            continue;
        // The product stays at extended precision until the edit rounds it.
        const long double v = static_cast<long double>(pa) * static_cast<long double>(out_factors[std::size_t(k)]);
        if (TNumEdit *target = edit(k))
            target->setValue(v);
    }
}

void Tfmylzh::ActcancelExecute()
{
    close();
}

} // namespace yltx
