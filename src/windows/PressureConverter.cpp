// 压力转换: fourteen edits, one per unit, each converting into the others.
#include "windows/PressureConverter.h"

#include "convert/PressureConversion.h"
#include "ui/Fonts.h"
#include "ui/NumberEdit.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace yltx {

namespace {

// Layout of the two columns of seven rows.
constexpr int kTitleHeight = 40;
constexpr int kFirstRowY = 54;
constexpr int kRowStep = 34;
constexpr int kEditHeight = 24;
constexpr int kColumnX[2] = {20, 312};
constexpr int kEditWidth = 140;
constexpr int kLabelGap = 8;
constexpr int kLabelWidth[2] = {140, 164};

} // namespace

PressureConverter::PressureConverter(QWidget *parent)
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

    m_cancelAction = new QAction(tr("关闭"), this);
    m_cancelAction->setObjectName(QStringLiteral("Actcancel"));
    connect(m_cancelAction, &QAction::triggered, this, &PressureConverter::cancelTriggered);

    // The close button is made first so that it comes first in the tab order
    // and holds the focus when the window opens: no edit is entered until the
    // user chooses one.
    m_closeButton = new QPushButton(m_cancelAction->text(), this);
    m_closeButton->setObjectName(QStringLiteral("BitBtn2"));
    m_closeButton->setGeometry(kClientWidth - 24 - 96, kFirstRowY + 7 * kRowStep + 6, 96, 30);
    m_closeButton->setAutoDefault(false);
    connect(m_closeButton, &QPushButton::clicked, m_cancelAction, &QAction::trigger);

    QWidget *previous = m_closeButton;
    for (int n = 1; n <= kPressureUnitCount; ++n) {
        const int column = n <= 7 ? 0 : 1;
        const int row = (n - 1) % 7;
        const int y = kFirstRowY + row * kRowStep;
        auto *e = new NumberEdit(this);
        e->setDecimals(NumberEdit::kAsGiven);
        e->setObjectName(QStringLiteral("RzNumericEdit%1").arg(n));
        e->setGeometry(kColumnX[column], y, kEditWidth, kEditHeight);
        auto *label = new QLabel(pressureLabel(n), this);
        label->setObjectName(QStringLiteral("unitLabel%1").arg(n));
        label->setGeometry(kColumnX[column] + kEditWidth + kLabelGap, y, kLabelWidth[column], kEditHeight);
        label->setBuddy(e);
        connect(e, &NumberEdit::entered, this, [this, n] { editEntered(n); });
        connect(e, &NumberEdit::changed, this, [this, n] { editChanged(n); });
        QWidget::setTabOrder(previous, e);
        previous = e;
        m_edits[std::size_t(n)] = e;
    }
    m_closeButton->setFocus(Qt::OtherFocusReason);

    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

NumberEdit *PressureConverter::edit(int n) const
{
    return findChild<NumberEdit *>(QStringLiteral("RzNumericEdit%1").arg(n));
}

void PressureConverter::editEntered(int n)
{
    m_activeEdit = n;
}

void PressureConverter::editChanged(int n)
{
    if (m_activeEdit == n)
        convertFrom(n);
}

void PressureConverter::convertFrom(int n)
{
    ++m_passes;
    NumberEdit *source = m_edits[std::size_t(n)];
    const double value = source->value(); // a malformed text beeps and reads as 0
    const NumericReading typed = source->reading();
    std::optional<PressureTexts> texts =
        typedPressureInAllUnits(typed.malformed ? 0.0 : value, n, typed.decimals, source->decimalPoint());
    if (!texts) {
        // Only a text of hundreds of digits gets here; it is read as a
        // malformed one.
        QApplication::beep();
        texts = typedPressureInAllUnits(0.0, n, 0, source->decimalPoint());
    }
    for (int k = 1; k <= kPressureUnitCount; ++k) {
        if (k == n)
            continue;
        if (NumberEdit *target = edit(k))
            target->setText((*texts)[std::size_t(k)]);
    }
}

void PressureConverter::cancelTriggered()
{
    close();
}

} // namespace yltx
