// A test-only program for KilledBackupTest: the real wizard, one run from the welcome onward, onto the real
// disc-image drive, for the data folder DATA_FOLDER (whose settings the test wrote). When the wizard asks whether to
// go on with disc image 3 (disc 2 has passed its check and been recorded by then), it writes "disc 2 recorded\n"
// to the file descriptor SIGNAL_FD and waits there, never answering, for the test to kill it with SIGKILL.
//
// A program of its own rather than a fork of the test: the test program made its QApplication (and with it
// threads) before any test ran, and a forked child of a process with threads may use no more than exec; here the
// QApplication is made after the process started, as Orvanel's own main does.
//
//     killed_backup_child DATA_FOLDER SIGNAL_FD

#include "app/OrvanelApp.h"
#include "base/AppPaths.h"
#include "burn/core/DiscImageSettings.h"
#include "burn/libburn/LibburnRecordingLibrary.h"

#include "support/CountingLauncher.h"
#include "support/FixedClock.h"
#include "support/ScriptedFolderBrowser.h"
#include "support/WizardWalker.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Answers every box as a person who goes on would, and tells each one on the standard error (for the test's report
// when something went wrong); at the question before disc image 3 it signals the test and waits to be killed.
class SignallingMessages : public MessageService {
public:
    explicit SignallingMessages(int signalFd) : signalFd_(signalFd) {}

    Answer Show(const std::string& text, const std::string&, Icon, Buttons buttons) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        if (buttons == Buttons::GoOnOrStop && text.find("to write disc image 3 of 3") != std::string::npos) {
            static const char kRecorded[] = "disc 2 recorded\n";
            if (::write(signalFd_, kRecorded, sizeof kRecorded - 1) < 0)
                std::_Exit(3);
            for (;;)
                ::pause(); // until SIGKILL
        }
        // A disc that could not be made would be asked for again and again: the run ends here, for the test to say.
        if (text.find("could not") != std::string::npos)
            std::_Exit(4);
        if (buttons == Buttons::YesNo) {
            std::fprintf(stderr, "unexpected question\n");
            return Answer::No;
        }
        return Answer::Ok;
    }

private:
    int signalFd_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER SIGNAL_FD\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const std::string data = argv[1];
    const AppPaths paths(data, ORVANEL_RESOURCES, data);
    const FixedClock clock({7, 12, 2026});
    DiscImageSettings images = DiscImageSettings::FromSettingsFile(paths.SettingsFile(), paths.DiscImageFolder());
    images.clock = &clock;
    LibburnRecordingLibrary recorder(images);
    SignallingMessages messages(std::atoi(argv[2]));
    CountingLauncher launcher;
    ScriptedFolderBrowser folders;
    OrvanelApp app(paths, messages, launcher, folders, clock, recorder);
    Walker walker(GoOnThroughTheWizard);
    app.InitInstance();
    std::fprintf(stderr, "the wizard ended without asking for disc image 3\n");
    return 1;
}
