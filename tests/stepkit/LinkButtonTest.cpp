/*
 * Checks how LinkButton presents itself to accessibility tools. It must be a focusable link named
 * by its text without the ampersand and described by its address. Its Press action opens the
 * address through ImageButton's opener. A recording opener stands in during the test, and the
 * previous one is put back at the end.
 */
#include "stepkit/LinkButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A screen reader finds a link, not a push button: named by its words, with its address, and Press opens it.
TEST(LinkButton, IsALinkNamedByItsTextWithItsAddressThatPressOpens) {
    std::vector<QString> opened;
    // SetOpener returns the opener it replaced, which is put back at the end so later tests keep
    // the real one.
    const ImageButton::Opener previous = ImageButton::SetOpener([&opened](const QString& target, bool) {
        opened.push_back(target);
        return true;
    });
    LinkButton link(QStringLiteral("More styles on our &website"), QStringLiteral("https://example.org/styles"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&link);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Link);
    // The & mnemonic marker is dropped from the accessible name.
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("More styles on our website"));
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("https://example.org/styles"));
    EXPECT_TRUE(iface->state().linked);
    EXPECT_TRUE(iface->state().focusable);

    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("https://example.org/styles")});

    // Once disabled, the link no longer lists Press and ignores it, so nothing more is opened.
    link.setEnabled(false);
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened.size(), 1u);
    ImageButton::SetOpener(previous);
}

} // namespace
