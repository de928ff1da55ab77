#pragma once
// A widget kept as wide as the widest of the texts it shows in turn.

#include <QObject>
#include <QStringList>

class QWidget;

namespace yltx {

// Keeps a label or a button as wide as the widest of the texts it may show
// (a button that says 连续读取 or 关闭读取, a status line that counts up), so
// that a change of its text never moves the layout around it. The width
// follows the widget's font and style; a text wider than all of them still
// gets its room.
class SteadyWidth : public QObject
{
    Q_OBJECT
public:
    // Keeps widget (a QLabel or a QAbstractButton) at least as wide as each
    // of texts would make it; the helper lives as long as the widget.
    static SteadyWidth *keep(QWidget *widget, const QStringList &texts);
    // The texts to make room for from now on.
    void setTexts(const QStringList &texts);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SteadyWidth(QWidget *widget, const QStringList &texts);
    void fit();

    QWidget *m_widget;
    QStringList m_texts;
    int m_floor; // the minimum width the widget had of its own
    bool m_fitting = false;
};

} // namespace yltx
