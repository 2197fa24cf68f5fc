#pragma once

#include <QProxyStyle>

class QPainter;
class QStyleOption;
class QWidget;

// A style over another one (the application's usual style when none is given) that makes the keyboard focus plain
// to see where that style leaves it faint. Fusion marks a focused push button only by tinting its edge, just as it
// marks the default button, so with the focus on one button and another being the default the two look alike;
// and it draws the focus mark of a list's current item in the colour of the selection it sits on. With this style
// a push button with the focus carries a dotted rectangle inside its edge, and an item view with the focus (a list,
// a tree, a table) a frame in the highlight colour. Everything else is the other style's.
class FocusMarkStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit FocusMarkStyle(QStyle* base = nullptr);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};
