/*
 * Tests choosing the writer drive: the CChooseBurner step, DriveSelection's probe and restart
 * request, the startup screen, a whole wizard run with no writer, and the libburn-backed layer.
 * Each test builds a Wizard fixture and sets its recorder's devices, sometimes queueing failing
 * SetDevice results. Choices are read back from the LastUsedBurner key in the Settings section of
 * the fixture's settings file. Modal steps run through RunModal, whose second function inspects
 * the shown dialog and closes it by clicking a named button. Shown messages are captured in
 * w.messages for checking text, caption and icon.
 */
#include "burn/core/DriveSelection.h"
#include "app/CStartupScreen.h"
#include "app/OrvanelApp.h"
#include "base/IniFile.h"
#include "base/SettingsFile.h"
#include "burn/libburn/LibburnRecordingLibrary.h"
#include "burn/ui/CChooseBurner.h"
#include "burn/ui/LayerRunner.h"
#include "stepkit/WizardIcons.h"

#include "support/ModalScript.h"
#include "support/Screenshot.h"
#include "support/SimulatedRecordingLibrary.h"
#include "support/TempDir.h"
#include "support/TestWizard.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct Wizard : TestWizard {
    std::string LastUsedBurner() { return IniFile::GetValue("LastUsedBurner", "Settings", paths.SettingsFile()); }
};

// The second entry is the disc-image drive, so index 1 always selects it.
const std::vector<DeviceEntry> kTwoWriters = {{"Optical writer (/dev/sr0)", "/dev/sr0"},
                                              {"Disc image file (DVD+R)", RecordingLibrary::kDiscImageAddress}};

// With one writer, the step returns Ok without being shown and stores that writer as the last used
// one.
TEST(CChooseBurner, OneWriterClosesByItselfAndIsStored) {
    Wizard w;
    w.recorder.SetDevices({{"Disc image file (DVD+R)", RecordingLibrary::kDiscImageAddress}});
    CChooseBurner step(w.context, w.recorder);
    EXPECT_EQ(step.RunStep("3"), StepResult::Ok);
    EXPECT_FALSE(step.isVisible());
    EXPECT_EQ(w.run.listedWriters, 1);
    EXPECT_EQ(w.LastUsedBurner(), RecordingLibrary::kDiscImageAddress);
    EXPECT_TRUE(w.messages.shown.empty());
}

TEST(CChooseBurner, TwoWritersFirstPreselectedSecondChosenAndStored) {
    Wizard w;
    w.recorder.SetDevices(kTwoWriters);
    CChooseBurner step(w.context, w.recorder);
    QStringList items;
    int preselected = -1;
    // The dialog function records the listed names and the preselected index, picks the second
    // writer, and presses Next.
    const auto result = RunModal([&] { return step.RunStep("4"); },
                                 [&](QWidget* d) {
                                     Screenshot(d, "drive-step");
                                     for (int i = 0; i < step.WriterList()->count(); ++i)
                                         items << step.WriterList()->itemText(i);
                                     preselected = step.WriterList()->currentIndex();
                                     step.WriterList()->setCurrentIndex(1);
                                     ClickChild<QPushButton>(d, "nextButton");
                                 });
    EXPECT_EQ(result, StepResult::Ok);
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("Optical writer (/dev/sr0)"), QStringLiteral("Disc image file (DVD+R)")}));
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(w.run.listedWriters, 2);
    EXPECT_EQ(w.LastUsedBurner(), RecordingLibrary::kDiscImageAddress);
}

TEST(CChooseBurner, BackKeepsThePreviousChoice) {
    Wizard w;
    w.recorder.SetDevices(kTwoWriters);
    // A stored earlier choice must survive Back, even though the selection was changed to the disc
    // image before pressing it.
    ASSERT_TRUE(IniFile::SetValue("LastUsedBurner", "/dev/sr0", "Settings", w.paths.SettingsFile()));
    CChooseBurner step(w.context, w.recorder);
    const auto result = RunModal([&] { return step.RunStep("4"); },
                                 [&](QWidget* d) {
                                     step.WriterList()->setCurrentIndex(1);
                                     ClickChild<QPushButton>(d, "backButton");
                                 });
    EXPECT_EQ(result, StepResult::Cancel);
    EXPECT_EQ(w.LastUsedBurner(), "/dev/sr0");
}

TEST(CChooseBurner, LayerFailuresAreShownAsErrors) {
    Wizard w;
    w.recorder.SetDevices(kTwoWriters);
    // Queues one failing SetDevice, so choosing the first writer fails. The error text must carry
    // the "error: " prefix.
    w.recorder.QueueResult("SetDevice", RecordingLibrary::kDriveNotOpened); // the first drive cannot be opened
    CChooseBurner step(w.context, w.recorder);
    RunModal([&] { return step.RunStep("4"); }, [&](QWidget* d) { ClickChild<QPushButton>(d, "nextButton"); });
    ASSERT_EQ(w.messages.shown.size(), 1u);
    EXPECT_EQ(w.messages.shown[0].text, "error: " + RecordingLibrary::ResultText(RecordingLibrary::kDriveNotOpened));
    EXPECT_EQ(w.messages.shown[0].caption, "Orvanel");
}

// failingSelects is the number of failing SetDevice results queued. A restart is requested only
// when every listed drive fails; an empty device list asks for nothing.
TEST(DriveSelection, ProbeAsksForRestartOnlyWhenNoListedDriveAnswers) {
    const struct {
        const char* name;
        std::vector<DeviceEntry> devices;
        int failingSelects;
        bool restart;
    } cases[] = {
        {"no drives", {}, 0, false},
        {"first answers", kTwoWriters, 0, false},
        {"second answers", kTwoWriters, 1, false},
        {"none answers", kTwoWriters, 2, true},
    };
    for (const auto& c : cases) {
        Wizard w;
        w.recorder.SetDevices(c.devices);
        for (int i = 0; i < c.failingSelects; ++i)
            w.recorder.QueueResult("SetDevice", RecordingLibrary::kDriveNotOpened);
        DriveSelection(w.recorder, w.messages).Probe(LayerRunner(nullptr));
        ASSERT_EQ(w.messages.shown.size(), c.restart ? 1u : 0u) << c.name;
        if (c.restart) {
            EXPECT_EQ(w.messages.shown[0].text, "Please reboot your computer before using Orvanel.");
            EXPECT_EQ(w.messages.shown[0].caption, "Please Restart");
            EXPECT_EQ(w.messages.shown[0].icon, MessageService::Icon::Information);
        }
    }
}

TEST(CStartupScreen, NoWriterQuitsWithTheVendorsAddress) {
    Wizard w;
    w.recorder.SetDevices({});
    CStartupScreen welcome(w.context, w.recorder);
    const auto result =
        RunModal([&] { return welcome.RunStep(); }, [&](QWidget* d) { ClickChild<QPushButton>(d, "nextButton"); });
    EXPECT_EQ(result, StepResult::Cancel);
    ASSERT_EQ(w.messages.shown.size(), 1u);
    const auto& shown = w.messages.shown[0];
    EXPECT_EQ(shown.text.rfind("Unfortunately, No CD or DVD writer drives can be found in your computer.", 0), 0u);
    // The placeholder must be replaced by the address in the text.
    EXPECT_NE(shown.text.find("https://www.orvanel.example"), std::string::npos);
    EXPECT_EQ(shown.text.find("[APPLICATION_URL]"), std::string::npos);
    EXPECT_EQ(shown.icon, MessageService::Icon::Stop);
}

TEST(WizardRun, NoWriterShowsNoOtherStep) {
    Wizard w;
    w.recorder.SetDevices({});
    OrvanelApp app(w.paths, w.messages, w.help, w.folders, w.clock, w.recorder);
    std::vector<std::string> shown;
    QTimer poll;
    // Polls every 10 ms and clicks Next once per newly shown dialog, recording its object name.
    // qobject_cast skips modal widgets that are not dialogs.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); // not the please-wait box
        if (!d || !d->isVisible() || (!shown.empty() && shown.back() == d->objectName().toStdString()))
            return;
        shown.push_back(d->objectName().toStdString());
        ClickChild<QPushButton>(d, "nextButton");
    });
    poll.start(10);
    app.InitInstance();
    // Only the startup screen may appear before the run ends.
    EXPECT_EQ(shown, (std::vector<std::string>{"CStartupScreen"}));
}

} // namespace

namespace {

// The real layer on a machine without a burner still has the disc-image drive, so the wizard goes on.
TEST(DriveSelection, RealLayerAlwaysOffersTheDiscImageDrive) {
    TempDir dir;
    ScriptedMessages messages;
    DiscImageSettings settings;
    settings.folder = dir / "Disc Images";
    LibburnRecordingLibrary recorder(settings);
    DriveSelection selection(recorder, messages);
    EXPECT_TRUE(selection.StartLibrary(LayerRunner(nullptr)));
    const auto writers = selection.ListWriters(LayerRunner(nullptr));
    ASSERT_FALSE(writers.empty());
    // The disc-image drive is expected last, even on a machine without a burner, and starting the
    // layer must show no message.
    EXPECT_EQ(writers.back().address, RecordingLibrary::kDiscImageAddress);
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
