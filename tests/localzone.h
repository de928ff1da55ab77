#pragma once
// Local time of a chosen zone for a test.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace yltx::test {

// For the rest of the scope local time is that of `zone` (through TZ, which
// the processes started meanwhile inherit too); the zone before comes back at
// the end of the scope.
class LocalZoneForTest
{
public:
    explicit LocalZoneForTest(const char *zone) : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZoneForTest()
    {
        if (m_old.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_old);
        tzset();
    }
    Q_DISABLE_COPY_MOVE(LocalZoneForTest)

private:
    QByteArray m_old;
};

} // namespace yltx::test
