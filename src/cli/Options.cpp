// The one parser of yltx-cli's command lines and the wording of its refusals.
#include "cli/Options.h"

#include "cli/Cli.h"

#include <cmath>

namespace yltx::cli {

namespace {

const OptionForm *findOption(const Syntax &syntax, const QString &name)
{
    for (const OptionForm &o : syntax.options) {
        if (o.name == name)
            return &o;
    }
    return nullptr;
}

QString missingValue(const OptionForm &form)
{
    if (form.values.size() == 1)
        return QStringLiteral("option %1 needs a value").arg(form.name);
    return QStringLiteral("option %1 needs %2 values (%3)")
        .arg(form.name)
        .arg(form.values.size())
        .arg(form.values.join(u' '));
}

} // namespace

QString Syntax::usageLine() const
{
    return QStringLiteral("usage: yltx-cli ") + usage + usageNote;
}

Options Options::parse(const QStringList &args, const Syntax &syntax)
{
    Options o;
    const auto refuse = [&](const QString &problem) {
        o.m_error = problem + QStringLiteral("; ") + syntax.usageLine();
        return o;
    };
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const OptionForm *form = optionsEnded ? nullptr : findOption(syntax, a);
        if (!form) {
            if (!optionsEnded && a == QLatin1String("--")) {
                optionsEnded = true;
                continue;
            }
            if (!optionsEnded && a.startsWith(QLatin1String("--")))
                return refuse(QStringLiteral("unknown option %1").arg(a));
            o.m_positional << a;
            if (syntax.stopAtFirstWord) {
                o.m_rest = args.mid(i + 1);
                return o;
            }
            continue;
        }
        if (i + form->values.size() >= args.size())
            return refuse(missingValue(*form));
        if (!form->values.isEmpty() && !form->repeatable && o.has(a))
            return refuse(QStringLiteral("option %1 is given twice").arg(a));
        o.m_given.append({a, args.mid(i + 1, form->values.size())});
        i += form->values.size();
        if (form->endsLine) {
            o.m_endedBy = a;
            return o;
        }
    }
    return o;
}

int Options::refuse() const
{
    Context::err(m_error);
    return kExitUsage;
}

const Options::Given *Options::last(const QString &name) const
{
    for (auto it = m_given.crbegin(); it != m_given.crend(); ++it) {
        if (it->name == name)
            return &*it;
    }
    return nullptr;
}

int Options::count(const QString &name) const
{
    int n = 0;
    for (const Given &g : m_given)
        n += g.name == name ? 1 : 0;
    return n;
}

QString Options::value(const QString &name, const QString &fallback) const
{
    const Given *g = last(name);
    return g && !g->values.isEmpty() ? g->values.first() : fallback;
}

QStringList Options::values(const QString &name) const
{
    const Given *g = last(name);
    return g ? g->values : QStringList();
}

QStringList Options::every(const QString &name) const
{
    QStringList all;
    for (const Given &g : m_given) {
        if (g.name == name && !g.values.isEmpty())
            all << g.values.first();
    }
    return all;
}

std::optional<double> Options::number(const QString &name, double min, double max, const QString &what, int index) const
{
    const QString text = values(name).value(index);
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok && std::isfinite(v) && v >= min && v <= max)
        return v;
    const QString range =
        std::isinf(max) ? QStringLiteral("%1 or more").arg(min) : QStringLiteral("from %1 to %2").arg(min).arg(max);
    Context::err(QStringLiteral("invalid value for %1: %2; give %3, %4").arg(name, text, what, range));
    return std::nullopt;
}

} // namespace yltx::cli
