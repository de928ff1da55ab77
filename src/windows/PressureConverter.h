#pragma once
// The pressure converter window (压力转换).

#include "convert/PressureFactors.h"

#include <QDialog>

#include <array>

class QAction;
class QLabel;
class QPushButton;

namespace yltx {

class NumberEdit;

// The pressure converter: one pressure shown in fourteen units at once. The
// edit the user works in drives all the others; values set by a conversion
// never convert further. Each value shows the digits the one typed
// justifies (typedPressureInAllUnits), from the exact unit factors.
class PressureConverter : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 632;
    static constexpr int kClientHeight = 353;

    explicit PressureConverter(QWidget *parent = nullptr);

    // Edit n (1..14), found by its name "RzNumericEdit<n>".
    NumberEdit *edit(int n) const;
    int activeEdit() const { return m_activeEdit; }
    // How many conversions have run since the window was made.
    int conversionPasses() const { return m_passes; }

private:
    void editEntered(int n);
    void editChanged(int n);
    void convertFrom(int n);
    void cancelTriggered();

    int m_activeEdit = 0;

    std::array<NumberEdit *, kPressureUnitCount + 1> m_edits{};
    QPushButton *m_closeButton = nullptr;
    QAction *m_cancelAction = nullptr;
    int m_passes = 0;
};

} // namespace yltx
