#pragma once

#include "stepkit/StepFrame.h"

class CCreateCovers : public StepFrame {
    Q_OBJECT
public:
    explicit CCreateCovers(WizardContext& context, QWidget* parent = nullptr);
};
