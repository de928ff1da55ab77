#pragma once

#include <QByteArray>
#include <QString>

namespace yltx {

// What the program knows of the connected gauge: written by the receive
// handler from the replies (and by the connection for signal_model), read by
// the windows after their waits. Nothing clears a field but the next reply
// of the same name.
struct DeviceState
{
    static constexpr int kDownloadBufferSize = 300001;

    QString model_code;
    bool signal_model = false;
    QString cur_value;
    QString sig_value;
    QString sig_unit;
    QString battery;
    double range_low = 0;
    double range_high = 0;
    double range_scale = 0; // 0 until the first range reply
    QString value_format;

    // Block download: header of the last accepted frame and the joined payloads.
    qint32 block_start = 0;
    qint32 block_end = 0;
    QByteArray dl_buf = QByteArray(kDownloadBufferSize, '\0');
    qint32 dl_len = 0;
    // Set when a frame was acknowledged but its payload no longer fitted in
    // dl_buf; the download code tells the user and clears it.
    bool dl_overflow = false;
};

} // namespace yltx
