#pragma once
// The notice over the main window while a download is processed.

#include <QWidget>

namespace yltx {

// The stay-on-top notice shown while a download is being processed. While it
// is shown the whole program shows the busy cursor.
class WaitNotice : public QWidget
{
    Q_OBJECT
public:
    explicit WaitNotice(QWidget *parent = nullptr);

    static const char *const kText; // "正在对数据进行处理，请稍候..."

    // Shows the overlay centred on owner (on the screen without one) and paints it at once.
    void showOver(QWidget *owner);

protected:
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    bool m_cursorSet = false;
};

} // namespace yltx
