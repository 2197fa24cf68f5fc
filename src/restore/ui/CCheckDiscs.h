#pragma once

#include "discread/DiscFileCheck.h"
#include "restore/core/DiscSet.h"
#include "stepkit/StepFrame.h"
#include "stepkit/TaskJobs.h"

#include <cstddef>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// The check before a restore, which the user may skip: each chosen disc read once from its start to its end
// (DiscFileCheck, through the disc opener), a job a disc, with progress and Stop. The results list every
// photograph of every disc with what was found (good, damaged and where, missing, not checked), the discs' own
// problems and a summary a disc; "Save report..." writes them as a plain text file.
class CCheckDiscs : public StepFrame {
    Q_OBJECT
public:
    CCheckDiscs(WizardContext& context, Restore::DiscOpener& opener, QWidget* parent = nullptr);
    ~CCheckDiscs() override;

    bool Running() const { return jobs_.Running() > 0; }
    // The report as "Save report..." writes it.
    std::string ReportText() const;

protected:
    void Initialize() override;
    void OnBack() override;
    void reject() override;

private:
    void StartCheck();
    void CheckDisc(std::size_t index);
    void ShowReport(const std::string& source, const DiscFileReport& report);
    void Ended(bool stopped);
    void SaveReport();

    Restore::DiscOpener& opener_;
    TaskJobs jobs_;
    std::vector<std::string> sources_;
    // The discs checked so far, with what was checked ("the disc image /x.iso").
    std::vector<std::pair<std::string, DiscFileReport>> reports_;
    // Written by the running job's work, read when it has ended.
    DiscFileReport jobReport_;

    QPushButton* check_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* save_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* status_ = nullptr;
    QTreeWidget* results_ = nullptr;
};
