#pragma once

#include <QString>

class ImageButton;
class QWidget;

// A link on a step: blue underlined Verdana 13 px text without a frame, with the pointing hand, that opens `url`
// through the desktop launcher when clicked.
ImageButton* MakeLinkButton(QWidget* parent, const QString& objectName, const QString& text, const QString& url);
