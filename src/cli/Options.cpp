/*
 * Sorts a command's arguments in one pass from left to right. Reading stops at the first mistake,
 * leaving what was sorted so far beside the message, so callers must check error before using the
 * rest.
 */
#include "cli/Options.h"

namespace yltx::cli {

Options Options::parse(const QStringList &args, const QStringList &valued, const QStringList &flags)
{
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            o.positional << a;
            continue;
        }
        if (flags.contains(a)) {
            o.flags << a;
            continue;
        }
        if (!valued.contains(a)) {
            o.error = QStringLiteral("unknown option %1").arg(a);
            return o;
        }
        if (i + 1 >= args.size()) {
            o.error = QStringLiteral("%1 needs a value").arg(a);
            return o;
        }
        if (o.values.contains(a)) {
            o.error = QStringLiteral("%1 is given twice").arg(a);
            return o;
        }
        // The value is taken unchecked, even if it starts with "--".
        o.values.insert(a, args[++i]);
    }
    return o;
}

} // namespace yltx::cli
