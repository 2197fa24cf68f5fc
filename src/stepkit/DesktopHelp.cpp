/*
 * Opens helpFile_, as a local file URL, with the desktop's handler.
 */
#include "stepkit/DesktopHelp.h"

#include "stepkit/UiText.h"

#include <QDesktopServices>
#include <QUrl>

void DesktopHelp::OpenHelp() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QPath(helpFile_)));
}
