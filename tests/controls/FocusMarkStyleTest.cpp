#include "controls/FocusMarkStyle.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// How many pixels of the ring `inset` pixels inside the image's edge are of `colour`.
int RingPixels(const QImage& image, int inset, const QColor& colour) {
    int n = 0;
    const int left = inset, top = inset, right = image.width() - 1 - inset, bottom = image.height() - 1 - inset;
    for (int x = left; x <= right; ++x)
        n += (image.pixel(x, top) == colour.rgb()) + (image.pixel(x, bottom) == colour.rgb());
    for (int y = top + 1; y < bottom; ++y)
        n += (image.pixel(left, y) == colour.rgb()) + (image.pixel(right, y) == colour.rgb());
    return n;
}

struct FocusCase {
    const char* name;
    // Makes the widget under test in `window`, beside `other` (which can take the focus instead).
    std::function<QWidget*(QWidget& window)> make;
    int inset;
    QPalette::ColorRole mark;
};

class FocusMarkStyleTest : public ::testing::TestWithParam<FocusCase> {};

// Over Fusion, the widget with the focus carries a mark that the same widget without the focus has not; moving the
// focus away takes the mark away again.
TEST_P(FocusMarkStyleTest, MarksTheWidgetWithTheFocus) {
    const FocusCase& c = GetParam();
    FocusMarkStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.resize(300, 200);
    auto* other = new QPushButton(QStringLiteral("Other"), &window);
    other->setObjectName(QStringLiteral("otherButton"));
    other->setGeometry(200, 150, 90, 30);
    QWidget* widget = c.make(window);
    for (QWidget* w : {static_cast<QWidget*>(&window), static_cast<QWidget*>(other), widget})
        w->setStyle(&style);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QColor mark = widget->palette().color(c.mark);

    const auto marks = [&] { return RingPixels(widget->grab().toImage(), c.inset, mark); };
    other->setFocus(Qt::TabFocusReason);
    ASSERT_FALSE(widget->hasFocus());
    const int without = marks();
    widget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(widget->hasFocus());
    const int with = marks();
    EXPECT_GT(with, without + (widget->width() + widget->height()) / 2) << without << " " << with;
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(marks(), without);
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, FocusMarkStyleTest,
    ::testing::Values(
        // A push button beside the default button: a dotted rectangle inside its edge, in its text colour.
        FocusCase{"PushButton",
                  [](QWidget& window) {
                      auto* button = new QPushButton(QStringLiteral("&Details"), &window);
                      button->setObjectName(QStringLiteral("detailsButton"));
                      button->setGeometry(10, 10, 120, 30);
                      window.findChild<QPushButton*>(QStringLiteral("otherButton"))->setDefault(true);
                      return button;
                  },
                  3, QPalette::ButtonText},
        // A list whose current item is selected: its frame in the highlight colour.
        FocusCase{"List",
                  [](QWidget& window) {
                      auto* list = new QListWidget(&window);
                      list->setObjectName(QStringLiteral("list"));
                      list->addItems({QStringLiteral("Filmstrip"), QStringLiteral("Simple")});
                      list->setCurrentRow(1);
                      list->setGeometry(10, 10, 150, 100);
                      return list;
                  },
                  0, QPalette::Highlight}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
