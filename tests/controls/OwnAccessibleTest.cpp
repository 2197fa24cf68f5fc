#include "controls/OwnAccessible.h"

#include <QAccessibleWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// An interface of a class's own: here a button that says it is a link.
class OwnInterface : public QAccessibleWidget {
public:
    explicit OwnInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Link) {}
};

QAccessibleInterface* MakeOwnInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("QPushButton") && object->property("own").toBool())
        return new OwnInterface(static_cast<QWidget*>(object));
    return nullptr;
}

// An interface Qt made while the object was being built (as it does when assistive technology is active and a
// constructor announces a change) gives way to the class's own; the class's own stays once it is there.
TEST(UseOwnAccessible, ReplacesAnInterfaceMadeBeforeTheObjectWasComplete) {
    QPushButton button(QStringLiteral("Visit"));
    ASSERT_EQ(QAccessible::queryAccessibleInterface(&button)->role(), QAccessible::Button);
    button.setProperty("own", true);

    UseOwnAccessible<OwnInterface>(&button, MakeOwnInterface);
    QAccessibleInterface* own = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->role(), QAccessible::Link);

    UseOwnAccessible<OwnInterface>(&button, MakeOwnInterface);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&button), own);
    QAccessible::removeFactory(MakeOwnInterface);
}

} // namespace
