// The calibration window's reading schedule — the standard's live readings
// into its stability monitor and onto the run page — and its documents as
// PDF files or on a printer.
#include "ui/ReportPrinter.h"
#include "windows/CalibrationWindow.h"

#include "convert/PressureFactors.h"
#include "device/DeviceLink.h"
#include "windows/CalibrationPageParts.h"
#include "windows/CalibrationResultPage.h"
#include "windows/CalibrationRunPage.h"
#include "windows/CalibrationWindowNames.h"

#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPrinter>
#include <QTimer>

namespace yltx {

using Names = CalibrationWindowNames;

void CalibrationWindow::startSchedule()
{
    startTestedSchedule();
    if (m_logger)
        return;
    m_logger = std::make_unique<live::LiveLogger>(m_link);
    m_logger->setIntervalMs(live::kContinuousIntervalMs);
    m_logger->setDecimalPoint(calpage::decimalPoint(this));
    if (m_loggerSetup)
        m_loggerSetup(*m_logger);
    live::LiveLogger &schedule = *m_logger;
    connect(&schedule, &live::LiveLogger::readingTaken, this, &CalibrationWindow::takeReading);
    connect(&schedule, &live::LiveLogger::readingInvalid, this,
            [this](const QString &text) { readingLost(tr("标准器的读数“%1”不是数字").arg(text)); });
    connect(&schedule, &live::LiveLogger::readUnanswered, this, [this](DeviceLink::Answer answer) {
        if (answer == DeviceLink::Answer::NoReply || answer == DeviceLink::Answer::EchoOnly)
            readingLost(tr("标准器无应答（端口 %1）").arg(m_link.portName()));
    });
    connect(&schedule, &live::LiveLogger::connectionLost, this,
            [this] { readingLost(tr("与标准器的连接中断，正在重试……")); });
    connect(&schedule, &live::LiveLogger::reconnected, this,
            [this] { m_run->showMessage(tr("已重新连接标准器。"), false); });
    connect(&schedule, &live::LiveLogger::ended, this, [this](live::LiveLogger::End how, const QString &message) {
        if (how == live::LiveLogger::End::Stopped)
            return;
        readingLost(how == live::LiveLogger::End::OtherGauge
                        ? tr("端口上换了另一台仪表：标准器不再是原来的那台，读数已停止。请关闭本窗口后重新联机。")
                        : message);
        // Not from inside the schedule's own signal.
        QTimer::singleShot(0, this, [this] { stopSchedule(); });
    });
    m_logger->start();
}

void CalibrationWindow::stopSchedule()
{
    stopTestedSchedule();
    if (!m_logger)
        return;
    m_logger->disconnect(this);
    m_logger->stop();
    // It may be the one whose signal is being handled: it goes from the event loop.
    m_logger.release()->deleteLater();
}

void CalibrationWindow::takeReading(const live::StampedReading &r)
{
    if (!r.shown.ok) {
        readingLost(tr("标准器的读数“%1”不是数字").arg(r.shown.failedText));
        return;
    }
    const int unit = m_calibration.standard.range.unit;
    const qint64 now = m_clock.elapsed();
    m_monitor.add(now, convertPressure(r.value, pressureUnitBySymbol(r.shown.unit), unit));
    m_run->showStandard(QStringLiteral("%1 %2").arg(r.shown.pressureText, r.shown.unit), m_monitor.window(),
                        m_monitor.rule(), unit);
    if (!m_signalReading)
        return;
    const std::optional<double> milliamps = signalReading(r);
    if (!milliamps) {
        m_signalMonitor.reset();
        m_run->showMessage(
            tr("标准器的电信号不是电流（%1）：请把变送器的输出接到标准器的电流通道。").arg(r.shown.signalUnit), true);
        return;
    }
    m_signalMonitor.add(now, *milliamps);
    m_run->showSignal(r.shown.signalText.trimmed(), transmitterPressure(*milliamps, m_calibration.gauge.range),
                      m_calibration.gauge.range.unit);
}

std::optional<double> CalibrationWindow::signalReading(const live::StampedReading &r) const
{
    if (!r.signal || r.shown.signalUnit != QLatin1String("mA"))
        return std::nullopt;
    return live::parseDecimal(r.shown.signalText);
}

// No reading is not evidence of stability: the window starts again.
void CalibrationWindow::readingLost(const QString &why)
{
    m_monitor.add(m_clock.elapsed(), std::numeric_limits<double>::quiet_NaN());
    m_signalMonitor.reset();
    m_run->showStandardAway(why);
}

bool CalibrationWindow::writeDocument(CalibrationDocument document, const QString &path, QString *error) const
{
    const CalibrationReport report(m_calibration, document);
    if (const QString problem = report.problem(); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    return report.writePdf(path, error);
}

void CalibrationWindow::documentClicked(CalibrationDocument document, bool print)
{
    const CalibrationReport report(m_calibration, document);
    if (const QString problem = report.problem(); !problem.isEmpty()) {
        m_result->showMessage(problem, true);
        return;
    }
    if (print) {
        printDocument(report);
        return;
    }
    QFileDialog dialog(this, tr("保存 %1").arg(report.title()));
    dialog.setObjectName(QString::fromLatin1(Names::kSaveDialog));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    const QString name =
        m_calibration.certificateNumber.isEmpty() ? m_calibration.gauge.serial : m_calibration.certificateNumber;
    dialog.selectFile(QStringLiteral("%1-%2.pdf").arg(report.title(), name.isEmpty() ? tr("被检表") : name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    QString error;
    if (!writeDocument(document, path, &error)) {
        m_result->showMessage(tr("%1未能保存：%2").arg(report.title(), error), true);
        return;
    }
    m_result->showMessage(tr("%1已保存为 %2").arg(report.title(), QDir::toNativeSeparators(path)), false);
}

void CalibrationWindow::printDocument(const CalibrationReport &report)
{
    if (printOnPaper(this, [&report](QPainter &painter, QPrinter &printer) { report.paint(painter, printer); }) ==
        PrintOutcome::NoPrinter)
        m_result->showMessage(tr("无法开始打印，请检查打印机。"), true);
}

} // namespace yltx
