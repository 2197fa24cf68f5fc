#pragma once

#include "stepkit/StepFrame.h"
#include "wizard/WrittenSet.h"

#include <cstddef>
#include <string>
#include <vector>

class QPushButton;

// The done step: make another copy, print a case cover, or leave.
class DoneStep : public StepFrame {
    Q_OBJECT
public:
    explicit DoneStep(WizardContext& context, QWidget* parent = nullptr);

    // "Congratulations, your digital photographs have been backed up onto the disc successfully! ...", for what the
    // burn step made: one disc, several, or disc images.
    // After it, how many photographs have no thumbnail in the photo index, and why (the first few reasons).
    // With `set`, which discs of which backup this run wrote, by their labels or image files.
    // A set of more than kNamedDiscs discs is not named in the text but listed in a window of its own that "Which
    // disc holds what..." opens, a line a disc (SetLines).
    static std::string Congratulations(int discs, bool images, const std::vector<std::string>& withoutThumbnail = {},
                                       const WrittenSet& set = {});
    static constexpr std::size_t kNamedDiscs = 3;
    // "Disc 7 of 40, labelled 13122026_1_7OF40: 1,234 photographs, from the folder ... to ...", or for images "Disc
    // image 7 of 40, Orvanel 2026-12-13 backup 1 disc 7 of 40.iso: ...".
    static std::vector<std::string> SetLines(const WrittenSet& set);

protected:
    void Initialize() override;

private:
    // The lines of SetLines in a window of their own, with Close.
    void ShowSetList();

    QPushButton* setButton_ = nullptr;
};
