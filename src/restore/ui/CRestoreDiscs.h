#pragma once

#include "base/TaskProgress.h"
#include "restore/core/DiscSet.h"
#include "restore/core/SetRestore.h"
#include "stepkit/StepFrame.h"
#include "stepkit/TaskJobs.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

// The restore: where to (a new folder, by default "Restored from backup <date>" in the home folder, or back into the
// photo folder, where only what is missing or differs is written), then "Restore now" runs it as jobs, a disc at a
// time (SetRestore): the discs the user chose first, in their order, then each further disc of the set asked for
// through the message service (a wrong disc named), with progress, the count of photographs done and left, and
// Stop; or, for discs no catalogue knows, what each holds, in one job; or only the photographs a search on the
// source step found, their discs asked for. When it has ended the step goes on by itself; the done step tells what
// was restored and what was not.
class CRestoreDiscs : public StepFrame {
    Q_OBJECT
public:
    CRestoreDiscs(WizardContext& context, Restore::DiscOpener& opener, QWidget* parent = nullptr);
    ~CRestoreDiscs() override;

    bool Running() const { return jobs_.Running() > 0; }

protected:
    void Initialize() override;
    void OnBack() override;
    void reject() override;

private:
    bool OpenChosen();
    void StartRestore();
    void NextDisc();
    void InsertDisc(const Restore::GivenDisc* given, const std::string& toOpen);
    void RestoreUnknownDiscs(const std::string& target);
    void ShowProgress();
    void Finish();

    Restore::DiscOpener& opener_;
    TaskJobs jobs_;
    TaskProgress photos_;
    TaskProgress bytes_;
    QTimer* ticker_ = nullptr;

    // The discs chosen on the source step, opened, and what the restore makes of them.
    std::vector<std::unique_ptr<Restore::OpenedDisc>> opened_;
    std::vector<Restore::GivenDisc> given_;
    std::vector<std::string> openErrors_;
    Restore::CatalogueRows rows_;
    Restore::SetPlan plan_;
    std::unique_ptr<Restore::SetRestore> restore_;
    // Only the photographs a search found, not whole discs.
    bool picked_ = false;
    // What a restore of discs no catalogue knows did (set by its job).
    std::optional<Restore::SetReport> unknownReport_;
    std::size_t nextGiven_ = 0;
    // Set by a job's work, read when it has ended.
    std::string jobError_;

    QRadioButton* newFolder_ = nullptr;
    QRadioButton* photoFolder_ = nullptr;
    QLineEdit* target_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* counts_ = nullptr;
    QLabel* status_ = nullptr;
};
