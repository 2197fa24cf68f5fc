#pragma once

#include "catalogue/core/FileRecord.h"
#include "restore/core/DiscSet.h"
#include "support/FakeDiscOpener.h"
#include "support/FakeRestoreSource.h"
#include "wizard/WizardStep.h"

#include "support/ModalScript.h"
#include "support/TestWizard.h"

#include <QDialog>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

// How the tests that go through every step make one, and what a showing may need besides a first start.

using StepMaker = std::function<std::unique_ptr<WizardStep>(TestWizard&)>;

template <typename Step> StepMaker Make() {
    return [](TestWizard& w) { return std::make_unique<Step>(w.context); };
}

inline void NoPreparation(TestWizard&) {}

// The restore steps' disc opener: any disc given is one holding a single photograph, Pictures/a.jpg, with no label
// (a disc no catalogue knows).
struct OneDiscOpener : FakeOpener {
    FakeRestoreSource disc;
    OneDiscOpener() {
        disc.Add("Pictures/a.jpg", "a photograph");
        anyDisc = &disc;
    }
};

// One disc image given to the restore path.
inline void OneDiscGiven(TestWizard& w) {
    w.run.path = WizardPath::Restore;
    w.run.restoreSources = {w.dir / "disc.iso"};
}

// A restore step, made with the opener of one disc.
template <typename Step> StepMaker MakeRestoreStep() {
    return [](TestWizard& w) {
        static OneDiscOpener opener;
        return std::make_unique<Step>(w.context, opener);
    };
}

// A backup made before, of one photograph of two: the type step shows its choices, all of them chosen.
inline void OneNewPhotograph(TestWizard& w) {
    std::string history;
    FileRecord::AppendTo(history, w.dir.Write("photos/a.jpg", "x"));
    w.dir.Write("photos/b.jpg", "x");
    w.dir.Write("orvanel/LOG/db.txt", history);
    w.Set("ImageFolder", w.dir / "photos");
    w.Set("LastBackupDate", "01/12/2026");
    w.Set("LastBackup", "1");
}

// Shows the step that `make` makes as step 2 in a fresh wizard readied by `prepare`, makes its window the active one
// and hands it to `look`, then closes it with Back. False when it did not show.
inline bool LookAtStep(const StepMaker& make, const std::function<void(TestWizard&)>& prepare,
                       const std::function<void(QWidget*)>& look) {
    TestWizard w;
    prepare(w);
    std::unique_ptr<WizardStep> step = make(w);
    bool shown = false;
    RunModal([&] { return step->RunStep("2"); },
             [&](QWidget* dialog) {
                 shown = true;
                 dialog->activateWindow();
                 if (QTest::qWaitForWindowActive(dialog))
                     look(dialog);
                 else
                     ADD_FAILURE() << "the step's window did not become active";
                 static_cast<QDialog*>(dialog)->done(QDialog::Rejected);
             });
    return shown;
}
