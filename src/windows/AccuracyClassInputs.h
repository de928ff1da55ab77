#pragma once
// The inputs of a gauge under test's accuracy class in the calibration
// window: the presets kept in the INI file, and the family, name and figures
// the class is made from, which a preset fills and the user may change, save
// as a preset or take out of the list.

#include "calibration/AccuracyClass.h"
#include "config/CalibrationPresets.h"

#include <QObject>
#include <QString>

#include <optional>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace yltx {

class IniFile;

class AccuracyClassInputs : public QObject
{
    Q_OBJECT
public:
    // Adds the rows 准确度 and 预设 to form; the inputs are children of parent.
    // The presets are read from ini (the built-in ones when it has none).
    AccuracyClassInputs(IniFile &ini, QFormLayout *form, QWidget *parent);

    // The class the inputs make; nullopt with *problem (what to change) when
    // they make none.
    std::optional<AccuracyClass> accuracyClass(QString *problem) const;
    // Fills the inputs from the preset at index of the list.
    void applyPreset(int index);
    // Chooses the preset of that family and name (false when there is none).
    bool choosePreset(const QString &family, const QString &name);
    // Keeps the inputs as a preset (one of the same family and name is
    // replaced). Empty when kept; otherwise why not.
    QString savePreset();
    // Takes the preset of the inputs' family and name out of the list.
    QString deletePreset();

    const QList<CalibrationPreset> &presets() const { return m_list; }

Q_SIGNALS:
    // Any input changed (the class may be another).
    void changed();
    // What saving or deleting a preset came to, for the page to show.
    void told(const QString &text, bool alarm);

private:
    void loadPresets(const QString &family = {}, const QString &name = {});
    CalibrationPreset presetOfInputs(QString *problem) const;

    IniFile &m_ini;
    QWidget *m_parent = nullptr;
    QList<CalibrationPreset> m_list;
    QComboBox *m_presets = nullptr;
    QComboBox *m_family = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_values = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace yltx
