#pragma once
// Small pieces the real-time window's pages build their controls from: a
// label and a button with the object name tests and accessibility find them
// by, an error box that nothing waits for, and the decimal separator of the
// window's locale.

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace yltx::livepage {

inline QLabel *label(const char *name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

inline QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// An error box about a request's answer, shown without waiting for it (the
// answer came from the event loop; nothing waits inside a signal of the link).
inline QMessageBox *showErrorBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box =
        new QMessageBox(QMessageBox::Critical, parent->window()->windowTitle(), text, QMessageBox::NoButton, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addButton(QCoreApplication::translate("yltx::LiveWindow", "确定"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    return box;
}

// The decimal separator the widget's locale (the window's) writes numbers with.
inline QChar decimalPoint(const QWidget *w)
{
    const QString p = w->locale().decimalPoint();
    return p.isEmpty() ? QLatin1Char('.') : p.at(0);
}

} // namespace yltx::livepage
