/*
 * The restore's last step: it shows the folder restored into and the run's summary, and relabels
 * Next as Exit and Back as Other discs.
 */
#include "restore/ui/CRestoreDone.h"

#include "stepkit/UiText.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CRestoreDone::CRestoreDone(WizardContext& context, QWidget* parent) : StepFrame(context, parent) {
    setObjectName(QStringLiteral("CRestoreDone"));
    SetTitle(QStringLiteral("Step [X].\n\nDone! Your restore has ended."));
    NextButton()->setText(QStringLiteral("E&xit"));
    BackButton()->setText(QStringLiteral("&Other discs"));
}

void CRestoreDone::Initialize() {
    const BackupRun& run = context_.run;
    // Built anew at each showing, so a later run's results replace the earlier ones.
    SetMessage(QStringLiteral("Into %1:\n\n%2").arg(QPath(run.restoredInto), Qs(run.restoreSummary)));
}
