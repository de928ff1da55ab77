// A widget kept as wide as the widest of the texts it shows in turn (see
// SteadyWidth.h).
#include "ui/SteadyWidth.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace yltx {

namespace {

QString textOf(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    return {};
}

void setTextOf(QWidget *w, const QString &text)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setText(text);
}

} // namespace

SteadyWidth::SteadyWidth(QWidget *widget, const QStringList &texts)
    : QObject(widget), m_widget(widget), m_texts(texts), m_floor(widget->minimumWidth())
{
    widget->installEventFilter(this);
    fit();
}

SteadyWidth *SteadyWidth::keep(QWidget *widget, const QStringList &texts)
{
    return new SteadyWidth(widget, texts);
}

void SteadyWidth::setTexts(const QStringList &texts)
{
    m_texts = texts;
    fit();
}

bool SteadyWidth::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && !m_fitting) {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Polish:
            fit();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SteadyWidth::fit()
{
    // Each text's width as the widget itself would ask for it, its own
    // text put back afterwards.
    m_fitting = true;
    const QString shown = textOf(m_widget);
    m_widget->setMinimumWidth(0);
    int widest = m_floor;
    for (const QString &text : std::as_const(m_texts)) {
        setTextOf(m_widget, text);
        widest = std::max(widest, m_widget->sizeHint().width());
    }
    setTextOf(m_widget, shown);
    m_widget->setMinimumWidth(widest);
    m_fitting = false;
}

} // namespace yltx
