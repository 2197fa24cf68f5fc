#pragma once

#include "stepkit/StepFrame.h"

// The end of a restore: where the photographs went, how many were restored, and each that could not be, with its
// disc and why (SetReport::Summary, as the command line says it). Next leaves; Back restores from other discs.
class CRestoreDone : public StepFrame {
    Q_OBJECT
public:
    explicit CRestoreDone(WizardContext& context, QWidget* parent = nullptr);

protected:
    void Initialize() override;
};
