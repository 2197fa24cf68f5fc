#include "controls/ChoiceList.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A window with a list of two styles, the second one picked, and a button after it.
struct Page {
    QWidget window;
    ChoiceList* list = new ChoiceList(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Next"), &window);

    Page() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(list);
        layout->addWidget(button);
        list->setAccessibleName(QStringLiteral("Photo index style"));
        list->addItems({QStringLiteral("Simple"), QStringLiteral("Filmstrip")});
        list->setCurrentRow(1);
    }
    bool Show() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    QAccessibleInterface* List() const { return QAccessible::queryAccessibleInterface(list); }
    QAccessibleInterface* Item(int row) const { return List()->child(row); }
};

// A screen reader finds a named list of items named by their texts, the picked one selected.
TEST(ChoiceList, IsANamedListOfItemsWithThePickedOneSelected) {
    Page page;
    QAccessibleInterface* list = page.List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Photo index style"));
    ASSERT_EQ(list->childCount(), 2);
    const char* names[] = {"Simple", "Filmstrip"};
    for (int row = 0; row < 2; ++row) {
        QAccessibleInterface* item = page.Item(row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name).toStdString(), names[row]);
        EXPECT_EQ(item->state().selected, row == 1) << row;
        EXPECT_TRUE(item->state().selectable);
        EXPECT_EQ(item->parent(), list);
        EXPECT_EQ(list->indexOfChild(item), row);
        EXPECT_EQ(page.Item(row), item) << "the same object each time it is asked for";
    }
}

struct FocusCase {
    const char* name;
    bool onTheList;
};

void PrintTo(const FocusCase& c, std::ostream* out) {
    *out << c.name;
}

class ChoiceListFocus : public ::testing::TestWithParam<FocusCase> {};

// One object has the focus: the button when it has it, else the item the keyboard is on, never the list beside it
// (Qt's own list interface reports its current item as focused wherever the focus is).
TEST_P(ChoiceListFocus, OnlyTheObjectWithTheKeyboardReportsIt) {
    Page page;
    ASSERT_TRUE(page.Show());
    QWidget* target = GetParam().onTheList ? static_cast<QWidget*>(page.list) : page.button;
    target->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(target->hasFocus());

    EXPECT_FALSE(page.List()->state().focused);
    EXPECT_FALSE(page.Item(0)->state().focused);
    EXPECT_EQ(page.Item(1)->state().focused, GetParam().onTheList);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(page.button)->state().focused, !GetParam().onTheList);
    if (GetParam().onTheList) {
        EXPECT_EQ(page.List()->focusChild(), page.Item(1));
        QTest::keyClick(page.list, Qt::Key_Up); // the keyboard moves on to the first item, which it picks
        EXPECT_TRUE(page.Item(0)->state().focused);
        EXPECT_TRUE(page.Item(0)->state().selected);
        EXPECT_FALSE(page.Item(1)->state().focused);
    }
}

INSTANTIATE_TEST_SUITE_P(Where, ChoiceListFocus,
                         ::testing::Values(FocusCase{"OnTheButton", false}, FocusCase{"OnTheList", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChoiceList, PressPicksAnItemWhileTheListIsEnabled) {
    Page page;
    QAccessibleActionInterface* first = page.Item(0)->actionInterface();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    first->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(page.list->currentRow(), 0);
    EXPECT_TRUE(page.Item(0)->state().selected);
    EXPECT_FALSE(page.Item(1)->state().selected);

    page.list->setEnabled(false);
    EXPECT_TRUE(page.Item(1)->state().disabled);
    EXPECT_TRUE(page.Item(1)->actionInterface()->actionNames().isEmpty());
    page.Item(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(page.list->currentRow(), 0);
}

// The list is filled again each time its step shows: the items found are those of the list as it is now.
TEST(ChoiceList, ItemsFollowTheListWhenItIsFilledAgain) {
    Page page;
    QAccessibleInterface* old = page.Item(0);
    page.list->clear();
    EXPECT_FALSE(old->isValid());
    page.list->addItems({QStringLiteral("Dark"), QStringLiteral("Light"), QStringLiteral("Plain")});
    ASSERT_EQ(page.List()->childCount(), 3);
    std::vector<std::string> names;
    for (int row = 0; row < 3; ++row)
        names.push_back(page.Item(row)->text(QAccessible::Name).toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"Dark", "Light", "Plain"}));
    EXPECT_EQ(page.Item(3), nullptr);
}

} // namespace
