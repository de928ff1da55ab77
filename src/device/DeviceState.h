#pragma once

#include <QByteArray>
#include <QString>

namespace yltx {

// What the program knows of the connected gauge: written by the receive
// handler from the replies (and by the connection for signal_model), read by
// the windows after their waits. Nothing clears a field but the next reply
// of the same name. The state of a block download (its buffer and the
// addresses of its frames) belongs to the download itself.
struct DeviceState
{
    QString model_code;
    bool signal_model = false;
    QString cur_value;
    QString sig_value;
    QString sig_unit;
    QString battery;
    double range_low = 0;
    double range_high = 0;
    double range_scale = 0; // 0 until the first range reply
    QString range_low_text; // the range limits as the last range reply gave them
    QString range_high_text;
    QString value_format;
};

} // namespace yltx
