#pragma once
// The search and filter bar above the download list.

#include "archive/DownloadDetails.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace yltx {

// The search and filter above the download list: free text over model,
// 位置/标签, 操作员 and 备注, a range of days, and a gauge model. Tells the
// filter as it changes (typing settles for a moment first).
class ArchiveSearchBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTypingSettleMs = 250;

    explicit ArchiveSearchBar(QWidget *parent = nullptr);

    DownloadFilter filter() const;
    // The models to choose from (the archive's); the chosen one stays when
    // it is still among them.
    void setModels(const QStringList &models);

    QLineEdit *textEdit() const { return m_text; }
    QCheckBox *daysBox() const { return m_days; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QComboBox *modelBox() const { return m_model; }

Q_SIGNALS:
    void filterChanged(const yltx::DownloadFilter &filter);

private:
    void changed();

    QLineEdit *m_text = nullptr;
    QCheckBox *m_days = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_model = nullptr;
    QTimer m_settle;
};

} // namespace yltx
