// Growing a window to its wrapped texts.
#include "ui/FitToText.h"

#include <QLayout>
#include <QWidget>

namespace yltx {

void growToFitText(QWidget *window)
{
    QLayout *layout = window ? window->layout() : nullptr;
    if (!layout)
        return;
    layout->invalidate();
    layout->activate();
    // A layout with word-wrapped labels knows the height a width needs; a
    // window's own size ignores it, so a new long text would be cut.
    const int needed =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(window->width()) : layout->totalSizeHint().height();
    if (needed > window->height())
        window->resize(window->width(), needed);
}

} // namespace yltx
