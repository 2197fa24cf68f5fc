#pragma once

#include "stepkit/StepFrame.h"
#include "wizard/WrittenSet.h"

#include <string>
#include <vector>

// The done step: make another copy, print a case cover, or leave.
class DoneStep : public StepFrame {
    Q_OBJECT
public:
    explicit DoneStep(WizardContext& context, QWidget* parent = nullptr);

    // "Congratulations, your digital photographs have been backed up onto the disc successfully! ...", for what the
    // burn step made: one disc, several, or disc images.
    // After it, how many photographs have no thumbnail in the photo index, and why (the first few reasons).
    // With `set`, which discs of which backup this run wrote, by their labels or image files.
    static std::string Congratulations(int discs, bool images, const std::vector<std::string>& withoutThumbnail = {},
                                       const WrittenSet& set = {});

protected:
    void Initialize() override;
};
