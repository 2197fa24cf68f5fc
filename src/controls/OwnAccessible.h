#pragma once

#include <QAccessible>
#include <QObject>

// For a widget class that tells assistive technology more than Qt's interface for its base class does (a link, a
// picture, a list that reports the focus only while it has it): call at the end of the class's constructor, with
// the factory that makes the class's own interface (QAccessible::InterfaceFactory, which Qt asks with each class
// name of the object, the most derived first) and that interface's type.
//
// The factory is installed the first time. While assistive technology is active, some of Qt's constructors already
// announce a change (a button its text, a list its model), and Qt then makes and keeps the interface of the class
// being built at that moment, a base class; such an interface is dropped here, so that the object is known by its
// own from the start.
template <typename Own> void UseOwnAccessible(QObject* object, QAccessible::InterfaceFactory factory) {
    QAccessible::installFactory(factory); // a factory installed before is not added twice
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    if (made && !dynamic_cast<Own*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
