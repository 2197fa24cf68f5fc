#include "controls/CTransparentStatic.h"

#include <QPalette>

CTransparentStatic::CTransparentStatic(QWidget* parent) : QLabel(parent) {
    Init();
}

CTransparentStatic::CTransparentStatic(const QString& text, QWidget* parent) : QLabel(text, parent) {
    Init();
}

void CTransparentStatic::Init() {
    // A child widget that fills nothing is painted over its parent's pixels: on every repaint of the label, Qt
    // first repaints the parent under it, which wipes the old text.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    ApplyTextColor();
}

void CTransparentStatic::SetTextColor(const QColor& color) {
    textColor_ = color;
    ApplyTextColor();
}

void CTransparentStatic::ApplyTextColor() {
    QPalette pal = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::WindowText, textColor_);
    setPalette(pal);
}
