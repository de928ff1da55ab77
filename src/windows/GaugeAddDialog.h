#pragma once
// 添加仪表: the port of a gauge to add to the list, picked from the devices
// present or typed (a number or any device path).

#include "config/GaugeList.h"
#include "device/PortCatalog.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace yltx {

// Offers the devices present that are not listed yet; any path or port
// number may be typed instead. OK keeps the dialog open with the reason
// while the text is no port or names a gauge listed already; nothing is
// sent to the port. The window adds the entry chosen() gives.
class GaugeAddDialog : public QDialog
{
    Q_OBJECT
public:
    GaugeAddDialog(const QList<GaugeEntry> &listed, const QList<PortEntry> &present, QWidget *parent = nullptr);

    // The gauge to add (its adapter's serial number when the device is a
    // USB adapter present); set once OK was accepted.
    std::optional<GaugeEntry> chosen() const { return m_chosen; }

    QComboBox *portBox() const { return m_portBox; }
    QLabel *problemLabel() const { return m_problem; }
    QPushButton *okButton() const { return m_ok; }

private:
    void okClicked();

    QList<GaugeEntry> m_listed;
    QList<PortEntry> m_present;
    std::optional<GaugeEntry> m_chosen;
    QComboBox *m_portBox = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace yltx
