/*
 * Declares a wizard step frame, built from the shared WizardContext.
 */
#pragma once

#include "app/StepFrame.h"

class CCreatePhotoIndex : public StepFrame {
    Q_OBJECT
public:
    explicit CCreatePhotoIndex(WizardContext& context, QWidget* parent = nullptr);
};
