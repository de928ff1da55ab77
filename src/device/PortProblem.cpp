// What the user is told of a port that would not open.
#include "device/PortProblem.h"

#include <QCoreApplication>

namespace yltx {

QString portProblemText(const QString &port, const QString &systemReason)
{
    QString advice;
    switch (diagnosePort(port)) {
    case PortProblem::NotFound:
        advice = QCoreApplication::translate("yltx::PortProblem",
                                             "找不到该设备（%1）。请插好连接线，或在“串口设定”中选择存在的端口。");
        break;
    case PortProblem::NotSerialDevice:
        advice = QCoreApplication::translate(
            "yltx::PortProblem", "它不是串口设备（%1）。请在“串口设定”中选择列表中的串口，或输入串口设备的路径，"
                                 "例如 /dev/ttyUSB0。");
        break;
    case PortProblem::NoPermission:
#ifdef Q_OS_LINUX
        advice =
            QCoreApplication::translate("yltx::PortProblem", "没有读写该端口的权限（%1）。请把当前用户加入 dialout 组"
                                                             "（sudo usermod -aG dialout 用户名），重新登录后再试。");
#else
        advice = QCoreApplication::translate("yltx::PortProblem", "没有读写该端口的权限（%1）。");
#endif
        break;
    case PortProblem::Busy:
        advice = QCoreApplication::translate("yltx::PortProblem", "端口正被其他程序使用（%1）。请关闭该程序后再试。");
        break;
    case PortProblem::Unknown:
        advice = QStringLiteral("%1");
        break;
    }
    return QCoreApplication::translate("yltx::PortProblem", "端口号错误，请重新设置\n端口 %1：").arg(port) +
           advice.arg(systemReason);
}

} // namespace yltx
