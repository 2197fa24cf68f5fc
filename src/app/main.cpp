#include "base/AppPaths.h"
#include "stepkit/DesktopHelp.h"
#include "app/OrvanelApp.h"
#include "stepkit/QtFolderBrowser.h"
#include "stepkit/QtMessageService.h"
#include "stepkit/UiText.h"
#include "burn/core/DiscImageSettings.h"
#include "burn/libburn/LibburnRecordingLibrary.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanel"));
    // The wizard shows one modal step after another; between two of them no window is open.
    QApplication::setQuitOnLastWindowClosed(false);

    const AppPaths paths = AppPaths::ForExecutable(RawPath(QCoreApplication::applicationFilePath()));
    QtMessageService messages;
    DesktopHelp help(paths.HelpFile());
    QtFolderBrowser folders;
    LibburnRecordingLibrary recorder(
        DiscImageSettings::FromSettingsFile(paths.SettingsFile(), paths.DiscImageFolder()));
    OrvanelApp orvanel(paths, messages, help, folders, recorder);
    orvanel.InitInstance();
    return 0;
}
