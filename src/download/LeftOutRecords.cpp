// Keeping and wording the records a download left out (see LeftOutRecords.h).
#include "download/LeftOutRecords.h"

#include <QCoreApplication>

namespace yltx {

void addLeftOut(QList<LeftOutRecord> *list, int number, LeftOutRecord::Why why, const QString &detail)
{
    if (detail.isEmpty() && !list->isEmpty()) {
        LeftOutRecord &run = list->last();
        if (run.why == why && run.detail.isEmpty() && run.last + 1 == number) {
            run.last = number;
            return;
        }
    }
    list->append({number, number, why, detail});
}

int leftOutCount(const QList<LeftOutRecord> &list)
{
    int n = 0;
    for (const LeftOutRecord &r : list)
        n += r.count();
    return n;
}

QString leftOutText(const LeftOutRecord &record)
{
    const QString which =
        record.first == record.last
            ? QCoreApplication::translate("LeftOutRecord", "第 %1 条记录").arg(record.first)
            : QCoreApplication::translate("LeftOutRecord", "第 %1 至 %2 条记录").arg(record.first).arg(record.last);
    QString why;
    switch (record.why) {
    case LeftOutRecord::Why::PastBuffer:
        why = QCoreApplication::translate("LeftOutRecord", "超出下载缓冲区");
        break;
    case LeftOutRecord::Why::ImpossibleTime:
        why = QCoreApplication::translate("LeftOutRecord", "日期时间无效");
        break;
    case LeftOutRecord::Why::Refused:
        why = QCoreApplication::translate("LeftOutRecord", "数据库拒绝保存");
        break;
    case LeftOutRecord::Why::NotAReading:
        why = QCoreApplication::translate("LeftOutRecord", "不是有效的读数");
        break;
    case LeftOutRecord::Why::Damaged:
        why = QCoreApplication::translate("LeftOutRecord", "在传输中损坏");
        break;
    }
    if (!record.detail.isEmpty())
        why = QCoreApplication::translate("LeftOutRecord", "%1（%2）").arg(why, record.detail);
    return QCoreApplication::translate("LeftOutRecord", "%1：%2，未保存").arg(which, why);
}

QStringList leftOutLines(const QList<LeftOutRecord> &records, int maxLines)
{
    QStringList lines;
    int rest = 0;
    for (const LeftOutRecord &r : records) {
        if (lines.size() < maxLines)
            lines << leftOutText(r);
        else
            rest += r.count();
    }
    if (rest > 0)
        lines << QCoreApplication::translate("LeftOutRecord", "……另有 %1 条记录未保存").arg(rest);
    return lines;
}

} // namespace yltx
