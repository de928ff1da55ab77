#pragma once
// The seed of whatever a test program draws at random (frame marks, the
// simulated gauge's noise): YLTX_TEST_SEED when it is set, so that a failing
// run can be repeated, otherwise drawn once per program. It is printed the
// first time it is asked for, so a failure's log always names it.

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace yltx::test {

inline quint64 testSeed()
{
    static const quint64 seed = [] {
        bool ok = false;
        quint64 s = qEnvironmentVariable("YLTX_TEST_SEED").toULongLong(&ok);
        if (!ok)
            s = QRandomGenerator::system()->generate64() >> 16; // short enough to copy by hand
        qInfo("random seed %llu (YLTX_TEST_SEED=%llu repeats this run)", static_cast<unsigned long long>(s),
              static_cast<unsigned long long>(s));
        return s;
    }();
    return seed;
}

// The simulator's arguments with that seed, unless they name one.
inline QStringList seeded(QStringList simArgs)
{
    if (!simArgs.contains(QLatin1String("--seed")))
        simArgs << QStringLiteral("--seed") << QString::number(testSeed());
    return simArgs;
}

} // namespace yltx::test
