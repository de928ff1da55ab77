#pragma once
// The program's fonts: the family names of the Windows original first, then a
// CJK font that Linux desktops have, so Chinese text and ℃ always render.

#include <QFont>
#include <QStringList>

namespace yltx {

// 宋体 at a pixel size.
inline QFont songti(int px, bool bold = false)
{
    QFont f(QStringList{QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei")});
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

} // namespace yltx
