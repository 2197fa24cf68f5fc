#include "app/CommandLine.h"
#include "app/CoverReprint.h"
#include "app/OrvanelApp.h"
#include "base/AppPaths.h"
#include "base/SystemClock.h"
#include "burn/core/DiscImageSettings.h"
#include "burn/libburn/LibburnRecordingLibrary.h"
#include "controls/FocusMarkStyle.h"
#include "controls/ImageButton.h"
#include "stepkit/QtDesktopLauncher.h"
#include "stepkit/QtFolderBrowser.h"
#include "stepkit/QtMessageService.h"
#include "stepkit/UiText.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    bool reprint = false;
    for (int i = 1; i < argc; ++i)
        reprint = reprint || std::strcmp(argv[i], "--print-cover") == 0;
    // Reprinting a case insert needs no screen.
    if (reprint && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    if (reprint)
        return ReprintCover(QApplication::arguments(), RawPath(QCoreApplication::applicationFilePath()));
    QApplication::setApplicationName(QStringLiteral("Orvanel"));
    const CommandLine commandLine = CommandLine::Parse(QApplication::arguments());
    if (!commandLine.RunWizard()) {
        std::fputs(Utf8(commandLine.Output()).c_str(), commandLine.IsError() ? stderr : stdout);
        return commandLine.ExitCode();
    }
    // The keyboard focus plain to see on every kind of control.
    QApplication::setStyle(new FocusMarkStyle);
    // The wizard shows one modal step after another; between two of them no window is open.
    QApplication::setQuitOnLastWindowClosed(false);

    const AppPaths paths = commandLine.Paths(RawPath(QCoreApplication::applicationFilePath()));
    QtMessageService messages;
    QtDesktopLauncher launcher(paths.HelpFile());
    // The links on the steps open through the same launcher as the help page.
    ImageButton::SetOpener([&launcher](const QString& target, bool) { return launcher.Open(Utf8(target)); });
    QtFolderBrowser folders;
    const SystemClock clock;
    DiscImageSettings imageSettings =
        DiscImageSettings::FromSettingsFile(paths.SettingsFile(), paths.DiscImageFolder());
    imageSettings.clock = &clock;
    LibburnRecordingLibrary recorder(imageSettings);
    OrvanelApp orvanel(paths, messages, launcher, folders, clock, recorder);
    orvanel.InitInstance();
    ImageButton::SetOpener(nullptr);
    return 0;
}
