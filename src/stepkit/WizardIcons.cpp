#include "stepkit/WizardIcons.h"

#include "controls/ImageButton.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPushButton>
#include <QStyle>

namespace {

QString& IconFolder() {
    static QString folder;
    return folder;
}

} // namespace

QIcon LoadWizardIcon(WizardIcon icon) {
    const QString file = IconFolder() + QLatin1Char('/') + WizardIconFile(icon);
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
    return {};
}

void SetWizardIconFolder(const QString& folder) {
    IconFolder() = folder;
}

QPushButton* MakeNavigationButton(QWidget* parent, const QString& objectName, const QString& text, WizardIcon icon) {
    auto* button = new ImageButton(text, parent);
    button->setObjectName(objectName);
    SetNavigationIcon(button, icon);
    button->SetAlign(ImageButton::IconAbove);
    button->SetTransparent(true);
    button->setFixedSize(75, 68);
    return button;
}

void SetNavigationIcon(QPushButton* button, WizardIcon icon) {
    if (auto* image = qobject_cast<ImageButton*>(button))
        image->SetIcon(LoadWizardIcon(icon), ImageButton::Derived::Darkened);
    else
        button->setIcon(LoadWizardIcon(icon));
}
