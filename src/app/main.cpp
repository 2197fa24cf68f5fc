#include "app/CommandLine.h"
#include "app/CoverReprint.h"
#include "app/DiscCheckCommand.h"
#include "app/OrvanelApp.h"
#include "app/RepairCommand.h"
#include "app/RestoreCommand.h"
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
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace {

// The running program's path, for its folders, without Qt.
std::string ExecutablePath() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "/";
}

// Reprinting from a terminal, the user reads Orvanel's own words only: Qt's notes and warnings stay off the screen.
void OnlyQtsErrors(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "orvanel: %s\n", Utf8(text).c_str());
}

int PrintCover(CommandLine& line) {
    // Printing needs no screen: without a platform asked for, Qt runs offscreen, whatever display there is.
    if (!std::getenv("QT_QPA_PLATFORM") && !line.AsksForPlatform())
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(OnlyQtsErrors);
    QApplication application(line.QtArgc(), line.QtArgv());
    QApplication::setApplicationName(QStringLiteral("Orvanel"));
    return ReprintCover(line.Cover(), line.Paths(RawPath(QCoreApplication::applicationFilePath())));
}

int RunWizard(CommandLine& line) {
    QApplication application(line.QtArgc(), line.QtArgv());
    QApplication::setApplicationName(QStringLiteral("Orvanel"));
    // The keyboard focus plain to see on every kind of control.
    QApplication::setStyle(new FocusMarkStyle);
    // The wizard shows one modal step after another; between two of them no window is open.
    QApplication::setQuitOnLastWindowClosed(false);

    const AppPaths paths = line.Paths(RawPath(QCoreApplication::applicationFilePath()));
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

} // namespace

int main(int argc, char** argv) {
    // Orvanel's options are read from a copy of the arguments before Qt starts (Qt's X11 platform would take
    // "--title" for itself), so that --help, --version and a wrong option need no display at all.
    CommandLine line = CommandLine::Parse(argc, argv);
    switch (line.What()) {
    case CommandLine::Action::Show:
        std::fputs(line.Output().c_str(), stdout);
        return 0;
    case CommandLine::Action::Refuse:
        std::fputs(line.Output().c_str(), stderr);
        return line.ExitCode();
    case CommandLine::Action::Check:
        return CheckDisc(line.Check());
    case CommandLine::Action::Repair:
        return RepairDisc(line.RepairRequested());
    case CommandLine::Action::Restore:
        return RestoreDiscs(line.RestoreRequested(), line.Paths(ExecutablePath()), HomeFolder());
    case CommandLine::Action::Find:
        return FindPhotos(line.FindRequested(), line.Paths(ExecutablePath()));
    case CommandLine::Action::PrintCover:
        RemoveLeftoverCoverFolders();
        return PrintCover(line);
    case CommandLine::Action::Wizard:
        break;
    }
    RemoveLeftoverCoverFolders();
    return RunWizard(line);
}
