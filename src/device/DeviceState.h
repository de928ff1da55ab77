#pragma once
// What the program knows of the connected gauge, from its replies.

#include <QByteArray>
#include <QString>

namespace yltx {

// What the program knows of the connected gauge: written by the receive
// handler from the replies, and otherwise only through DeviceLink's setters
// (signalModel, decided at connection; the model code, forgotten before an
// identify); everyone else reads it through DeviceLink::state(), which is
// const. Nothing clears a field but the next reply of the same name. The
// state of a block download (its buffer and the addresses of its frames)
// belongs to the download itself; how a reading is shown (the display
// precision a user chooses) belongs to the live reading.
struct DeviceState
{
    QString modelCode;
    bool signalModel = false;
    QString pressureText;
    QString pressureUnit; // the unit the pressure reply names, blanks and control characters at its ends stripped
    QString signalText;
    QString signalUnit;
    QString battery;
    double rangeLow = 0;
    double rangeHigh = 0;
    double rangeScale = 0; // 0 until the first range reply
    QString rangeLowText;  // the range limits as the last range reply gave them
    QString rangeHighText;
    QString valueFormat; // the number pattern the range reply gives ("0.00" ...)
};

} // namespace yltx
