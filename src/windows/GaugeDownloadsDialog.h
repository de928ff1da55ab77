#pragma once
// 下载数据 of several gauges: a progress line per gauge while GaugeDownloads
// runs, each line's end (stored, or why it failed, with its port).

#include <QDialog>
#include <QList>

class QLabel;
class QProgressBar;
class QPushButton;

namespace yltx {

class GaugeBench;
class GaugeDownloads;

// Follows a GaugeDownloads that the caller has started: one line per gauge
// connected (its port, a progress bar, what it is doing), 取消 while it runs
// (the downloads not stored yet are left), 关闭 once every gauge has ended.
// Accepted when it closes after the end, rejected when cancelled.
class GaugeDownloadsDialog : public QDialog
{
    Q_OBJECT
public:
    GaugeDownloadsDialog(GaugeDownloads &downloads, GaugeBench &bench, QWidget *parent = nullptr);

    // The line's texts of gauge (its place in the bench), as shown.
    QString statusText(qsizetype gauge) const;
    QPushButton *closeButton() const { return m_close; }
    bool finished() const { return m_finished; }

protected:
    void reject() override;

private:
    struct Line
    {
        qsizetype gauge = 0;
        QLabel *port = nullptr;
        QProgressBar *bar = nullptr;
        QLabel *status = nullptr;
    };
    Line *lineOf(qsizetype gauge);
    const Line *lineOf(qsizetype gauge) const;
    void onFinished();

    GaugeDownloads &m_downloads;
    QList<Line> m_lines;
    QPushButton *m_close = nullptr;
    QLabel *m_summary = nullptr;
    bool m_finished = false;
};

} // namespace yltx
