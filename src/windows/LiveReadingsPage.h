#pragma once
// The real-time window's readings: the gauge's pressure (and signal) as
// shown, the display precision, zeroing, single and continuous reading, and
// the pressure in 13 other units.

#include "convert/PressureFactors.h"
#include "live/LiveReader.h"
#include "live/LiveRules.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace yltx {

class DeviceLink;
class NumberEdit;
class AppDialogs;

// The reading area at the top of the window (its grid also holds the record
// list's and the recording's controls, which the window places in it) and
// the conversion column the window puts beside its pages.
//
// A single read (单次读取) is a LiveReader request; readingTaken tells a
// reading it got, noAnswer a read without a reply (the edits show "--"). A
// click while a read waits — this page's, or the window's reading schedule
// (setScheduleRunning) — or while a read's error box is open is skipped, so
// requests never interleave on the line. Continuous reading (连续读取) is the
// window's: the button only asks for it.
//
// The precision (精度) starts as the gauge's range gave it; a choice holds
// until the gauge gives its range again, and is told by formatChosen.
class LiveReadingsPage : public QWidget
{
    Q_OBJECT
public:
    LiveReadingsPage(AppDialogs &dialogs, DeviceLink &link, QWidget *parent);
    ~LiveReadingsPage() override;

    // The pressure in the other units, for the window to place.
    QWidget *conversionColumn() const { return m_conversionColumn; }
    // The conversion edit of unit n (1..14 without 7).
    NumberEdit *conversionEdit(int n) const;
    // A control of another page placed in this page's grid.
    void placeInArea(QWidget *w, int row, int column, int rowSpan = 1, int columnSpan = 1);

    // When the window opens: the precision as the range gave it, the signal
    // controls for a signal-capable gauge.
    void prepare();

    // The display precision chosen; nullopt: the one the range reply gave.
    const std::optional<QString> &chosenFormat() const { return m_chosenFormat; }
    // The pattern readings are shown with now.
    QString shownFormat() const;

    void showReading(const live::LiveReading &r);
    // "--" in place of a reading.
    void showNoAnswer();
    // The conversions of a pressure text as shown, in the unit readings are
    // shown in, each with the digits the text's own justify (nothing when it
    // is no number or the unit is not one of the 14).
    void fillConversions(const QString &text);
    // The error box of a reading that is no number, not waited for.
    QMessageBox *showInvalidReading(const QString &text);

    // Whether the window's reading schedule runs (continuous reading or a
    // recording): a click of 单次读取 is skipped then.
    void setScheduleRunning(bool running) { m_scheduleRunning = running; }
    void setContinuous(bool on);
    // The read buttons, off while a recording reads.
    void setReadingEnabled(bool enabled);
    // Drops the single read waiting, if any.
    void cancelRead() { m_reader.cancel(); }
    // Clicks of 单次读取 skipped because a read was under way.
    int skippedReads() const { return m_skipped; }
    const live::LiveReader &reader() const { return m_reader; }

Q_SIGNALS:
    void readingTaken(const yltx::live::StampedReading &reading);
    void noAnswer();
    void continuousClicked();
    void formatChosen(const std::optional<QString> &format);
    // A settings line to send (压力校零, once the user has agreed).
    void settingRequested(const QString &what, const QString &command, const QByteArray &line);

private:
    void buildArea();
    QWidget *buildConversionColumn();
    void readClicked();
    void readFinished(const live::LiveReader::Read &r);
    QMessageBox *showReadError(const char *name, const QString &text);
    void setChosenFormat(const std::optional<QString> &format);
    void zeroClicked();

    AppDialogs &m_dialogs;
    DeviceLink &m_link;
    live::LiveReader m_reader;
    std::optional<QString> m_chosenFormat;
    bool m_scheduleRunning = false;
    int m_skipped = 0;
    QPointer<QMessageBox> m_readError;
    QString m_shownUnit = QStringLiteral("kPa"); // the unit of the reading shown

    QLineEdit *m_pressureEdit = nullptr;
    QLabel *m_pressureUnit = nullptr;
    QLabel *m_signalLabel = nullptr;
    QLineEdit *m_signalEdit = nullptr;
    QLabel *m_signalUnit = nullptr;
    QComboBox *m_precisionBox = nullptr;
    QPushButton *m_continuousButton = nullptr;
    QPushButton *m_readButton = nullptr;
    QWidget *m_conversionColumn = nullptr;
    std::array<NumberEdit *, kPressureUnitCount + 1> m_conv{};
};

} // namespace yltx
