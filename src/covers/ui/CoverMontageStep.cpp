/*
 * Builds the two case insert pictures on a worker Task and turns its end into the step's result.
 * Initialize settles the cases that need no work and otherwise schedules StartWork on the event
 * loop. StartWork gives the worker copies of the photo list, output paths and seeds, plus a shared
 * vector of results, and forwards progress to the bar. WorkEnded reads that vector on the GUI
 * thread, records the pictures on the run and accepts; a cancelled worker leads to a reject
 * instead.
 */
#include "covers/ui/CoverMontageStep.h"

#include "covers/core/CoverMontage.h"
#include "stepkit/Task.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <random>

namespace {

const char* const kNothingLoaded =
    "None of the photographs of this backup could be opened, so Orvanel could not make a picture for your case "
    "insert. You can still print the insert without a picture.";

std::string NoFolderText(const std::string& folder) {
    return "Orvanel could not create the folder " + folder +
           " for the pictures of your case insert. You can still print the insert without a picture.";
}

} // namespace

CoverMontageStep::CoverMontageStep(WizardContext& context, QWidget* parent, Builder builder)
    : StepFrame(context, parent), builder_(builder ? std::move(builder) : Builder(BuildCoverMontage)) {
    setObjectName(QStringLiteral("CoverMontageStep"));
    SetTitle(QStringLiteral("Preparing your cover images..."));
    SetMessage(QString::fromLatin1(kPleaseWait));

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progressBar"));
    progress_->setRange(0, 100);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel_);
    Body()->addWidget(progress_);
    Body()->addLayout(row);
    Body()->addStretch(1);

    // A progress window: the worker closes it, or Cancel does.
    BackButton()->hide();
    NextButton()->hide();
    // Cancel goes through reject, so a running worker is stopped before the step closes.
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
}

CoverMontageStep::~CoverMontageStep() = default; // a running Task stops its worker and waits for it

bool CoverMontageStep::WorkerRunning() const {
    return task_ && task_->IsRunning();
}

void CoverMontageStep::Initialize() {
    BackupRun& run = context_.run;
    const std::string folder = context_.paths.CoverFolder();
    frontPath_ = folder + "/" + CoverMontage::kFrontFile;
    dvdPath_ = folder + "/" + CoverMontage::kDvdFile;
    task_.reset(); // a worker left from an earlier showing is stopped and waited for
    cancelling_ = false;
    progress_->setValue(0);
    cancel_->setEnabled(true);

    // Montages already made in this run end the step at once without showing it.
    if (run.coverImagesFinished)
        return FinishWithoutShowing(StepResult::Ok);
    if (run.coverImageSources.empty()) {
        run.coverImages.clear();
        return FinishWithoutShowing(StepResult::Ok);
    }
    std::error_code error;
    // create_directories reports failure through error instead of throwing; is_directory then
    // decides, so an existing folder passes as well.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) {
        // A folder that cannot be made ends the step with OK and no pictures, after the message.
        context_.messages.Stop(NoFolderText(folder));
        run.coverImages.clear();
        return FinishWithoutShowing(StepResult::Ok);
    }
    // StartWork is deferred to the event loop, and it does nothing unless the step is visible by
    // then and no task exists.
    QTimer::singleShot(0, this, [this] { StartWork(); });
}

void CoverMontageStep::StartWork() {
    if (!isVisible() || task_)
        return;
    // One flag per output, shared with the worker's lambda so it outlives both sides; the worker's
    // copies of the inputs need nothing from the step.
    auto built = std::make_shared<std::vector<bool>>(2, false);
    built_ = built;
    const std::vector<std::string> photos = context_.run.coverImageSources;
    const std::vector<std::string> outputs = {frontPath_, dvdPath_};
    std::random_device entropy; // each montage, and each run, has its own order
    const std::vector<std::uint32_t> seeds = {entropy(), entropy()};
    task_ = std::make_unique<Task>(
        [builder = builder_, built, photos, outputs, seeds](std::stop_token stop, TaskProgress& progress) {
            // Builds the CD picture, then the DVD one, each with its own seed. Between outputs it
            // stops once a stop is requested, and the builder gets the token to stop within a
            // montage.
            for (std::size_t i = 0; i < outputs.size() && !stop.stop_requested(); ++i)
                (*built)[i] = builder(photos, outputs[i], seeds[i], stop, progress);
        });
    connect(task_.get(), &Task::progressed, this, [this](qint64 done, qint64 total) {
        // Progress is shown as a percentage: 3 done of 8 gives 37.
        if (total > 0)
            progress_->setValue(static_cast<int>(done * 100 / total));
    });
    connect(task_.get(), &Task::ended, this, [this](Task::Outcome) { WorkEnded(); });
    task_->Start();
}

void CoverMontageStep::WorkEnded() {
    // A cancelled run leaves coverImagesFinished unset, so the next showing builds again. The
    // reject happens only if the step is still shown.
    if (task_->Result() == Task::Outcome::Cancelled) {
        if (isVisible())
            StepFrame::reject();
        return;
    }
    BackupRun& run = context_.run;
    const std::vector<bool>& built = *built_;
    // This is set even when both builds failed, so later showings in the run end at once.
    run.coverImagesFinished = true;
    if (built[0] || built[1]) {
        // The cover step reads the CD picture first, then the DVD one; a picture that failed is left out as "".
        run.coverImages = {built[0] ? frontPath_ : std::string(), built[1] ? dvdPath_ : std::string()};
    } else {
        run.coverImages.clear();
        context_.messages.Inform(kNothingLoaded);
    }
    if (isVisible())
        accept();
}

void CoverMontageStep::reject() {
    // Without a running worker the step closes at once; a second cancel during a stop is ignored.
    if (!WorkerRunning())
        return StepFrame::reject();
    if (cancelling_)
        return;
    cancelling_ = true;
    cancel_->setEnabled(false);
    task_->Cancel(); // the step closes when the worker has stopped
}
