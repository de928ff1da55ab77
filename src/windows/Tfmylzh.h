#pragma once

#include "convert/PressureFactors.h"

#include <QDialog>

#include <array>

class QAction;
class QLabel;
class QPushButton;

namespace yltx {

class TNumEdit;

// The pressure converter: one pressure shown in fourteen units at once. The
// edit the user works in drives all the others; values set by a conversion
// never convert further.
class Tfmylzh : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 632;
    static constexpr int kClientHeight = 353;

    explicit Tfmylzh(QWidget *parent = nullptr);

    // Edit n (1..14), found by its name "RzNumericEdit<n>".
    TNumEdit *edit(int n) const;
    int activeEdit() const { return active_edit; }
    // How many conversions have run since the window was made.
    int conversionPasses() const { return m_passes; }

private:
    void FormCreate();
    void RzNumericEditEnter(int n);
    void RzNumericEditChange(int n);
    void ConvertFrom(int n);
    void ActcancelExecute();

    // Units of edit n per Pa, indexed by edit number 1..14 (element 0 unused).
    std::array<double, kPressureUnitCount + 1> in_factors{};
    std::array<double, kPressureUnitCount + 1> out_factors{};
    int active_edit = 0;

    std::array<TNumEdit *, kPressureUnitCount + 1> m_edits{};
    QPushButton *BitBtn2 = nullptr;
    QAction *Actcancel = nullptr;
    int m_passes = 0;
};

} // namespace yltx
