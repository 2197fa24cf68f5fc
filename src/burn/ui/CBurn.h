#pragma once

#include "burn/core/BurnView.h"
#include "burn/core/DiscSetRunner.h"
#include "burn/core/RecordingLibrary.h"
#include "burn/ui/RecordingEvents.h"
#include "photoindex/core/StagedPhotoIndex.h"
#include "stepkit/StepFrame.h"
#include "stepkit/TaskJobs.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// The burn step: writes the backup onto one disc or a set of discs. The logic is the DiscSetRunner; this page shows
// what it says, runs its jobs off the GUI thread, forwards "Create Disc Now" and "Stop Checking", and hands it the
// recording layer's events, which the bridge delivers on the GUI thread.
class CBurn : public StepFrame, public BurnView {
    Q_OBJECT
public:
    CBurn(WizardContext& context, RecordingLibrary& recorder, RecordingEvents& events, QWidget* parent = nullptr);
    ~CBurn() override;

    DiscSetRunner& Session() { return session_; }
    QPushButton* CreateDiscButton() const { return create_; }
    QPushButton* StopCheckButton() const { return stopCheck_; }
    QString RequirementText() const;
    QString ActivityText() const;
    QStringList Details() const;

    // BurnView
    void ShowActivity(const std::string& text, bool resetProgress) override;
    void HideActivity() override;
    void SetProgress(int percent) override;
    void ShowProcess(const ProcessInfo& progress) override;
    void EnableCreateDisc(bool enabled) override;
    void EnableBack(bool enabled) override;
    void EnableNext(bool enabled) override;
    void SetRequirement(const std::string& text) override;
    void ShowInstruction(const std::string& text) override;
    void AddDetail(const std::string& line) override;
    void ShowStopCheck(bool shown) override;
    void FinishSoon() override;

    // Escape leaves like Back, and only while Back may be used; in the middle of a write it asks whether to stop
    // the write.
    void reject() override;

protected:
    void Initialize() override;

private:
    StagedPhotoIndex pages_;
    TaskJobs jobs_;
    DiscSetRunner session_;
    QLabel* requirement_ = nullptr;
    QPushButton* create_ = nullptr;
    // Create Disc Now had the focus when it was turned off.
    bool createHadFocus_ = false;
    QGroupBox* activity_ = nullptr;
    QLabel* activityText_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* process_ = nullptr;
    QPushButton* detailsButton_ = nullptr;
    QPushButton* stopCheck_ = nullptr;
    QListWidget* details_ = nullptr;
};
