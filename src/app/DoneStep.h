#pragma once

#include "stepkit/StepFrame.h"

// The done step: make another copy, print a case cover, or leave.
class DoneStep : public StepFrame {
    Q_OBJECT
public:
    explicit DoneStep(WizardContext& context, QWidget* parent = nullptr);

    // "Congratulations, your digital photographs have been backed up onto the disc successfully! ...", for what the
    // burn step made: one disc, several, or disc images.
    static std::string Congratulations(int discs, bool images);

protected:
    void Initialize() override;
};
