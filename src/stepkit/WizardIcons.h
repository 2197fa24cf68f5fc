#pragma once

#include <QIcon>
#include <QString>

class QPushButton;
class QWidget;

// The icons of the wizard's buttons.
enum class WizardIcon { Help, Back, Next, Exit, Print, Folder };

// The file name of an icon inside the resource folder's "icons" folder: NAME.png, 32 × 32 pixels, or for `scale` 2
// NAME@2x.png, the same picture in 64 × 64 pixels for screens at twice the density.
QString WizardIconFile(WizardIcon icon, int scale = 1);
// The icon: our own files from the icon folder (both densities), or the style's symbol when they are missing.
QIcon LoadWizardIcon(WizardIcon icon);
// Sets the folder the icons are read from (the resource folder's "icons" folder).
void SetWizardIconFolder(const QString& folder);
// A navigation button: an image button with the icon above the text, flat and transparent, with the given object
// name and text (with its mnemonic). It darkens its icon while the mouse is over it.
QPushButton* MakeNavigationButton(QWidget* parent, const QString& objectName, const QString& text, WizardIcon icon);
// Changes a navigation button's icon.
void SetNavigationIcon(QPushButton* button, WizardIcon icon);
