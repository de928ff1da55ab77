#pragma once
// How yltx-cli reads a command line: each command states its options once
// (a Syntax), and one parser splits its arguments into options and the rest,
// refusing an unknown option, a missing value or a value given twice with
// the same message everywhere, followed by the command's usage.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace yltx::cli {

// One option a command takes.
struct OptionForm
{
    OptionForm(QString name, QStringList values = {}, bool repeatable = false, bool endsLine = false)
        : name(std::move(name)), values(std::move(values)), repeatable(repeatable), endsLine(endsLine)
    {
    }

    QString name;            // with its dashes: "--site", "-h"
    QStringList values;      // the values that follow it, by what they are: {} for a flag, {"TEXT"}, {"VALUE", "UNIT"}
    bool repeatable = false; // may be given again (the last one counts); a flag always may
    bool endsLine = false;   // nothing after it is read (--help, --version)
};

// A command line as a command takes it.
struct Syntax
{
    Syntax(QString usage, QList<OptionForm> options = {}, QString usageNote = {}, bool stopAtFirstWord = false)
        : usage(std::move(usage)), options(std::move(options)), usageNote(std::move(usageNote)),
          stopAtFirstWord(stopAtFirstWord)
    {
    }

    QString usage; // after "yltx-cli ", as --help lists it: "tag ID [--site TEXT] ..."
    QList<OptionForm> options;
    QString usageNote;            // said after the usage on a malformed line, e.g. " (at least one ...)"
    bool stopAtFirstWord = false; // the program's own line: its first word is the command, the rest is the command's

    // "usage: yltx-cli " with the usage and its note.
    QString usageLine() const;
};

// A command's arguments read by its Syntax. Anything that starts with "--"
// and is no option of the command is refused; a word with one dash (a
// negative number) is an argument unless the command names it as an option;
// "--" ends the options, everything after it is an argument.
class Options
{
public:
    static Options parse(const QStringList &args, const Syntax &syntax);

    bool ok() const { return m_error.isEmpty(); }
    // Why the line cannot be read, with the usage: one line for stderr.
    const QString &error() const { return m_error; }
    // Says error() on stderr; returns the usage error's exit code.
    int refuse() const;

    bool has(const QString &name) const { return count(name) > 0; }
    int count(const QString &name) const;
    // The (first) value of the last `name` given; fallback when not given.
    QString value(const QString &name, const QString &fallback = {}) const;
    // Every value of the last `name` given, in the order of its Syntax.
    QStringList values(const QString &name) const;
    // The (first) value of every `name` given, in the order given.
    QStringList every(const QString &name) const;
    // The value `index` of the last `name` as a number from min to max;
    // otherwise nullopt, after saying on stderr what it must be (`what`:
    // "minutes", "a percentage") in the same words for every command.
    std::optional<double> number(const QString &name, double min, double max, const QString &what, int index = 0) const;
    // The option that ended the line (see OptionForm::endsLine), or empty.
    const QString &endedBy() const { return m_endedBy; }

    const QStringList &positional() const { return m_positional; }
    // With Syntax::stopAtFirstWord: the arguments after the first word.
    const QStringList &rest() const { return m_rest; }

private:
    struct Given
    {
        QString name;
        QStringList values;
    };
    const Given *last(const QString &name) const;

    QList<Given> m_given;
    QStringList m_positional;
    QStringList m_rest;
    QString m_endedBy;
    QString m_error;
};

} // namespace yltx::cli
