#pragma once
// The inputs of a hold-test criterion, shared by the analysis panel and the real-time window.

#include "analysis/HoldTest.h"

#include <QFont>
#include <QObject>
#include <QSize>
#include <QString>

class QDoubleSpinBox;
class QFormLayout;
class QWidget;

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QWidget;

namespace yltx {

class IniFile;

// The inputs of a hold-test criterion, shared by the analysis panel and the
// real-time window: the kind (an absolute drop or a percentage of the start
// pressure), the allowed drop and its unit (one of the 14), and the presets
// kept in the INI file (section 保压测试) with a field to save the criterion
// as one. Its rows go into the caller's form.
class HoldCriterionInputs : public QObject
{
    Q_OBJECT
public:
    // Adds the rows 判据 and 预设 to form; the inputs are children of parent.
    HoldCriterionInputs(QFormLayout *form, QWidget *parent);

    // The INI file the presets are kept in (none: no presets); reads them.
    void setPresetFile(IniFile *ini);
    // The criterion as the inputs give it (a chosen preset's name with it).
    HoldCriterion criterion() const;
    // Chooses the unit of the readings for an absolute drop ("kPa", "MPa", ...).
    void setUnitSymbol(const QString &symbol);
    // Fills the inputs from the preset at index of the list.
    void applyPreset(int index);
    // Saves the criterion of the inputs as a preset under name. False when
    // there is no name or the file cannot be written.
    bool savePreset(const QString &name);

    QComboBox *presets() const { return m_presets; }

private:
    void loadPresets();

    QComboBox *m_kind = nullptr;
    QDoubleSpinBox *m_value = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_presets = nullptr;
    QLineEdit *m_presetName = nullptr;
    IniFile *m_ini = nullptr;
};

// A hold test's outcome as rich text: start and end pressure, drop and the
// allowed drop, the rate, the temperature change when known, and the verdict
// (合格 in green, 不合格 in red); without a verdict, why not. A figure and
// its unit are never parted by a line break.
QString holdResultHtml(const HoldResult &r);
// The room an outcome takes in a label of this font, on lines as wide as
// its longest (with the temperature's line, when the readings have a
// temperature): a window keeps it free so that a verdict's coming moves
// nothing.
QSize holdResultRoom(const QFont &font, bool withTemperature);

// A live hold test's 时长 and 稳定时间 in minutes (30 and 0 to begin with),
// added to form as one row; the boxes are named minutesName and stabiliseName.
struct HoldTimeInputs
{
    QDoubleSpinBox *minutes = nullptr;
    QDoubleSpinBox *stabilise = nullptr;
};
HoldTimeInputs addHoldTimeInputs(QFormLayout *form, QWidget *parent, const char *minutesName,
                                 const char *stabiliseName);

} // namespace yltx
