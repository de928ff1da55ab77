// A child process ended with its parent (Windows: the simulator is POSIX
// only, so there is no demo gauge to tie).
#include "app/DemoGauge.h"

namespace yltx {

void endWithThisProcess(QProcess &child)
{
    Q_UNUSED(child);
}

} // namespace yltx
