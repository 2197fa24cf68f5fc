#pragma once

#include "burn/core/RecordingLibrary.h"
#include "stepkit/StepFrame.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

// The first step of checking and restoring: what to read. Disc image files (chosen through the file chooser), the
// folder of a disc the computer shows, or the disc in one of the drives the recording layer lists. Next hands the
// choice to the run (BackupRun::restoreSources, restoreMedium); nothing chosen is refused in words.
class CChooseRestoreSource : public StepFrame {
    Q_OBJECT
public:
    CChooseRestoreSource(WizardContext& context, RecordingLibrary& recorder, QWidget* parent = nullptr);

protected:
    void Initialize() override;
    void OnNext() override;

private:
    void AddImages();
    void ChooseFolder();
    void ListDrives();

    RecordingLibrary& recorder_;
    QRadioButton* images_ = nullptr;
    QRadioButton* folder_ = nullptr;
    QRadioButton* drive_ = nullptr;
    QListWidget* imageList_ = nullptr;
    QLineEdit* folderEdit_ = nullptr;
    QComboBox* driveList_ = nullptr;
    bool drivesListed_ = false;
};
