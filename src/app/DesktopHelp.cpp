/*
 * Opens the help file with the desktop's handler for local files.
 */
#include "app/DesktopHelp.h"

#include "app/UiText.h"

#include <QDesktopServices>
#include <QUrl>

void DesktopHelp::OpenHelp() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QPath(helpFile_)));
}
