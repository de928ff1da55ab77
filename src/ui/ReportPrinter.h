#pragma once
// Prints a report on paper: the A4 printer every report is laid out for, the
// print dialog, and a painter on the printer; the analysis panel and the
// windows that print a report all print through it.

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

namespace yltx {

enum class PrintOutcome
{
    Printed,
    Cancelled, // the user closed the print dialog
    NoPrinter  // the printer could not be started (the caller says so)
};

// Asks for a printer over parent, then has paint draw the report on it.
PrintOutcome printOnPaper(QWidget *parent, const std::function<void(QPainter &, QPrinter &)> &paint);

} // namespace yltx
