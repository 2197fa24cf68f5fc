#include "stepkit/LinkButton.h"

#include "controls/ImageButton.h"

ImageButton* MakeLinkButton(QWidget* parent, const QString& objectName, const QString& text, const QString& url) {
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(13);
    font.setUnderline(true);
    auto* link = new ImageButton(text, parent);
    link->setObjectName(objectName);
    link->setFont(font);
    link->SetURL(url);
    link->SetColor(ImageButton::NormalText, QColor(0, 0, 0xff));
    link->SetColor(ImageButton::HoverText, QColor(0, 0, 0xff));
    link->SetColor(ImageButton::FocusText, QColor(0, 0, 0xff));
    link->SetTransparent(true);
    link->SetFlatBorder(false);
    link->setCursor(Qt::PointingHandCursor);
    link->setAutoDefault(false);
    return link;
}
