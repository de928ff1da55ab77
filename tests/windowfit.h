#pragma once
// Whether a window fits its screen and every text fits its widget, for the
// window walks: the window's frame and each visible widget inside the
// screen's available geometry and inside the widget that holds it; each
// label's, button's, check box's, group box's, tab's, combo box's, edit's,
// header section's and cell's text no wider (and, wrapped, no taller) than
// the room its widget gives it, measured with its own font and the style's
// own margins. Also a snapshot of where every widget of a window lies, to
// tell that a layout did not move when a text appeared.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QWidget>

#include <cmath>

namespace yltx::test {

// "QLabel readout in chartPanel": a widget by its class, its name and the
// nearest named widget that holds it.
inline QString widgetName(const QWidget *w)
{
    QString s = QString::fromLatin1(w->metaObject()->className()) + u' ' +
                (w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName());
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            s += QStringLiteral(" in ") + p->objectName();
            break;
        }
    }
    return s;
}

inline QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Whether a widget lies in a scrolled area (a view's viewport): it may be
// scrolled out of sight on purpose.
inline bool inScrolledArea(const QWidget *w)
{
    for (const QWidget *p = w; p && !p->isWindow(); p = p->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
        if (area && area->viewport() == p)
            return true;
    }
    return false;
}

// The size a text needs in a font: plain or rich, on one line or wrapped
// at width.
inline QSize textNeeds(const QString &text, const QFont &font, bool rich, bool wrap, int width)
{
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        QTextOption option = doc.defaultTextOption();
        option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        doc.setDefaultTextOption(option);
        doc.setHtml(text);
        doc.setTextWidth(wrap ? width : -1);
        return QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
    }
    const QFontMetrics fm(font);
    const int flags = Qt::TextExpandTabs | (wrap ? Qt::TextWordWrap : 0);
    return fm.boundingRect(QRect(0, 0, wrap ? width : 1 << 20, 1 << 20), flags, text).size();
}

inline QString labelMisfit(const QLabel *l)
{
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return {};
    QRect room = l->contentsRect();
    const int m = l->margin();
    room.adjust(m, m, -m, -m);
    if (l->indent() > 0)
        room.adjust(l->alignment() & Qt::AlignLeft ? l->indent() : 0, 0,
                    l->alignment() & Qt::AlignRight ? -l->indent() : 0, 0);
    const bool rich =
        l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    const QSize need = textNeeds(l->text(), l->font(), rich, l->wordWrap(), room.width());
    if (need.width() <= room.width() + 1 && need.height() <= room.height() + 1)
        return {};
    return QStringLiteral("text needs %1x%2, has %3x%4: \"%5\"")
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height())
        .arg(l->text().left(120));
}

// The room a button's style gives its text and icon.
inline QString buttonMisfit(const QAbstractButton *b)
{
    if (b->text().isEmpty())
        return {};
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(b))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(b))
        contents = QStyle::SE_RadioButtonContents;
    if (const auto *tool = qobject_cast<const QToolButton *>(b)) {
        const QSize hint = tool->sizeHint();
        if (tool->width() >= hint.width() && tool->height() >= hint.height())
            return {};
        return QStringLiteral("is %1x%2, needs %3x%4: \"%5\"")
            .arg(tool->width())
            .arg(tool->height())
            .arg(hint.width())
            .arg(hint.height())
            .arg(b->text());
    }
    if (const auto *push = qobject_cast<const QPushButton *>(b)) {
        if (push->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (push->menu())
            opt.features |= QStyleOptionButton::HasMenu;
        if (push->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
    }
    const QRect room = b->style()->subElementRect(contents, &opt, b);
    const QFontMetrics fm(b->font());
    QSize need = fm.size(Qt::TextShowMnemonic, b->text());
    if (!b->icon().isNull())
        need.rwidth() += b->iconSize().width() + 4;
    if (need.width() <= room.width() && need.height() <= room.height())
        return {};
    return QStringLiteral("text needs %1x%2, has %3x%4: \"%5\"")
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height())
        .arg(b->text());
}

inline QString comboMisfit(const QComboBox *c)
{
    if (c->currentText().isEmpty())
        return {};
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.currentText = c->currentText();
    opt.frame = c->hasFrame();
    const QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    const int need = QFontMetrics(c->font()).horizontalAdvance(c->currentText());
    if (need <= room.width())
        return {};
    return QStringLiteral("text needs %1, has %2: \"%3\"").arg(need).arg(room.width()).arg(c->currentText());
}

// An edit's text (or its placeholder, while empty) against the room inside
// its frame and its text margins. A placeholder the edit's tooltip explains
// may be cut short (the edit ends it with "…").
inline QString editMisfit(const QLineEdit *e)
{
    const QString text = e->text().isEmpty() ? e->placeholderText() : e->displayText();
    if (text.isEmpty() || (e->text().isEmpty() && !e->toolTip().isEmpty()))
        return {};
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    room = room.marginsRemoved(e->textMargins());
    constexpr int kInnerMargin = 2; // the edit's own horizontal margin on each side
    const int need = QFontMetrics(e->font()).horizontalAdvance(text) + 2 * kInnerMargin;
    if (need <= room.width())
        return {};
    return QStringLiteral("text needs %1, has %2: \"%3\"").arg(need).arg(room.width()).arg(text);
}

inline QString groupMisfit(const QGroupBox *g)
{
    if (g->title().isEmpty())
        return {};
    const int need = g->minimumSizeHint().width();
    if (g->width() >= need)
        return {};
    return QStringLiteral("is %1 wide, its title and contents need %2: \"%3\"")
        .arg(g->width())
        .arg(need)
        .arg(g->title());
}

inline QStringList tabMisfits(const QTabBar *t)
{
    QStringList out;
    const QFontMetrics fm(t->font());
    const int space = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
    for (int i = 0; i < t->count(); ++i) {
        const int need = fm.size(Qt::TextShowMnemonic, t->tabText(i)).width() + space;
        if (t->tabRect(i).width() < need)
            out << QStringLiteral("tab %1 needs %2, has %3: \"%4\"")
                       .arg(i)
                       .arg(need)
                       .arg(t->tabRect(i).width())
                       .arg(t->tabText(i));
    }
    return out;
}

// A view's column titles and the cells of its rows in sight; a cell whose
// whole text is its tooltip (free text, cut on purpose) is left alone.
inline QStringList viewMisfits(const QAbstractItemView *v)
{
    QStringList out;
    QAbstractItemModel *model = v->model();
    if (!model)
        return out;
    const auto *table = qobject_cast<const QTableView *>(v);
    if (table && table->horizontalHeader()->isVisible()) {
        const QHeaderView *h = table->horizontalHeader();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (h->isSectionHidden(c) || h->sectionSize(c) == 0)
                continue;
            if (h->sectionSize(c) < h->sectionSizeHint(c))
                out << QStringLiteral("column %1 title needs %2, has %3: \"%4\"")
                           .arg(c)
                           .arg(h->sectionSizeHint(c))
                           .arg(h->sectionSize(c))
                           .arg(model->headerData(c, Qt::Horizontal).toString());
        }
    }
    if (!table)
        return out;
    const int height = v->viewport()->height();
    for (int r = 0; r < model->rowCount(); ++r) {
        const int y = table->rowViewportPosition(r);
        if (y >= height)
            break;
        if (y + table->rowHeight(r) <= 0 || table->isRowHidden(r))
            continue;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (table->isColumnHidden(c))
                continue;
            const QModelIndex i = model->index(r, c);
            const QString text = i.data().toString();
            if (text.isEmpty() || i.data(Qt::ToolTipRole).toString() == text)
                continue;
            const int need = v->sizeHintForIndex(i).width();
            if (need > table->columnWidth(c))
                out << QStringLiteral("cell %1,%2 needs %3, has %4: \"%5\"")
                           .arg(r)
                           .arg(c)
                           .arg(need)
                           .arg(table->columnWidth(c))
                           .arg(text);
        }
    }
    return out;
}

// The lines a label's text is laid out in at the label's width, wrapped as
// the label wraps it.
inline QStringList shownLines(const QLabel *label)
{
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    doc.setDocumentMargin(0);
    if (Qt::mightBeRichText(label->text()))
        doc.setHtml(label->text());
    else
        doc.setPlainText(label->text());
    doc.setTextWidth(label->contentsRect().width());
    doc.documentLayout()->documentSize(); // lays the text out: its lines exist from now on
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << b.text().mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    return lines;
}

// Everything of a shown window that does not fit: each line names the widget
// and says what is wrong.
inline QStringList misfits(QWidget *window)
{
    QStringList out;
    QScreen *screen = window->screen();
    // At a fractional scale a window's frame in logical pixels may round a
    // pixel past the screen it fills exactly.
    const bool fractional = screen && screen->devicePixelRatio() != std::floor(screen->devicePixelRatio());
    const QRect avail =
        screen ? screen->availableGeometry().adjusted(-fractional, -fractional, fractional, fractional) : QRect();
    const bool onScreen = avail.contains(window->frameGeometry());
    if (!onScreen)
        out << widgetName(window) + QStringLiteral(": window frame ") + rectText(window->frameGeometry()) +
                   QStringLiteral(" leaves the screen ") + rectText(avail);
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : std::as_const(widgets)) {
        if (!w->isVisible() || w->isWindow() || w->window() != window)
            continue;
        const QString name = widgetName(w);
        const auto add = [&](const QString &what) {
            if (!what.isEmpty())
                out << name + QStringLiteral(": ") + what;
        };
        if (!inScrolledArea(w)) {
            // (Off a window that leaves the screen, its widgets do too: told once, above.)
            const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
            if (onScreen && !avail.contains(global))
                add(QStringLiteral("at ") + rectText(global) + QStringLiteral(", outside the screen ") +
                    rectText(avail));
            const QWidget *p = w->parentWidget();
            if (p && !p->rect().contains(w->geometry()))
                add(QStringLiteral("at ") + rectText(w->geometry()) + QStringLiteral(", outside its parent ") +
                    rectText(p->rect()));
        }
        if (auto *l = qobject_cast<QLabel *>(w))
            add(labelMisfit(l));
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            add(buttonMisfit(b));
        else if (auto *c = qobject_cast<QComboBox *>(w))
            add(comboMisfit(c));
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            add(editMisfit(e));
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            add(groupMisfit(g));
        else if (auto *t = qobject_cast<QTabBar *>(w))
            for (const QString &m : tabMisfits(t))
                add(m);
        else if (auto *v = qobject_cast<QAbstractItemView *>(w))
            for (const QString &m : viewMisfits(v))
                add(m);
    }
    return out;
}

// Where each visible widget of a window lies (in the window's coordinates),
// by its name and place among its kind: two snapshots differ where the
// layout moved.
inline QMap<QString, QRect> layoutSnapshot(QWidget *window)
{
    QMap<QString, QRect> places;
    QMap<QString, int> seen;
    places.insert(QStringLiteral("(window size)"), QRect(QPoint(0, 0), window->size()));
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->isWindow() || w->window() != window || inScrolledArea(w))
            continue;
        QString key = widgetName(w);
        key += QStringLiteral(" #%1").arg(seen[key]++);
        places.insert(key, QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    }
    return places;
}

// The widgets that moved or changed size between two snapshots (those in
// both).
inline QStringList movedBetween(const QMap<QString, QRect> &before, const QMap<QString, QRect> &after)
{
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto now = after.constFind(it.key());
        if (now != after.cend() && now.value() != it.value())
            out << it.key() + QStringLiteral(": ") + rectText(it.value()) + QStringLiteral(" -> ") +
                       rectText(now.value());
    }
    return out;
}

} // namespace yltx::test
