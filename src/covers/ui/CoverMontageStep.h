#pragma once

#include "base/TaskProgress.h"
#include "stepkit/StepFrame.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

class QProgressBar;
class QPushButton;
class Task;

// The cover montage step: a progress window that builds the two case insert montages (for the CD inserts and for the
// DVD inserts) from the run's cover photographs on a worker, then closes by itself with OK and hands the two
// pictures on. Cancel stops the worker and ends with Cancel. Once the montages are made, the step ends at once
// with OK whenever it is shown again in the same run.
class CoverMontageStep : public StepFrame {
    Q_OBJECT
public:
    // Builds one montage; BuildCoverMontage unless a test hands in its own.
    using Builder = std::function<bool(const std::vector<std::string>& photos, const std::string& outputPath,
                                       std::uint32_t seed, std::stop_token stop, TaskProgress& progress)>;

    static constexpr const char* kPleaseWait =
        "Please wait while we prepare your images for the photo index case insert. This can take more than a second "
        "per photograph so please be patient!";

    explicit CoverMontageStep(WizardContext& context, QWidget* parent = nullptr, Builder builder = {});
    ~CoverMontageStep() override;

    QProgressBar* ProgressBar() const { return progress_; }
    QPushButton* CancelButton() const { return cancel_; }
    // The montage worker runs.
    bool WorkerRunning() const;

public slots:
    // Cancel, Back and Escape: a running worker is stopped first; the step closes once it has stopped.
    void reject() override;

protected:
    void Initialize() override;

private:
    void StartWork();
    void WorkEnded();

    Builder builder_;
    std::unique_ptr<Task> task_;
    // What the worker built, read on the GUI thread once it has ended.
    std::shared_ptr<std::vector<bool>> built_;
    std::string frontPath_;
    std::string dvdPath_;
    bool cancelling_ = false;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
