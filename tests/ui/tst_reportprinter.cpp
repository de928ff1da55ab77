// Printing a report on paper: the print dialog closed draws nothing; a
// printer chosen (here one printing to a PDF file) gets the pages the report
// draws on its A4 page, read back with pdftotext.
#include "../windowtest.h"

#include "ui/ReportPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

class TstReportPrinter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closedWithoutPrinting()
    {
        QWidget parent;
        int painted = 0;
        const auto paint = [&painted](QPainter &, QPrinter &) { ++painted; };

        // Closed without printing: nothing drawn.
        test::ModalDriver cancel([](QWidget *m) {
            if (auto *d = qobject_cast<QPrintDialog *>(m))
                d->reject();
        });
        QCOMPARE(printOnPaper(&parent, paint), PrintOutcome::Cancelled);
        QCOMPARE(painted, 0);
    }

    void printedToAFile()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        QWidget parent;
        int painted = 0;
        QSizeF pageMm;
        const auto paint = [&](QPainter &painter, QPrinter &printer) {
            ++painted;
            pageMm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
            painter.drawText(QPointF(300, 300), QStringLiteral("printed page"));
        };
        test::ModalDriver print([&pdf](QWidget *m) {
            if (auto *d = qobject_cast<QPrintDialog *>(m)) {
                // No printer on this machine: the dialog's own "print to
                // file", with the file named in its field.
                for (QComboBox *printers : d->findChildren<QComboBox *>(QStringLiteral("printers")))
                    printers->setCurrentIndex(printers->count() - 1);
                if (auto *file = d->findChild<QLineEdit *>(QStringLiteral("filename")))
                    file->setText(pdf);
                d->accept();
            }
        });
        QCOMPARE(printOnPaper(&parent, paint), PrintOutcome::Printed);
        QCOMPARE(painted, 1);
        QCOMPARE(qRound(pageMm.width()), 210);
        QCOMPARE(qRound(pageMm.height()), 297);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        QVERIFY2(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("printed page")),
                 "the page drawn is in the file");
    }
};

QTEST_MAIN(TstReportPrinter)
#include "tst_reportprinter.moc"
