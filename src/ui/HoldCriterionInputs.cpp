// The inputs of a hold-test criterion and its presets (see HoldCriterionInputs.h).
#include "ui/HoldCriterionInputs.h"

#include "analysis/Statistics.h"
#include "config/HoldPresets.h"
#include "convert/PressureFactors.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>

#include <cmath>

namespace yltx {

HoldCriterionInputs::HoldCriterionInputs(QFormLayout *form, QWidget *parent) : QObject(parent)
{
    auto *crit = new QHBoxLayout;
    m_kind = new QComboBox(parent);
    m_kind->setObjectName(QStringLiteral("holdKind"));
    m_kind->addItems({tr("压降 ≤"), tr("压降百分比 ≤")});
    m_value = new QDoubleSpinBox(parent);
    m_value->setObjectName(QStringLiteral("holdValue"));
    m_value->setRange(0, 1e9);
    m_value->setDecimals(4);
    m_unit = new QComboBox(parent);
    m_unit->setObjectName(QStringLiteral("holdUnit"));
    m_unit->addItems(pressureSymbols());
    m_unit->addItem(QStringLiteral("%"));
    // Keeps the unit in step with the kind. Percent selects the last entry and locks the box;
    // going back to an absolute drop unlocks it and replaces a leftover % with kPa. With 14
    // pressure units the % entry has index 14.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this](int kind) {
        const int percent = m_unit->count() - 1;
        if (kind == 1)
            m_unit->setCurrentIndex(percent);
        else if (m_unit->currentIndex() == percent)
            m_unit->setCurrentIndex(kUnitKpa - 1);
        m_unit->setEnabled(kind == 0);
    });
    crit->addWidget(m_kind);
    crit->addWidget(m_value, 1);
    crit->addWidget(m_unit);
    form->addRow(tr("判据"), crit);

    auto *presets = new QHBoxLayout;
    m_presets = new QComboBox(parent);
    m_presets->setObjectName(QStringLiteral("holdPresets"));
    // activated fires on a user's choice only, so the setCurrentIndex calls in loadPresets() and
    // savePreset() do not overwrite the inputs.
    connect(m_presets, &QComboBox::activated, this, &HoldCriterionInputs::applyPreset);
    m_presetName = new QLineEdit(parent);
    m_presetName->setObjectName(QStringLiteral("presetName"));
    m_presetName->setPlaceholderText(tr("预设名称"));
    auto *save = new QPushButton(tr("保存"), parent);
    save->setObjectName(QStringLiteral("holdSavePreset"));
    connect(save, &QPushButton::clicked, this, [this, parent] {
        if (!savePreset(m_presetName->text().trimmed()))
            QMessageBox::warning(parent, tr("提示"), tr("预设未保存：请填写名称，并确认配置文件可以写入。"));
    });
    presets->addWidget(m_presets, 1);
    presets->addWidget(m_presetName, 1);
    presets->addWidget(save);
    form->addRow(tr("预设"), presets);
}

void HoldCriterionInputs::setPresetFile(IniFile *ini)
{
    m_ini = ini;
    loadPresets();
}

HoldCriterion HoldCriterionInputs::criterion() const
{
    HoldCriterion c;
    c.kind = m_kind->currentIndex() == 1 ? HoldCriterion::Kind::Percent : HoldCriterion::Kind::Absolute;
    c.value = m_value->value();
    // List index 0 is unit 1. A percentage has no pressure unit and carries 0.
    c.unit = c.kind == HoldCriterion::Kind::Absolute ? m_unit->currentIndex() + 1 : 0;
    c.name = m_presets->currentIndex() >= 0 ? m_presets->currentText() : QString();
    return c;
}

void HoldCriterionInputs::setUnitSymbol(const QString &symbol)
{
    // pressureUnitBySymbol gives 0 for an unknown symbol, and the present unit then stays. A
    // percent criterion is not touched either, so new readings do not undo it.
    if (const int u = pressureUnitBySymbol(symbol); u && m_kind->currentIndex() == 0)
        m_unit->setCurrentIndex(u - 1);
}

void HoldCriterionInputs::loadPresets()
{
    m_presets->clear();
    if (!m_ini)
        return;
    for (const HoldPreset &p : HoldPresets::read(*m_ini))
        m_presets->addItem(p.name, QVariantList{p.value, p.unit});
    // Adding to an empty combo box makes its first entry current. Resetting to -1 keeps
    // criterion() from naming a preset nobody chose.
    m_presets->setCurrentIndex(-1);
}

void HoldCriterionInputs::applyPreset(int index)
{
    const QVariantList data = m_presets->itemData(index).toList();
    // An index outside the list gives an empty list here, so the inputs stay as they are.
    if (data.size() != 2)
        return;
    const QString unit = data[1].toString();
    if (unit == QLatin1String("%")) {
        // The handler of m_kind sets the unit to % and locks the box, so no unit needs setting
        // here.
        m_kind->setCurrentIndex(1);
    } else {
        const int u = pressureUnitBySymbol(unit);
        // Tested before any input is changed, so a preset with an unknown unit is ignored as a
        // whole rather than half applied.
        if (!u)
            return;
        // Coming from percent, the handler first falls back to kPa and unlocks the unit; the next
        // line then puts in the preset's own.
        m_kind->setCurrentIndex(0);
        m_unit->setCurrentIndex(u - 1);
    }
    m_value->setValue(data[0].toDouble());
    m_presetName->setText(m_presets->itemText(index));
}

bool HoldCriterionInputs::savePreset(const QString &name)
{
    if (!m_ini || name.isEmpty())
        return false;
    const HoldCriterion c = criterion();
    HoldPreset p;
    p.name = name;
    p.value = c.value;
    p.unit = c.kind == HoldCriterion::Kind::Percent ? QStringLiteral("%") : pressureSymbol(c.unit);
    // Starts from the presets stored in the file, not from the combo box, and writes them back
    // with p merged in. If writing fails, the list and the choice stay unchanged.
    if (!HoldPresets::write(*m_ini, HoldPresets::withPreset(HoldPresets::read(*m_ini), p)))
        return false;
    loadPresets();
    // loadPresets() leaves nothing chosen, so the saved preset is picked by name and criterion()
    // then reports that name.
    m_presets->setCurrentIndex(m_presets->findText(name));
    return true;
}

QString holdResultHtml(const HoldResult &r)
{
    if (!r.ok)
        return QStringLiteral("<span style='color:#a05000'>%1</span>")
            .arg(HoldCriterionInputs::tr("无法判定：%1").arg(r.error).toHtmlEscaped());
    const QString u = r.unit.toHtmlEscaped();
    const HoldFigureTexts f = holdFigureTexts(r);
    QString html = HoldCriterionInputs::tr("起始压力 %1 %2，结束压力 %3 %2<br>压降 %4 %2（允许 %5 %2），%6 %2/min<br>")
                       .arg(f.startPressure, u, f.endPressure, f.drop, f.allowedDrop, f.dropRatePerMinute);
    if (r.hasTemperature)
        html += HoldCriterionInputs::tr("温度变化 %1 °C（%2 → %3 °C）<br>")
                    .arg(f.temperatureChange, f.temperatureStart, f.temperatureEnd);
    html += QStringLiteral("<b style='font-size:16px;color:%1'>%2</b>")
                .arg(r.passed ? QStringLiteral("#108020") : QStringLiteral("#c01010"), r.verdictText());
    // A unit goes with its figure onto the next line, never alone: a
    // no-break space, and a word joiner before it because a line may still
    // break after the "-" that stands for a figure there is none of.
    const QString glue = QString(QChar(0x2060)) + QChar(QChar::Nbsp);
    for (const QString &unit : {u, QStringLiteral("°C")}) {
        if (!unit.isEmpty())
            html.replace(u' ' + unit, glue + unit);
    }
    return html;
}

QSize holdResultRoom(const QFont &font, bool withTemperature)
{
    // A verdict with every line, its figures as long as a gauge's get.
    HoldResult sample;
    sample.ok = true;
    sample.passed = false;
    sample.unit = QStringLiteral("mmH2O");
    sample.startPressure = sample.endPressure = -10000.125;
    sample.drop = sample.allowedDrop = -0.0012345;
    sample.dropRatePerMinute = -0.0012345;
    sample.hasTemperature = withTemperature;
    sample.temperatureStart = sample.temperatureEnd = sample.temperatureChange = -20.25;
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setHtml(holdResultHtml(sample));
    doc.setTextWidth(doc.idealWidth());
    return QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
}

HoldTimeInputs addHoldTimeInputs(QFormLayout *form, QWidget *parent, const char *minutesName, const char *stabiliseName)
{
    const auto minutesBox = [parent](const char *name, double value) {
        auto *b = new QDoubleSpinBox(parent);
        b->setObjectName(QLatin1String(name));
        b->setRange(0, 7 * 24 * 60);
        b->setDecimals(2);
        b->setValue(value);
        b->setSuffix(HoldCriterionInputs::tr(" 分钟"));
        return b;
    };
    HoldTimeInputs inputs{minutesBox(minutesName, 30), minutesBox(stabiliseName, 0)};
    auto *times = new QHBoxLayout;
    times->addWidget(inputs.minutes, 1);
    times->addWidget(new QLabel(HoldCriterionInputs::tr("稳定时间"), parent));
    times->addWidget(inputs.stabilise, 1);
    form->addRow(HoldCriterionInputs::tr("时长"), times);
    return inputs;
}

} // namespace yltx
