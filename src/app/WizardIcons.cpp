/*
 * Supplies the icons of the wizard's buttons. Each WizardIcon maps to a file name, which is looked
 * up in the folder given through SetWizardIconFolder. When no folder is set or the file is absent,
 * the current style's standard icon is used instead. MakeNavigationButton builds a fixed-size
 * button carrying one of these icons. The folder must be set before icons are loaded, or the
 * style's icons are used.
 */
#include "app/WizardIcons.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPushButton>
#include <QStyle>

namespace {

// A function-local static, made on first use and shared by every caller in the process.
QString& IconFolder() {
    static QString folder;
    return folder;
}

} // namespace

QIcon LoadWizardIcon(WizardIcon icon) {
    const QString file = IconFolder() + QLatin1Char('/') + WizardIconFile(icon);
    // With an empty folder the path would be "/help.png" at the file system root, so the folder
    // being set is tested as well as the file existing.
    if (!IconFolder().isEmpty() && QFileInfo::exists(file))
        return QIcon(file);
    // Without our own files, the style's symbols stand in.
    QStyle* style = QApplication::style();
    switch (icon) {
    case WizardIcon::Help:
        return style->standardIcon(QStyle::SP_DialogHelpButton);
    case WizardIcon::Back:
        return style->standardIcon(QStyle::SP_ArrowBack);
    case WizardIcon::Next:
        return style->standardIcon(QStyle::SP_ArrowForward);
    case WizardIcon::Exit:
        return style->standardIcon(QStyle::SP_DialogCloseButton);
    case WizardIcon::Print:
        return style->standardIcon(QStyle::SP_FileIcon);
    case WizardIcon::Folder:
        return style->standardIcon(QStyle::SP_DirOpenIcon);
    }
    // Reached only for a value outside the listed enumerators, giving a null icon.
    return {};
}

QString WizardIconFile(WizardIcon icon) {
    switch (icon) {
    case WizardIcon::Help:
        return QStringLiteral("help.png");
    case WizardIcon::Back:
        return QStringLiteral("back.png");
    case WizardIcon::Next:
        return QStringLiteral("next.png");
    case WizardIcon::Exit:
        return QStringLiteral("exit.png");
    case WizardIcon::Print:
        return QStringLiteral("print.png");
    case WizardIcon::Folder:
        return QStringLiteral("folder.png");
    }
    // Reached only for a value outside the listed enumerators, giving an empty name.
    return {};
}

void SetWizardIconFolder(const QString& folder) {
    IconFolder() = folder;
}

QPushButton* MakeNavigationButton(QWidget* parent, const QString& objectName, const QString& text, WizardIcon icon) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setIcon(LoadWizardIcon(icon));
    button->setIconSize(QSize(24, 24));
    // The fixed size keeps every navigation button the same size, whatever its text or the layout.
    button->setFixedSize(90, 44);
    return button;
}
