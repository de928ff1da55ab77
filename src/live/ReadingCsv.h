#pragma once
// A CSV file of live readings, one line a reading, written through.

#include "live/LiveLogger.h"

#include <QFile>
#include <QString>

namespace yltx::live {

// A CSV file that grows by one line per live reading, each line handed to
// the system as soon as it is written, so that the file is complete up to
// its last line whatever happens to the program. An existing file is
// appended to (its header is written only when it is empty).
class ReadingCsv
{
public:
    bool open(const QString &path, QString *error = nullptr);
    // One line: time (with milliseconds), the pressure as the gauge sent it
    // and a recording stores it (its shortest form), the gauge's unit, signal,
    // signal unit. False when the line could not be written.
    bool append(const StampedReading &reading);
    void close() { m_file.close(); }
    QString path() const { return m_file.fileName(); }

    static QString header();
    static QString line(const StampedReading &reading);

private:
    bool write(const QString &text);
    QFile m_file;
};

} // namespace yltx::live
