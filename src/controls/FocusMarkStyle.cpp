/*
 * Adds focus marks on top of what the base style draws. Each override lets the base style paint
 * first, then adds its mark only for its one case. For a focused push button the mark is a dotted
 * rectangle; for a focused item view it is a rectangle in the highlight colour. Each override
 * saves and restores the painter, so its pen and brush don't carry into later drawing.
 */
#include "controls/FocusMarkStyle.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPen>
#include <QStyleOption>

FocusMarkStyle::FocusMarkStyle(QStyle* base) : QProxyStyle(base) {}

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // qstyleoption_cast gives null when the option is not a button option, so such calls are left
    // as the base style drew them.
    if (element != CE_PushButton || !button || !(option->state & State_HasFocus))
        return;
    // Inside the edge, clear of the text, in the text's colour.
    painter->save();
    painter->setPen(QPen(option->palette.color(QPalette::ButtonText), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    // A stroked rectangle covers its size plus the pen width, hence -4 on the right and bottom.
    // For a 100 × 30 button, the rect runs from (3,3) to (95,25) and the dots reach x = 96, three
    // pixels in from each side.
    painter->drawRect(option->rect.adjusted(3, 3, -4, -4));
    painter->restore();
}

void FocusMarkStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // qobject_cast also yields null for a null widget, so frames drawn without a widget get no
    // mark.
    if (element != PE_Frame || !(option->state & State_HasFocus) || !qobject_cast<const QAbstractItemView*>(widget))
        return;
    // In place of the view's own frame, the one pixel around its contents.
    painter->save();
    painter->setPen(QPen(option->palette.color(QPalette::Highlight), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
