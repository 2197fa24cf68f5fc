/*
 * Declares the wizard step where the user picks the drive to write with.
 */
#pragma once

#include "app/StepFrame.h"

class CChooseBurner : public StepFrame {
    Q_OBJECT
public:
    explicit CChooseBurner(WizardContext& context, QWidget* parent = nullptr);
};
