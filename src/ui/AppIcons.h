#pragma once
// The shared button pictures of the windows.

#include <QHash>
#include <QIcon>
#include <QObject>

namespace yltx {

// The shared 16 x 16 button pictures, by their index in the image list. Created
// once at start-up, never shown.
class AppIcons : public QObject
{
    Q_OBJECT
public:
    enum Index
    {
        kConnect = 1,
        kLive = 2,
        kDownload = 3,
        kPortSettings = 4,
        kChart = 5,
        kDelete = 6,
        kExcel = 7,
        kConverter = 8,
        kExit = 9,
        kStartDownload = 17,
        kClose = 136,
    };

    explicit AppIcons(QObject *parent = nullptr);

    // The picture at index; a null icon when the list has none there.
    QIcon icon(int index) const { return m_icons.value(index); }

private:
    QHash<int, QIcon> m_icons;
};

} // namespace yltx
