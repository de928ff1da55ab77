#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace yltx::cli {

// A command's own arguments split into options and the rest: "--name VALUE"
// for each name in `valued`, "--name" alone for each in `flags`; anything
// else that starts with "--" is refused.
struct Options
{
    QHash<QString, QString> values; // by option name, with its "--"
    QStringList flags;
    QStringList positional;
    QString error; // set when the arguments cannot be read

    static Options parse(const QStringList &args, const QStringList &valued, const QStringList &flags = {});
    bool has(const QString &name) const { return values.contains(name) || flags.contains(name); }
};

} // namespace yltx::cli
