// A wait that keeps the event loop running (see Pause.h).
#include "base/Pause.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace yltx {

void pause(int ms)
{
    if (ms <= 0)
        return;
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    // A timer may fire a little early; loop until the deadline has really passed.
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(qMax<qint64>(1, deadline.remainingTime())));
        loop.exec();
    }
}

} // namespace yltx
