/*
 * Drives the wizard's step frame and several of its steps through real modal showings. Each test
 * calls RunModal with two lambdas: the first runs the step and returns its StepResult, and the
 * second acts on the shown window by reading text, taking screenshots, clicking buttons or
 * pressing keys. The test then checks the result and the state left in TestWizard. One step object
 * is often shown several times in a loop, so the tests also check that per-showing work, such as
 * Initialize and resetting flags, happens on every showing. The done step's wording is checked
 * both through its static Congratulations and SetLines and through what a showing displays.
 */
#include "stepkit/StepFrame.h"
#include "app/DoneStep.h"
#include "app/CStartupScreen.h"
#include "stepkit/CShowProgress.h"

#include "stepkit/WizardIcons.h"
#include "support/ModalScript.h"
#include "support/Screenshot.h"
#include "support/SimulatedRecordingLibrary.h"
#include "support/TempDir.h"
#include "support/TestWizard.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// A minimal step whose title holds the [X] placeholder, so the frame's substitution of the step
// number can be seen, and which counts its Initialize calls.
class SampleStep : public StepFrame {
public:
    explicit SampleStep(WizardContext& context) : StepFrame(context) {
        SetTitle(QStringLiteral("Step [X].\n\nWhere do you keep your digital photographs?"));
        SetMessage(QStringLiteral("Some explanation."));
    }
    // Counting lets the tests check that Initialize runs once for each showing, not once per
    // object.
    void Initialize() override { ++initialized; }
    int initialized = 0;
};

using Services = TestWizard;

TEST(StepFrame, ShowsTitleWithStepNumberAndStandardButtons) {
    Services s;
    SampleStep step(s.context);
    QString title;
    // The title is read while the step is shown, after RunStep has put the number 3 in place of
    // [X].
    const auto result = RunModal([&] { return step.RunStep("3"); },
                                 [&](QWidget* w) {
                                     title = step.TitleText();
                                     Screenshot(w, "step-frame");
                                     // Next ends this showing; the checks below expect it to give
                                     // Ok.
                                     ClickChild<QPushButton>(w, "nextButton");
                                 });
    EXPECT_EQ(result, StepResult::Ok);
    EXPECT_EQ(title, QStringLiteral("Step 3.\n\nWhere do you keep your digital photographs?"));
    EXPECT_EQ(step.HelpButton()->text(), QStringLiteral("&Help"));
    EXPECT_EQ(step.BackButton()->text(), QStringLiteral("&Back"));
    EXPECT_EQ(step.NextButton()->text(), QStringLiteral("&Next"));
    const QFont font = step.findChild<QLabel*>(QStringLiteral("title"))->font();
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(step.windowTitle(), QStringLiteral("Orvanel"));
    EXPECT_EQ(step.initialized, 1);
}

// Ways out of a step: Escape and Back give Cancel, and Alt+N and Next give Ok. Help or F1 pressed
// first opens the help once without ending the step.
TEST(StepFrame, KeysAndButtonsEndTheStep) {
    const struct {
        const char* name;
        std::function<void(QWidget*)> act;
        StepResult result;
        // How many times the help should open in this case, as counted by s.help.opened.
        int helpOpened;
    } cases[] = {
        {"Escape is Back", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, StepResult::Cancel, 0},
        {"Back button", [](QWidget* w) { ClickChild<QPushButton>(w, "backButton"); }, StepResult::Cancel, 0},
        {"Next mnemonic", [](QWidget* w) { QTest::keyClick(w, Qt::Key_N, Qt::AltModifier); }, StepResult::Ok, 0},
        {"Help then Next",
         [](QWidget* w) {
             ClickChild<QPushButton>(w, "helpButton");
             ClickChild<QPushButton>(w, "nextButton");
         },
         StepResult::Ok, 1},
        {"F1 then Escape",
         [](QWidget* w) {
             QTest::keyClick(w, Qt::Key_F1);
             QTest::keyClick(w, Qt::Key_Escape);
         },
         StepResult::Cancel, 1},
    };
    Services s;
    SampleStep step(s.context); // one step object, shown again and again
    int showings = 0;
    for (const auto& c : cases) {
        // The help counter is cleared before each case so each case's count stands on its own.
        s.help.opened = 0;
        const auto result = RunModal([&] { return step.RunStep("1"); },
                                     [&](QWidget* w) {
                                         // The window is made active before keys are sent so that
                                         // the key clicks reach it; whether it became active is
                                         // not checked here.
                                         w->activateWindow();
                                         [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(w);
                                         c.act(w);
                                     });
        ++showings;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(s.help.opened, c.helpOpened) << c.name;
        // Initialize must have run once per showing so far, so after the third case the count must
        // be 3.
        EXPECT_EQ(step.initialized, showings) << c.name;
    }
}

TEST(CStartupScreen, EscapeAndCloseAreIgnoredNextGoesOn) {
    Services s;
    CStartupScreen welcome(s.context, s.recorder);
    bool stillOpen = false;
    const auto result = RunModal([&] { return welcome.RunStep(); },
                                 [&](QWidget* w) {
                                     Screenshot(w, "welcome");
                                     // Escape and a close request both come before Next. stillOpen
                                     // records whether the window got through them, and Next then
                                     // ends the step with Ok.
                                     QTest::keyClick(w, Qt::Key_Escape);
                                     w->close();
                                     // This is read right after close(), so a window that accepted
                                     // the close would already be hidden here.
                                     stillOpen = w->isVisible();
                                     ClickChild<QPushButton>(w, "nextButton");
                                 });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, StepResult::Ok);
}

TEST(DoneStep, SaysWhereThePhotographsWent) {
    // The four cases cross one disc against three with discs against disc images, covering
    // singular and plural in the sentence that says where the photographs went.
    const struct {
        int discs;
        bool images;
        const char* where;
    } cases[] = {{1, false, "onto the disc"}, {3, false, "onto the discs"}, {1, true, "into the disc image"},
                 {3, true, "into the disc images"}};
    Services s;
    DoneStep done(s.context);
    for (const auto& c : cases) {
        // The run state is set before each showing because the message differs with discsWritten
        // and discImages.
        s.run.discsWritten = c.discs;
        s.run.discImages = c.images;
        QString shown;
        RunModal([&] { return done.RunStep("6"); },
                 [&](QWidget* w) {
                     shown = done.MessageText();
                     ClickChild<QPushButton>(w, "exitButton");
                 });
        EXPECT_EQ(shown.toStdString(), "Congratulations, your digital photographs have been backed up " +
                                           std::string(c.where) + " successfully!\n\nWhat would you like to do now?");
    }
    // Photographs with no picture in the photo index are counted, with why.
    EXPECT_EQ(DoneStep::Congratulations(2, false, {"The photograph /p/a.bmp could not be read as a picture.",
                                                   "The photograph /p/pano.jpg is too long and thin for a thumbnail."}),
              "Congratulations, your digital photographs have been backed up onto the discs successfully!\n\n2 "
              "photographs have no picture in the photo index (its page shows \"No preview\"), though they are backed "
              "up all the same:\nThe photograph /p/a.bmp could not be read as a picture.\nThe photograph /p/pano.jpg "
              "is too long and thin for a thumbnail.\n\nWhat would you like to do now?");
}

// The done step names the backup and which of its discs the run wrote: discs by their labels, images by their files.
TEST(DoneStep, SaysWhichDiscsOfWhichBackupWereWritten) {
    // A whole three-disc set. Each disc has its number and label, and empty strings for its image
    // file and for the description of what it holds.
    const WrittenSet discs{"2026-12-13", 1, 3, {{1, "13122026_1_1OF3", "", ""}, {2, "13122026_1_2OF3", "", ""},
                                                 {3, "13122026_1_3OF3", "", ""}}};
    // With no image files the discs are named by their labels, joined by commas and a final "and".
    EXPECT_EQ(DoneStep::Congratulations(3, false, {}, discs),
              "Congratulations, your digital photographs have been backed up onto the discs successfully!\n\nYour "
              "backup of 13 December 2026 was written on discs 1 to 3 of 3, labelled 13122026_1_1OF3, "
              "13122026_1_2OF3 and 13122026_1_3OF3.\n\nWhat would you like to do now?");
    // Only the last disc of the second backup, written as an image. The text gives the image's
    // file name and its folder separately.
    const WrittenSet last{"2026-12-13", 2, 3, {{3, "13122026_2_3OF3", "/d/Orvanel 2026-12-13 backup 2 disc 3 of 3.iso", ""}}};
    EXPECT_EQ(DoneStep::Congratulations(1, true, {}, last),
              "Congratulations, your digital photographs have been backed up into the disc image successfully!\n\n"
              "Your backup 2 of 13 December 2026 was written as disc image 3 of 3: Orvanel 2026-12-13 backup 2 disc 3 "
              "of 3.iso, in /d.\n\nWhat would you like to do now?");
    // The step shows it, and a PNG of it when screenshots are asked for.
    Services s;
    DoneStep done(s.context);
    s.run.discsWritten = 3;
    // Both the disc count and the set go into the run state before the showing, and the shown
    // message must hold the set sentence.
    s.run.writtenSet = discs;
    QString shown;
    RunModal([&] { return done.RunStep("6"); },
             [&](QWidget* w) {
                 shown = done.MessageText();
                 // A PNG is written only when this environment variable names a folder; otherwise
                 // the showing goes straight on to Exit.
                 if (const char* folder = std::getenv("ORVANEL_SCREENSHOTS"))
                     w->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/done-step-set.png"));
                 ClickChild<QPushButton>(w, "exitButton");
             });
    EXPECT_TRUE(shown.contains(QStringLiteral("was written on discs 1 to 3 of 3, labelled"))) << shown.toStdString();
}

// A long set is not named in the text, which would push the step's buttons away, but listed below it, a line a disc
// with what it holds.
TEST(DoneStep, ListsALongSetDiscByDisc) {
    // Forty discs, each with a description, make a set too long to name in the message.
    WrittenSet set{"2026-12-13", 1, 40, {}};
    for (int disc = 1; disc <= 40; ++disc)
        set.written.push_back({disc, "13122026_1_" + std::to_string(disc) + "OF40", "",
                               "1,000 photographs, from the folder Photos/" + std::to_string(1980 + disc) + " to Photos/" +
                                   std::to_string(1980 + disc) + "/Summer"});
    // For a long set the message stops after the disc range, with no labels and no closing
    // question.
    EXPECT_EQ(DoneStep::Congratulations(40, false, {}, set),
              "Congratulations, your digital photographs have been backed up onto the discs successfully!\n\nYour "
              "backup of 13 December 2026 was written on discs 1 to 40 of 40.");
    Services s;
    DoneStep done(s.context);
    s.run.discsWritten = 40;
    s.run.writtenSet = set;
    QString listed;
    RunModal([&] { return done.RunStep("6"); },
             [&](QWidget* w) {
                 if (const char* folder = std::getenv("ORVANEL_SCREENSHOTS"))
                     w->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/done-step-long-set.png"));
                 // Alt+W opens the list in a window of its own; Escape closes it.
                 QTimer::singleShot(0, [&] {
                     QTimer::singleShot(200, [&] {
                         // If the list window opened, it is the active modal widget. Otherwise
                         // this is the step itself, which is read for a setList child but never
                         // rejected.
                         QWidget* window = QApplication::activeModalWidget();
                         if (auto* text = window ? window->findChild<QPlainTextEdit*>("setList") : nullptr)
                             listed = text->toPlainText();
                         if (window && window != w)
                             static_cast<QDialog*>(window)->reject();
                     });
                 });
                 // The button is found by object name and clicked directly. Exit then ends the
                 // step once the list window is gone.
                 w->findChild<QPushButton*>("setListButton")->click();
                 ClickChild<QPushButton>(w, "exitButton");
             });
    // Empty parts are skipped, so blank lines around the list do not count toward the 40.
    const QStringList lines = listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 40);
    EXPECT_EQ(lines[0].toStdString(), "Disc 1 of 40, labelled 13122026_1_1OF40: 1,000 photographs, from the folder Photos/1981 to "
                         "Photos/1981/Summer");
    // Cutting the set to three discs and giving each an image file switches SetLines from labels
    // to files. The line for disc 3 reads "Disc image 3 of 40" followed by the file name without
    // its folder.
    set.written.resize(3);
    for (WrittenSet::Disc& disc : set.written)
        disc.image = "/d/Orvanel 2026-12-13 backup 1 disc " + std::to_string(disc.number) + " of 40.iso";
    EXPECT_EQ(DoneStep::SetLines(set)[2], "Disc image 3 of 40, Orvanel 2026-12-13 backup 1 disc 3 of 40.iso: 1,000 "
                                          "photographs, from the folder Photos/1983 to Photos/1983/Summer");
}

// The done step's exits: another copy and Escape give Cancel, and print cover and Exit give Ok.
// Only print cover leaves printCover set.
TEST(DoneStep, ThreeWaysOut) {
    const struct {
        const char* button;
        StepResult result;
        bool printCover;
    } cases[] = {
        {"anotherCopyButton", StepResult::Cancel, false},
        {"printCoverButton", StepResult::Ok, true},
        {"exitButton", StepResult::Ok, false},
        {"Escape", StepResult::Cancel, false}, // Escape makes another copy
    };
    Services s;
    DoneStep done(s.context);
    for (const auto& c : cases) {
        // The flag is set true before each showing, so a case that expects false shows that the
        // step cleared it.
        s.run.printCover = true; // each showing starts with the flag clear
        bool backVisible = true;
        const auto result = RunModal([&] { return done.RunStep("6"); },
                                     [&](QWidget* w) {
                                         Screenshot(w, "done");
                                         // Back is read while the step is shown; in every case the
                                         // done step must have hidden it.
                                         backVisible = done.BackButton()->isVisible();
                                         if (std::string(c.button) == "Escape")
                                             QTest::keyClick(w, Qt::Key_Escape);
                                         else
                                             ClickChild<QPushButton>(w, c.button);
                                     });
        EXPECT_EQ(result, c.result) << c.button;
        EXPECT_EQ(s.run.printCover, c.printCover) << c.button;
        EXPECT_FALSE(backVisible);
        // The title still reads step 6 after the showing has ended.
        EXPECT_EQ(done.TitleText(), QStringLiteral("Step 6.\n\nDone! What next?"));
    }
}

TEST(CShowProgress, ShowsItsTextAtOnce) {
    CShowProgress box;
    // The text is set before ShowNow; the test then checks that the box is visible and holds that
    // text.
    box.SetText(QStringLiteral("Please wait while Orvanel builds a list of your digital photographs..."));
    box.ShowNow();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.Text(), QStringLiteral("Please wait while Orvanel builds a list of your digital photographs..."));
    Screenshot(&box, "please-wait");
    box.SetText(QStringLiteral("Found 12 photographs"));
    // The later SetText is checked on the pleaseWaitText label itself while the box is still
    // shown.
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("pleaseWaitText"))->text(), QStringLiteral("Found 12 photographs"));
}

// Each icon of the wizard's buttons comes with its 64 × 64 picture for screens at twice the density, drawn as it is
// there rather than the 32 × 32 one scaled up, whatever the density of the primary screen (these tests run at 1:
// Qt alone would look for NAME@2x.png only on a dense primary screen).
TEST(WizardIcons, EachHasItsOwnPictureForEachDensity) {
    // The resource prefix is a compile-time string literal joined to the icon subfolder by literal
    // concatenation.
    const QString folder = QStringLiteral(ORVANEL_RESOURCES "/icons/");
    SetWizardIconFolder(folder);
    for (const WizardIcon which : {WizardIcon::Help, WizardIcon::Back, WizardIcon::Next, WizardIcon::Exit,
                                   WizardIcon::Print, WizardIcon::Folder}) {
        SCOPED_TRACE(WizardIconFile(which).toStdString());
        const QIcon icon = LoadWizardIcon(which);
        for (const int ratio : {1, 2}) {
            // Asking for 32 × 32 at ratio 2 must give a 64 × 64 pixmap marked with ratio 2. That
            // pixmap is then matched against the file WizardIconFile names for the same ratio.
            const QPixmap pixmap = icon.pixmap(QSize(32, 32), ratio);
            EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
            EXPECT_EQ(pixmap.size(), QSize(32, 32) * ratio);
            const QImage file(folder + WizardIconFile(which, ratio));
            // A missing file ends the test here, since comparing with a null image would prove
            // nothing.
            ASSERT_FALSE(file.isNull()) << ratio;
            // Compared as the pixmap keeps them, with premultiplied alpha.
            EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      file.convertToFormat(QImage::Format_ARGB32_Premultiplied))
                << ratio;
        }
    }
}

} // namespace
