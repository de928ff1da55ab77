// Reading the desktop program's command line.
#include "app/ProgramOptions.h"

#include "config/AppConfig.h"

#include <QDir>

namespace yltx {

ProgramOptions ProgramOptions::parse(const QStringList &arguments, const QString &workingDir)
{
    ProgramOptions o;
    bool databaseGiven = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--demo")) {
            o.demo = true;
        } else if (a == QLatin1String("--trace")) {
            o.trace = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("--db") || a.startsWith(QLatin1String("--db="))) {
            const bool joined = a.startsWith(QLatin1String("--db="));
            if (databaseGiven) {
                o.error = tr("--db 只能给一次");
                return o;
            }
            if (!joined && i + 1 >= arguments.size()) {
                o.error = tr("--db 后面要写数据库文件或服务器地址");
                return o;
            }
            const QString value = joined ? a.mid(5) : arguments[++i];
            if (value.trimmed().isEmpty()) {
                o.error = tr("--db 后面要写数据库文件或服务器地址");
                return o;
            }
            databaseGiven = true;
            o.database = AppConfig::isServer(value) ? value.trimmed() : QDir(workingDir).absoluteFilePath(value);
        } else {
            o.error = tr("不认识的参数：%1").arg(a);
            return o;
        }
    }
    return o;
}

QString ProgramOptions::usage()
{
    return tr("用法：yltx [--demo] [--db 文件|URL] [--trace]\n"
              "  --demo      用模拟仪表试用（yltx-sim，只在这次运行中使用，配置不会改动）\n"
              "  --db 文件|URL  这次运行使用的数据库（配置不会改动）\n"
              "  --trace     把与仪表之间的每个字节记录到 trace.log\n");
}

} // namespace yltx
