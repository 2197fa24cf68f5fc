/*
 * Shows Qt's print dialog on the caller's printer, offering print to file but no selection or page
 * range. It returns whether the user accepted.
 */
#include "covers/ui/QtCoverPrinter.h"

#include <QPrintDialog>
#include <QPrinter>

bool QtCoverPrinter::Choose(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("coverPrintDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true); // "Print to file (PDF)" beside the printers
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    return dialog.exec() == QDialog::Accepted;
}
