#include "stepkit/QtFolderBrowser.h"

#include "stepkit/FocusReturn.h"
#include "stepkit/UiText.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>

bool QtFolderBrowser::Browse(const std::string& prompt, const std::string& start, std::string& chosen) {
    QString from = QPath(start);
    if (from.isEmpty())
        from = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QWidget* owner = QApplication::activeModalWidget();
    const FocusReturn focusBack(owner);
    const QString folder = QFileDialog::getExistingDirectory(owner, Qs(prompt), from, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return false;
    chosen = RawPath(folder);
    return true;
}
