#include "stepkit/QtDesktopLauncher.h"

#include "stepkit/UiText.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

bool QtDesktopLauncher::OpenHelp() {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QPath(helpFile_)));
}

bool QtDesktopLauncher::Open(const std::string& target) {
    // A path to an existing file opens the file; anything else is taken as a web address.
    return QDesktopServices::openUrl(QUrl::fromUserInput(Qs(target), QDir::currentPath()));
}
