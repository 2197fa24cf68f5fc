#pragma once

class QPrinter;
class QWidget;

// Where the cover is printed: asks the user for the printer and its settings, with the paper and orientation
// already chosen on `printer`. False when the user cancelled. Behind an interface so that tests print to a file.
class CoverPrinter {
public:
    virtual ~CoverPrinter() = default;
    virtual bool Choose(QPrinter& printer, QWidget* parent) = 0;
};
