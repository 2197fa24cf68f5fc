#include "stepkit/WizardIcons.h"

#include "controls/ImageButton.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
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
    if (!IconFolder().isEmpty() && QFileInfo::exists(file)) {
        // Each file has a twice as large NAME@2x.png beside it for dense screens. QIcon(file) looks for it only
        // when the primary screen is dense, so a dense second screen would get the small one scaled up: both are
        // added here whatever the screens are (a pixmap read from an "@2x" file is of device pixel ratio 2).
        QIcon both;
        both.addPixmap(QPixmap(file));
        const QString dense = WizardIconFile(icon, 2);
        if (QFileInfo::exists(IconFolder() + QLatin1Char('/') + dense))
            both.addPixmap(QPixmap(IconFolder() + QLatin1Char('/') + dense));
        return both;
    }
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

QString WizardIconFile(WizardIcon icon, int scale) {
    const QString suffix = scale > 1 ? QStringLiteral("@%1x.png").arg(scale) : QStringLiteral(".png");
    switch (icon) {
    case WizardIcon::Help:
        return QStringLiteral("help") + suffix;
    case WizardIcon::Back:
        return QStringLiteral("back") + suffix;
    case WizardIcon::Next:
        return QStringLiteral("next") + suffix;
    case WizardIcon::Exit:
        return QStringLiteral("exit") + suffix;
    case WizardIcon::Print:
        return QStringLiteral("print") + suffix;
    case WizardIcon::Folder:
        return QStringLiteral("folder") + suffix;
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
