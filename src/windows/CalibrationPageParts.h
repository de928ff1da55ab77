#pragma once
// Small pieces the calibration window's pages build their controls from: a
// control with the object name tests and accessibility find it by, and a
// number read from an entry as the program reads the user's numbers.

#include "live/LiveRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <optional>

namespace yltx::calpage {

template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

inline QLabel *label(const char *name, const QString &text, QWidget *parent)
{
    return named(new QLabel(text, parent), name);
}

// A button that Enter does not press unless it is made the default.
inline QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}

inline QLineEdit *edit(const char *name, QWidget *parent, const QString &text = {})
{
    return named(new QLineEdit(text, parent), name);
}

// The decimal separator of the widget's locale (the window's).
inline QChar decimalPoint(const QWidget *w)
{
    const QString p = w->locale().decimalPoint();
    return p.isEmpty() ? QLatin1Char('.') : p.at(0);
}

// The number an entry holds; nullopt for an empty entry or one that is no
// number (`empty` tells which).
inline std::optional<double> number(const QLineEdit *e, bool *empty = nullptr)
{
    if (empty)
        *empty = e->text().trimmed().isEmpty();
    return live::parseDecimal(e->text(), decimalPoint(e));
}

// A number as an entry shows it: up to 10 significant digits, the window's separator.
inline QString numberText(double v, const QWidget *w)
{
    QString s = QString::number(v, 'g', 10);
    return decimalPoint(w) == QLatin1Char('.') ? s : s.replace(QLatin1Char('.'), decimalPoint(w));
}

// A number with a fixed number of decimals, the window's separator.
inline QString fixedText(double v, int decimals, const QWidget *w)
{
    QString s = QString::number(v, 'f', decimals);
    return decimalPoint(w) == QLatin1Char('.') ? s : s.replace(QLatin1Char('.'), decimalPoint(w));
}

} // namespace yltx::calpage
