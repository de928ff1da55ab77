// The real-time window's readings: display, precision, zero, single read and
// the conversion column.
#include "windows/LiveReadingsPage.h"

#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "ui/AppDialogs.h"
#include "ui/Fonts.h"
#include "ui/NumberEdit.h"
#include "ui/SteadyWidth.h"
#include "windows/LivePageParts.h"
#include "windows/LiveWindowNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace yltx {

using Names = LiveWindowNames;

LiveReadingsPage::LiveReadingsPage(AppDialogs &dialogs, DeviceLink &link, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs), m_link(link), m_reader(link)
{
    setObjectName(QString::fromLatin1(Names::kReadingArea));
    // The reader formats with the separator the window's locale uses.
    m_reader.setDecimalPoint(livepage::decimalPoint(this));
    connect(&m_reader, &live::LiveReader::readFinished, this, &LiveReadingsPage::readFinished);
    // The precision chosen holds until the gauge gives its range again (a
    // reconnect asks for it): readings then follow the range's pattern.
    connect(&m_link, &DeviceLink::rangeReceived, this, [this] { setChosenFormat(std::nullopt); });
    buildArea();
    m_conversionColumn = buildConversionColumn();
}

LiveReadingsPage::~LiveReadingsPage() = default;

void LiveReadingsPage::buildArea()
{
    auto *g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    const QFont big = songti(28, true);

    g->addWidget(livepage::label(Names::kPressureCaption, tr("压力"), this), 0, 0);
    m_pressureEdit = new QLineEdit(this);
    m_pressureEdit->setObjectName(QString::fromLatin1(Names::kPressure));
    m_pressureEdit->setFont(big);
    m_pressureEdit->setReadOnly(true); // the gauge's reading, not an input
    connect(m_pressureEdit, &QLineEdit::textChanged, this, [this] { fillConversions(m_pressureEdit->text()); });
    g->addWidget(m_pressureEdit, 0, 1, 1, 2);
    m_pressureUnit = livepage::label(Names::kPressureUnit, QString(), this);
    m_pressureUnit->setMinimumWidth(40);
    // As wide as any unit from the start: the first reading moves nothing.
    SteadyWidth::keep(m_pressureUnit, pressureSymbols());
    g->addWidget(m_pressureUnit, 0, 3);

    m_signalLabel = livepage::label(Names::kSignalCaption, tr("电信号"), this);
    g->addWidget(m_signalLabel, 0, 4);
    m_signalEdit = new QLineEdit(this);
    m_signalEdit->setObjectName(QString::fromLatin1(Names::kSignal));
    m_signalEdit->setFont(big);
    connect(m_signalEdit, &QLineEdit::textChanged, this, [this] { fillConversions(m_pressureEdit->text()); });
    g->addWidget(m_signalEdit, 0, 5, 1, 2);
    m_signalUnit = livepage::label(Names::kSignalUnit, QString(), this);
    m_signalUnit->setMinimumWidth(40);
    g->addWidget(m_signalUnit, 0, 7);

    g->addWidget(livepage::label(Names::kPrecisionCaption, tr("精度"), this), 1, 0);
    m_precisionBox = new QComboBox(this);
    m_precisionBox->setObjectName(QString::fromLatin1(Names::kPrecision));
    m_precisionBox->setEditable(false);
    m_precisionBox->addItems({QStringLiteral("0.0"), QStringLiteral("0.00"), QStringLiteral("0.000"),
                              QStringLiteral("0.0000"), QStringLiteral("0.00000")});
    connect(m_precisionBox, &QComboBox::currentIndexChanged, this,
            [this] { setChosenFormat(m_precisionBox->currentText()); });
    g->addWidget(m_precisionBox, 1, 1);
    auto *zero = livepage::button(Names::kZero, tr("压力校零"), this);
    connect(zero, &QPushButton::clicked, this, &LiveReadingsPage::zeroClicked);
    g->addWidget(zero, 1, 2);

    m_continuousButton = livepage::button(Names::kContinuous, tr("连续读取"), this);
    SteadyWidth::keep(m_continuousButton, {tr("连续读取"), tr("关闭读取")});
    connect(m_continuousButton, &QPushButton::clicked, this, &LiveReadingsPage::continuousClicked);
    g->addWidget(m_continuousButton, 2, 0, 1, 2);
    m_readButton = livepage::button(Names::kReadOnce, tr("单次读取"), this);
    connect(m_readButton, &QPushButton::clicked, this, &LiveReadingsPage::readClicked);
    g->addWidget(m_readButton, 2, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(5, 1);
}

void LiveReadingsPage::placeInArea(QWidget *w, int row, int column, int rowSpan, int columnSpan)
{
    static_cast<QGridLayout *>(layout())->addWidget(w, row, column, rowSpan, columnSpan);
}

QWidget *LiveReadingsPage::buildConversionColumn()
{
    auto *column = new QWidget(parentWidget());
    column->setObjectName(QString::fromLatin1(Names::kConversionColumn));
    auto *g = new QGridLayout(column);
    g->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    for (int n = 1; n <= kPressureUnitCount; ++n) {
        if (n == kUnitKpa)
            continue;
        auto *e = new NumberEdit(column);
        e->setDecimals(NumberEdit::kAsGiven);
        e->setObjectName(Names::conversionEdit(n));
        e->setReadOnly(true);
        e->setMinimumWidth(130);
        m_conv[std::size_t(n)] = e;
        auto *l = new QLabel(pressureLabel(n), column);
        l->setObjectName(Names::conversionLabel(n));
        g->addWidget(e, row, 0);
        g->addWidget(l, row, 1);
        ++row;
    }
    return column;
}

NumberEdit *LiveReadingsPage::conversionEdit(int n) const
{
    return n >= 1 && n <= kPressureUnitCount ? m_conv[std::size_t(n)] : nullptr;
}

void LiveReadingsPage::prepare()
{
    {
        const QSignalBlocker block(m_precisionBox);
        m_precisionBox->setCurrentIndex(m_precisionBox->findText(m_link.state().valueFormat));
    }
    const bool signal = m_link.state().signalModel;
    m_signalLabel->setVisible(signal);
    m_signalEdit->setVisible(signal);
    m_signalUnit->setVisible(signal);
}

QString LiveReadingsPage::shownFormat() const
{
    return live::shownFormat(m_link.state(), m_chosenFormat);
}

void LiveReadingsPage::setChosenFormat(const std::optional<QString> &format)
{
    m_chosenFormat = format;
    m_reader.setValueFormat(format);
    Q_EMIT formatChosen(format);
}

void LiveReadingsPage::readClicked()
{
    // A read is never started while another one waits (the schedule's
    // included: continuous reading is reading) or its error box is open: the
    // click is skipped, and requests never interleave.
    if (m_reader.isBusy() || m_scheduleRunning || (m_readError && m_readError->isVisible())) {
        ++m_skipped;
        return;
    }
    m_reader.startRead();
}

void LiveReadingsPage::readFinished(const live::LiveReader::Read &r)
{
    if (r.answer == live::LiveReader::Answer::WriteFailed) {
        showReadError(Names::kPortError, tr("写串口失败，请检查串口连接。"));
        return;
    }
    if (r.answer != live::LiveReader::Answer::Replied) {
        // No answer: nothing the device state still holds is shown as a reading.
        showNoAnswer();
        Q_EMIT noAnswer();
        return;
    }
    if (!r.reading.shown.ok) {
        showInvalidReading(r.reading.shown.failedText);
        return;
    }
    Q_EMIT readingTaken(r.reading);
}

QMessageBox *LiveReadingsPage::showInvalidReading(const QString &text)
{
    return showReadError(Names::kReadError, tr("读数“%1”不是有效的数值。").arg(text));
}

QMessageBox *LiveReadingsPage::showReadError(const char *name, const QString &text)
{
    // No read starts while it is open.
    m_readError = livepage::showErrorBox(this, name, text);
    return m_readError;
}

void LiveReadingsPage::showNoAnswer()
{
    // "--" in place of a reading (the conversion column, which follows the
    // edit's text, keeps what it showed: "--" is no number).
    const QString none = QStringLiteral("--");
    m_pressureEdit->setText(none);
    if (m_link.state().signalModel)
        m_signalEdit->setText(none);
}

void LiveReadingsPage::showReading(const live::LiveReading &r)
{
    // The conversions follow the edit's text, in the unit it is shown in.
    const bool unitChanged = m_shownUnit != r.unit;
    m_shownUnit = r.unit;
    // An edit set to the text it already shows does not change.
    if (m_pressureEdit->text() != r.pressureText)
        m_pressureEdit->setText(r.pressureText);
    else if (unitChanged)
        fillConversions(r.pressureText);
    if (m_signalEdit->text() != r.signalText)
        m_signalEdit->setText(r.signalText);
    m_signalUnit->setText(r.signalUnit);
    m_pressureUnit->setText(r.unit);
}

void LiveReadingsPage::fillConversions(const QString &text)
{
    const std::optional<PressureTexts> c = live::convertShownPressure(text, m_shownUnit, livepage::decimalPoint(this));
    if (!c)
        return;
    for (int n = 1; n <= kPressureUnitCount; ++n) {
        if (n != kUnitKpa)
            m_conv[std::size_t(n)]->setText((*c)[std::size_t(n)]);
    }
}

void LiveReadingsPage::setContinuous(bool on)
{
    m_continuousButton->setText(on ? tr("关闭读取") : tr("连续读取"));
}

void LiveReadingsPage::setReadingEnabled(bool enabled)
{
    m_continuousButton->setEnabled(enabled);
    m_readButton->setEnabled(enabled);
}

void LiveReadingsPage::zeroClicked()
{
    if (!m_dialogs.confirmBox(tr("确定将当前压力校零吗？")))
        return;
    Q_EMIT settingRequested(tr("压力校零"), QStringLiteral("WZERO"), protocol::kZero);
}

} // namespace yltx
