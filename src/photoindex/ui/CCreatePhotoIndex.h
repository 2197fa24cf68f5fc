#pragma once

#include "stepkit/StepFrame.h"

class CCreatePhotoIndex : public StepFrame {
    Q_OBJECT
public:
    explicit CCreatePhotoIndex(WizardContext& context, QWidget* parent = nullptr);
};
