// The calibration window's setup page read into a calibration without runs:
// each entry read as a number where it holds one, every check the
// calibration's own.
#include "windows/AccuracyClassInputs.h"
#include "windows/CalibrationPageParts.h"
#include "windows/CalibrationSetupPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>

#include <cmath>
#include <limits>

namespace yltx {

namespace {

// A number the user must give: nullopt with *problem naming the entry.
std::optional<double> required(const QLineEdit *e, const QString &what, QString *problem)
{
    bool empty = false;
    const std::optional<double> v = calpage::number(e, &empty);
    if (!v)
        *problem = empty ? CalibrationSetupPage::tr("请输入%1。").arg(what)
                         : CalibrationSetupPage::tr("%1“%2”不是数字，请重新输入。").arg(what, e->text().trimmed());
    return v;
}

// A number the user may leave out (NaN then); false with *problem when the
// entry holds something that is no number.
bool optional(const QLineEdit *e, const QString &what, double *out, QString *problem)
{
    bool empty = false;
    const std::optional<double> v = calpage::number(e, &empty);
    if (!v && !empty) {
        *problem = CalibrationSetupPage::tr("%1“%2”不是数字：请输入数字，或留空。").arg(what, e->text().trimmed());
        return false;
    }
    *out = v.value_or(std::numeric_limits<double>::quiet_NaN());
    return true;
}

} // namespace

std::optional<GaugeUnderTest> CalibrationSetupPage::gaugeInputs(QString *problem) const
{
    GaugeUnderTest g;
    g.kind = GaugeKind(m_kind->currentData().toInt());
    g.maker = m_maker->text().trimmed();
    g.model = m_model->text().trimmed();
    g.serial = m_serial->text().trimmed();
    const std::optional<double> low = required(m_low, tr("被检表量程的下限"), problem);
    if (!low)
        return std::nullopt;
    const std::optional<double> high = required(m_high, tr("被检表量程的上限"), problem);
    if (!high)
        return std::nullopt;
    g.range = {*low, *high, m_unit->currentIndex() + 1};
    const std::optional<double> resolution = required(m_resolution, tr("被检表的分度值"), problem);
    if (!resolution)
        return std::nullopt;
    g.resolution = *resolution;
    const std::optional<AccuracyClass> accuracy = m_class->accuracyClass(problem);
    if (!accuracy)
        return std::nullopt;
    g.accuracy = *accuracy;
    if (const QString why = g.validate(); !why.isEmpty()) {
        *problem = why;
        return std::nullopt;
    }
    return g;
}

std::optional<StandardAccuracy> CalibrationSetupPage::standardAccuracyInputs(QString *problem) const
{
    StandardAccuracy a;
    a.kind = StandardAccuracy::Kind(m_accuracyKind->currentData().toInt());
    const std::optional<double> value = required(m_accuracy, tr("标准器的允许误差"), problem);
    if (!value)
        return std::nullopt;
    a.value = *value;
    a.unit = a.kind == StandardAccuracy::Kind::Absolute ? m_accuracyUnit->currentIndex() + 1 : 0;
    if (const QString why = a.validate(); !why.isEmpty()) {
        *problem = why;
        return std::nullopt;
    }
    return a;
}

std::optional<Procedure> CalibrationSetupPage::procedureInputs(const PressureRange &range, bool tapped,
                                                               QString *problem) const
{
    Procedure p;
    // Points apart by blanks, commas or semicolons (the decimal separator excepted).
    const QString separators = calpage::decimalPoint(this) == QLatin1Char(',') ? QStringLiteral("[\\s;；、]+")
                                                                               : QStringLiteral("[\\s,;，；、]+");
    const QStringList texts = m_points->text().split(QRegularExpression(separators), Qt::SkipEmptyParts);
    for (const QString &t : texts) {
        const std::optional<double> v = live::parseDecimal(t, calpage::decimalPoint(this));
        if (!v) {
            *problem = tr("检定点“%1”不是数字：请输入由小到大的数字，用空格分开。").arg(t);
            return std::nullopt;
        }
        p.points << *v;
    }
    p.cycles = m_cycles->value();
    p.tapped = tapped;
    if (const QString why = p.validate(range); !why.isEmpty()) {
        *problem = why;
        return std::nullopt;
    }
    return p;
}

bool CalibrationSetupPage::conditionInputs(Calibration *c, QString *problem) const
{
    const std::optional<double> change = required(m_stableChange, tr("稳定判据的变化量"), problem);
    if (!change)
        return false;
    c->stability = {*change, qint64(m_stableSeconds->value()) * 1000};
    if (const QString why = c->stability.validate(); !why.isEmpty()) {
        *problem = why;
        return false;
    }
    if (!optional(m_temperature, tr("环境温度"), &c->temperature, problem) ||
        !optional(m_humidity, tr("相对湿度"), &c->humidity, problem))
        return false;
    c->operatorName = m_operator->text().trimmed();
    c->dueMonths = m_dueMonths->value();
    return true;
}

std::optional<Calibration> CalibrationSetupPage::inputs(QString *problem) const
{
    QString why;
    const auto fail = [&] {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (!m_standardRangeKnown) {
        why = tr("标准器的量程未知：请关闭本窗口，重新联机后再检定。");
        return fail();
    }
    Calibration c;
    const std::optional<GaugeUnderTest> gauge = gaugeInputs(&why);
    if (!gauge)
        return fail();
    c.gauge = *gauge;
    c.standard.model = m_standardModel;
    c.standard.serial = standardSerial();
    c.standard.range = m_standardRange;
    const std::optional<StandardAccuracy> accuracy = standardAccuracyInputs(&why);
    if (!accuracy)
        return fail();
    c.standard.accuracy = *accuracy;
    if (why = c.standard.validate(); !why.isEmpty())
        return fail();
    const std::optional<Procedure> procedure = procedureInputs(c.gauge.range, m_tapped->isChecked(), &why);
    if (!procedure)
        return fail();
    c.procedure = *procedure;
    if (!conditionInputs(&c, &why))
        return fail();
    return c;
}

} // namespace yltx
