// The simulated gauge's control channel where there are no named pipes of
// the POSIX kind: it cannot be opened (see ControlPipe.h).
#include "sim/ControlPipe.h"

namespace yltx::sim {

struct ControlPipe::Ends
{
};

ControlPipe::ControlPipe(QObject *parent) : QObject(parent) {}

ControlPipe::~ControlPipe() = default;

bool ControlPipe::open(const QString &path, QString *error)
{
    if (error)
        *error = QStringLiteral("cannot make the control pipe %1: named pipes need a POSIX system").arg(path);
    return false;
}

void ControlPipe::close() {}

void ControlPipe::removeOnTermination() {}

void ControlPipe::readAvailable() {}

} // namespace yltx::sim
