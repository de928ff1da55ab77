#pragma once
// The records a download did not store, and how they are named to the user.

#include <QList>
#include <QString>
#include <QStringList>

namespace yltx {

// A record of the gauge's that a download did not store, and why. A download
// that stored the rest names each of these to the user (the window and
// yltx-cli alike): a reading the gauge holds is never left out in silence.
struct LeftOutRecord
{
    enum class Why
    {
        PastBuffer,     // did not fit the download buffer
        ImpossibleTime, // its date and time are no real time
        Refused,        // the archive refused it (detail: the archive's reason)
        NotAReading,    // its fields make no reading (detail: which)
        Damaged         // its reply was damaged on the line
    };
    // The record's number, 1 for the first record the gauge sent; `last` is
    // the last of a run of records left out for the same reason (first when
    // it is one record).
    int first = 0;
    int last = 0;
    Why why = Why::NotAReading;
    QString detail; // what the record held or why it was refused; may be empty

    int count() const { return last - first + 1; }
    bool operator==(const LeftOutRecord &) const = default;
};

// Adds record `number` to the list; a record that follows the list's last one
// for the same reason, with no detail of its own, extends that run.
void addLeftOut(QList<LeftOutRecord> *list, int number, LeftOutRecord::Why why, const QString &detail = {});
// The records of the list, counted one by one.
int leftOutCount(const QList<LeftOutRecord> &list);
// One line naming the record (or run) and why it was left out, in the
// interface language: "第 7 条记录：日期时间无效（2024-02-31 08:00:00）".
QString leftOutText(const LeftOutRecord &record);
// The lines naming the records in a message box: at most `maxLines` of them,
// the rest counted on one more line.
QStringList leftOutLines(const QList<LeftOutRecord> &records, int maxLines);

} // namespace yltx
