// The accuracy-class inputs of the calibration window and their presets.
#include "windows/AccuracyClassInputs.h"

#include "config/IniFile.h"
#include "windows/CalibrationPageParts.h"
#include "windows/CalibrationWindowNames.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace yltx {

using Names = CalibrationWindowNames;

namespace {

constexpr AccuracyFamily kFamilies[] = {AccuracyFamily::GeneralClass,  AccuracyFamily::IndustrialClass,
                                        AccuracyFamily::Grade,         AccuracyFamily::ZonedGrade,
                                        AccuracyFamily::PercentOfSpan, AccuracyFamily::PercentOfReading};

// How a preset is offered: its class as the calibration describes it.
QString presetText(const CalibrationPreset &p)
{
    QString error;
    const std::optional<AccuracyClass> c = AccuracyClass::fromPreset(p.family, p.name, p.values, &error);
    if (!c)
        return QStringLiteral("%1 (%2)").arg(p.name, p.family);
    if (c->family() == AccuracyFamily::PercentOfSpan || c->family() == AccuracyFamily::PercentOfReading)
        return p.name.isEmpty() ? c->describe() : QStringLiteral("%1: %2").arg(p.name, c->describe());
    return c->describe();
}

} // namespace

AccuracyClassInputs::AccuracyClassInputs(IniFile &ini, QFormLayout *form, QWidget *parent)
    : QObject(parent), m_ini(ini), m_parent(parent)
{
    m_presets = calpage::named(new QComboBox(parent), Names::kClassPreset);
    m_presets->setToolTip(tr("准确度等级的预设，保存在配置文件中；选择后可修改"));
    connect(m_presets, &QComboBox::activated, this, &AccuracyClassInputs::applyPreset);
    form->addRow(tr("准确度等级"), m_presets);

    m_family = calpage::named(new QComboBox(parent), Names::kClassFamily);
    for (const AccuracyFamily f : kFamilies)
        m_family->addItem(AccuracyClass::familyName(f), AccuracyClass::familyKey(f));
    form->addRow(tr("类别"), m_family);
    auto *row = new QHBoxLayout;
    m_name = calpage::edit(Names::kClassName, parent);
    m_name->setPlaceholderText(tr("名称"));
    m_values = calpage::edit(Names::kClassValues, parent);
    m_values->setPlaceholderText(tr("%，分段时 3/2/3"));
    m_values->setToolTip(tr("允许误差的百分数；分段精度等级为前四分之一、中间一半、后四分之一三个数，用“/”分开"));
    row->addWidget(m_name, 1);
    row->addWidget(new QLabel(tr("允许误差 %"), parent));
    row->addWidget(m_values, 1);
    form->addRow(tr("名称"), row);

    auto *buttons = new QHBoxLayout;
    m_save = calpage::button(Names::kSavePreset, tr("保存为预设"), parent);
    m_delete = calpage::button(Names::kDeletePreset, tr("删除预设"), parent);
    buttons->addWidget(m_save);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    form->addRow(QString(), buttons);

    connect(m_save, &QPushButton::clicked, this, [this] {
        const QString problem = savePreset();
        Q_EMIT told(problem.isEmpty() ? tr("预设已保存。") : problem, !problem.isEmpty());
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        const QString problem = deletePreset();
        Q_EMIT told(problem.isEmpty() ? tr("预设已删除。") : problem, !problem.isEmpty());
    });
    connect(m_family, &QComboBox::currentIndexChanged, this, &AccuracyClassInputs::changed);
    connect(m_name, &QLineEdit::textEdited, this, &AccuracyClassInputs::changed);
    connect(m_values, &QLineEdit::textChanged, this, &AccuracyClassInputs::changed);

    loadPresets();
    if (!choosePreset(QStringLiteral("general"), QStringLiteral("1.6")) && !m_list.isEmpty())
        applyPreset(0);
}

void AccuracyClassInputs::loadPresets(const QString &family, const QString &name)
{
    m_list = CalibrationPresets::read(m_ini);
    const QSignalBlocker block(m_presets);
    m_presets->clear();
    for (const CalibrationPreset &p : m_list)
        m_presets->addItem(presetText(p));
    m_presets->setCurrentIndex(-1);
    if (!family.isEmpty())
        choosePreset(family, name);
}

bool AccuracyClassInputs::choosePreset(const QString &family, const QString &name)
{
    for (qsizetype i = 0; i < m_list.size(); ++i) {
        if (m_list[i].family == family && m_list[i].name == name) {
            applyPreset(int(i));
            return true;
        }
    }
    return false;
}

void AccuracyClassInputs::applyPreset(int index)
{
    if (index < 0 || index >= m_list.size())
        return;
    const CalibrationPreset &p = m_list[index];
    m_presets->setCurrentIndex(index);
    const int family = m_family->findData(p.family);
    QStringList values;
    for (double v : p.values)
        values << calpage::numberText(v, m_values);
    {
        const QSignalBlocker b1(m_family), b2(m_values);
        m_family->setCurrentIndex(family);
        m_name->setText(p.name);
        m_values->setText(values.join(QLatin1Char('/')));
    }
    Q_EMIT changed();
}

CalibrationPreset AccuracyClassInputs::presetOfInputs(QString *problem) const
{
    CalibrationPreset p;
    p.family = m_family->currentData().toString();
    p.name = m_name->text().trimmed();
    const QStringList parts = m_values->text().split(QLatin1Char('/'));
    for (const QString &part : parts) {
        const std::optional<double> v = live::parseDecimal(part, calpage::decimalPoint(m_values));
        if (!v) {
            *problem = tr("准确度的百分数“%1”不是数字：请输入一个百分数，分段精度等级输入三个，用“/”分开（如 3/2/3）。")
                           .arg(m_values->text().trimmed());
            return {};
        }
        p.values << *v;
    }
    return p;
}

std::optional<AccuracyClass> AccuracyClassInputs::accuracyClass(QString *problem) const
{
    QString why;
    const CalibrationPreset p = presetOfInputs(&why);
    std::optional<AccuracyClass> c;
    if (why.isEmpty())
        c = AccuracyClass::fromPreset(p.family, p.name, p.values, &why);
    if (!c && problem)
        *problem = tr("被检表的准确度等级：%1").arg(why);
    return c;
}

QString AccuracyClassInputs::savePreset()
{
    QString problem;
    if (!accuracyClass(&problem))
        return problem;
    const CalibrationPreset p = presetOfInputs(&problem);
    if (p.name.isEmpty())
        return tr("请给预设起一个名称（如 1.6 或 B），再保存。");
    if (!CalibrationPresets::write(m_ini, CalibrationPresets::withPreset(m_list, p)))
        return tr("预设未保存：配置文件 %1 不能写入。").arg(m_ini.fileName());
    loadPresets(p.family, p.name);
    return {};
}

QString AccuracyClassInputs::deletePreset()
{
    const QString family = m_family->currentData().toString();
    const QString name = m_name->text().trimmed();
    const QList<CalibrationPreset> rest = CalibrationPresets::withoutPreset(m_list, family, name);
    if (rest.size() == m_list.size())
        return tr("没有这个预设：请先在列表中选择要删除的预设。");
    if (rest.isEmpty())
        return tr("至少要保留一个预设。");
    if (!CalibrationPresets::write(m_ini, rest))
        return tr("预设未删除：配置文件 %1 不能写入。").arg(m_ini.fileName());
    loadPresets();
    return {};
}

} // namespace yltx
