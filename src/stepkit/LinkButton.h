#pragma once

#include "controls/ImageButton.h"

#include <QString>

class QWidget;

// A link on a step: blue underlined Verdana 13 px text without a frame, with the pointing hand, that opens `url`
// through the desktop launcher when clicked.
//
// To assistive technology it is a link (role Link), not a push button: its text (without mnemonic marks) is its
// name, the address its description, and its Press action opens it.
class LinkButton : public ImageButton {
    Q_OBJECT
public:
    LinkButton(const QString& text, const QString& url, QWidget* parent = nullptr);
};
