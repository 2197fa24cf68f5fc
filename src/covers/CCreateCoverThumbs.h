/*
 * A StepFrame built from the shared WizardContext, with an optional parent.
 */
#pragma once

#include "app/StepFrame.h"

class CCreateCoverThumbs : public StepFrame {
    Q_OBJECT
public:
    explicit CCreateCoverThumbs(WizardContext& context, QWidget* parent = nullptr);
};
