#pragma once

#include "stepkit/StepFrame.h"
#include "burn/core/RecordingLibrary.h"

#include <vector>

class QComboBox;

// The drive step: the user picks the writer when there is more than one; with exactly one the step closes by
// itself. The choice is kept as LastUsedBurner.
class CChooseBurner : public StepFrame {
    Q_OBJECT
public:
    CChooseBurner(WizardContext& context, RecordingLibrary& recorder, QWidget* parent = nullptr);

    QComboBox* WriterList() const { return list_; }

protected:
    void Initialize() override;
    void OnNext() override;

private:
    void SaveChoice();

    RecordingLibrary& recorder_;
    QComboBox* list_ = nullptr;
    std::vector<DeviceEntry> writers_;
};
