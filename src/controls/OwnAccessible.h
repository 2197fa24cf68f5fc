#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>

// For a widget class that tells assistive technology more than Qt's interface for its base class does (a link, a
// picture, a list): call from the class's constructor with the class and its own accessible interface (made from
// a Widget*). Qt makes an object's interface when it first needs one, asking the installed factories with each
// class name of the object, the most derived first; the factory installed here answers for `Widget` alone, and is
// installed once.
template <typename Widget, typename Interface> void UseOwnAccessible() {
    QAccessible::installFactory([](const QString& className, QObject* object) -> QAccessibleInterface* {
        auto* widget = qobject_cast<Widget*>(object);
        if (widget && className == QLatin1String(Widget::staticMetaObject.className()))
            return new Interface(widget);
        return nullptr;
    });
}
