#pragma once

#include "covers/ui/CoverPrinter.h"

// The print dialog: the user picks the printer and may change the paper or orientation.
class QtCoverPrinter : public CoverPrinter {
public:
    bool Choose(QPrinter& printer, QWidget* parent) override;
};
