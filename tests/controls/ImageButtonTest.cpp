/*
 * Tests ImageButton by driving its public setters and feeding it synthetic mouse, enter, leave and
 * focus events, then checking either its reported state or pixels grabbed from its drawing. Scene
 * gives each test a parent filled with one known colour, holding a single button at (10, 10).
 * Scene::Grab captures the parent over the button's rectangle, so a transparent button shows the
 * parent colour there. OpenerSpy replaces the button's static opener for as long as it lives, so
 * opening an address records the call instead of passing it to the desktop. The pixel helpers
 * Find, CountDark, Ring and Differences turn grabs into rectangles and counts that the
 * expectations compare.
 */
#include "controls/ImageButton.h"

#include "support/Screenshot.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Pure red is the colour Find searches for to locate a solid icon in a grab.
const QColor kRed(255, 0, 0);
// The parent's Window colour. A transparent button's grabbed background must equal it exactly.
const QColor kParentColour(40, 90, 200);

// Builds a square pixmap of one colour. The default side of 16 is the icon size the placement
// numbers assume; 32 and 64 are used for the density test.
QPixmap Solid(const QColor& colour, int side = 16) {
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return pixmap;
}

// A parent filled with one colour, holding one button of a fixed size.
struct Scene {
    // The parent is 20 pixels larger each way, so the button at (10, 10) has a 10-pixel band of
    // parent around it. The default 100 × 60 is the size that every worked icon position below
    // assumes.
    explicit Scene(const QString& text = QStringLiteral("Next"), QSize size = QSize(100, 60)) {
        parent.setObjectName(QStringLiteral("scene"));
        // Makes the parent actually paint its Window colour, which transparent-button pixels are
        // compared against.
        parent.setAutoFillBackground(true);
        SetParentColour(kParentColour);
        parent.resize(size + QSize(20, 20));
        // The parent owns the button through Qt's parent–child tree and deletes it, so Scene never
        // frees the pointer.
        button = new ImageButton(text, &parent);
        button->setObjectName(QStringLiteral("imageButton"));
        button->setGeometry(QRect(QPoint(10, 10), size));
    }
    // Replaces only the Window role. Tests also call it mid-test to change the background under an
    // already transparent button.
    void SetParentColour(const QColor& colour) {
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, colour);
        parent.setPalette(pal);
    }
    // The button as it appears on its parent.
    QImage Grab() { return parent.grab(button->geometry()).toImage(); }

    // Although it is declared after the constructor, this member is built before the constructor
    // body runs, so the body can use it.
    QWidget parent;
    ImageButton* button = nullptr;
};

// The smallest rectangle holding every pixel of `colour`; empty when there is none.
QRect Find(const QImage& image, const QColor& colour) {
    // The search starts from a null QRect. Uniting a null rectangle with a pixel gives that pixel,
    // so the first match seeds the result. Only RGB is compared, so alpha is ignored.
    QRect found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                found |= QRect(x, y, 1, 1);
    return found;
}

// Counts pixels whose qGray is below 100, so they read as black text. The bounds are inclusive
// (top through bottom), and the area must lie inside the image.
int CountDark(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++count;
    return count;
}

// sendEvent delivers the event synchronously, so the button's state can be checked on the very
// next line.
void Send(QWidget* widget, QEvent& event) {
    QApplication::sendEvent(widget, &event);
}

// A move event has no triggering button, so `button` is NoButton, while `buttons` carries whatever
// is held. Tests pass LeftButton to check that drags do not change hover.
void Move(QWidget* widget, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::NoButton, buttons,
                      Qt::NoModifier);
    Send(widget, event);
}

// The local point doubles as the window point; only the global point is mapped.
void Enter(QWidget* widget, QPoint pos) {
    QEnterEvent event{QPointF(pos), QPointF(pos), QPointF(widget->mapToGlobal(pos))};
    Send(widget, event);
}

// Records what the button hands to the desktop, and puts the real hand-over back afterwards.
struct OpenerSpy {
    // SetOpener returns the opener it replaces, which is kept for the destructor. The recording
    // opener returns true, so every hand-over looks successful.
    OpenerSpy() {
        previous = ImageButton::SetOpener([this](const QString& target, bool maximized) {
            opened.push_back({target, maximized});
            return true;
        });
    }
    // Restores the previous opener. Because spies are scoped objects, nested spies unwind in
    // reverse order and leave the first opener in place.
    ~OpenerSpy() { ImageButton::SetOpener(previous); }
    std::vector<std::pair<QString, bool>> opened;
    ImageButton::Opener previous;
};

// ---- url ----

struct UrlCase {
    // Length of the generated address.
    int length;
    // Length the button is expected to keep, which is the shorter of the length and 259.
    int kept;
};

class ImageButtonUrl : public ::testing::TestWithParam<UrlCase> {};

// Letters cycling from a to z are appended until the length is reached. truncate then covers
// lengths shorter than the 20-character prefix, so case 0 becomes empty. The kept value must also
// be a prefix of the input.
TEST_P(ImageButtonUrl, KeepsAtMost259Characters) {
    ImageButton button;
    QString url = QStringLiteral("https://example.org/");
    while (url.size() < GetParam().length)
        url += QChar(char16_t(u'a' + url.size() % 26));
    url.truncate(GetParam().length);
    button.SetURL(url);
    EXPECT_EQ(button.Url().size(), GetParam().kept);
    EXPECT_EQ(button.Url(), url.left(GetParam().kept));
}

// The cases straddle the limit: 258 and 259 are kept whole, while 260 and 1000 are both cut to
// 259.
INSTANTIATE_TEST_SUITE_P(Lengths, ImageButtonUrl,
                         ::testing::Values(UrlCase{0, 0}, UrlCase{20, 20}, UrlCase{258, 258}, UrlCase{259, 259},
                                           UrlCase{260, 259}, UrlCase{1000, 259}));

// The spy stops real opening. OpenURL passes whatever SetMaximized last set, false by default.
TEST(ImageButtonOpen, OpenUrlHandsTheAddressOverWithTheMaximizedSetting) {
    OpenerSpy spy;
    ImageButton button;
    button.OpenURL(); // no url: nothing to open
    EXPECT_TRUE(spy.opened.empty());

    button.SetURL(QStringLiteral("https://example.org/photos"));
    button.OpenURL();
    button.SetMaximized(true);
    button.OpenURL();
    ASSERT_EQ(spy.opened.size(), 2u);
    EXPECT_EQ(spy.opened[0], std::make_pair(QStringLiteral("https://example.org/photos"), false));
    EXPECT_EQ(spy.opened[1], std::make_pair(QStringLiteral("https://example.org/photos"), true));

    // A null address returns the button to doing nothing, so the count stays at 2.
    button.SetURL(QString());
    button.OpenURL();
    EXPECT_EQ(spy.opened.size(), 2u);
}

// A click opens the address maximized even though SetMaximized was never called, unlike OpenURL's
// default of false.
TEST(ImageButtonOpen, ClickOpensTheUrlMaximized) {
    OpenerSpy spy;
    Scene scene;
    scene.button->SetURL(QStringLiteral("/tmp/help.html"));
    QTest::mouseClick(scene.button, Qt::LeftButton);
    ASSERT_EQ(spy.opened.size(), 1u);
    EXPECT_EQ(spy.opened[0], std::make_pair(QStringLiteral("/tmp/help.html"), true));
}

// Without an address, menu, check mode or radio mode, a click only emits clicked, once, and leaves
// the button neither checked nor held down.
TEST(ImageButtonOpen, ClickWithoutUrlMenuOrModeOnlyNotifies) {
    OpenerSpy spy;
    Scene scene;
    QSignalSpy clicked(scene.button, &QAbstractButton::clicked);
    QTest::mouseClick(scene.button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(spy.opened.empty());
    EXPECT_FALSE(scene.button->isChecked());
    EXPECT_FALSE(scene.button->isDown());
}

// ---- check, radio and menu ----

TEST(ImageButtonModes, CheckModeTogglesOnEveryClick) {
    // The spy would record any address wrongly opened while check mode is on.
    OpenerSpy spy;
    Scene scene;
    scene.button->SetURL(QStringLiteral("https://example.org")); // check mode comes first
    scene.button->SetCheckMode(true);
    // Three clicks should give true, false, true: each click flips the check, and the address is
    // never opened.
    std::vector<bool> states;
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(scene.button, Qt::LeftButton);
        states.push_back(scene.button->isChecked());
    }
    EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(spy.opened.empty());
}

TEST(ImageButtonModes, RadioModeChecksItselfAndClearsTheOthersOfItsParent) {
    // Two separate parents show that radio exclusivity reaches only siblings of the same parent,
    // so "elsewhere" stays checked throughout.
    QWidget group;
    QWidget otherGroup;
    auto make = [](QWidget* parent, const char* name) {
        auto* button = new ImageButton(QString::fromLatin1(name), parent);
        button->setObjectName(QString::fromLatin1(name));
        button->resize(80, 40);
        return button;
    };
    ImageButton* a = make(&group, "a");
    ImageButton* b = make(&group, "b");
    ImageButton* c = make(&group, "c");
    // A check-mode sibling: the expected states show that radio clearing leaves it checked.
    ImageButton* check = make(&group, "check");
    ImageButton* elsewhere = make(&otherGroup, "elsewhere");
    for (ImageButton* radio : {a, b, c, elsewhere})
        radio->SetRadioMode(true);
    check->SetCheckMode(true);
    // Both are checked before any click, so any clearing done by the radio buttons would show in
    // the states.
    check->setChecked(true);
    elsewhere->setChecked(true);

    auto states = [&] {
        return std::vector<bool>{a->isChecked(), b->isChecked(), c->isChecked(), check->isChecked(),
                                 elsewhere->isChecked()};
    };
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, true, true}));
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false, true, true}));
    QTest::mouseClick(b, Qt::LeftButton); // a second click leaves it checked
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false, true, true}));
    c->setChecked(true); // checking from code clears the others as well
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true, true}));

    // Leaving radio mode unchecks the button, and later clicks no longer check it.
    c->SetRadioMode(false); // a push button again
    EXPECT_FALSE(c->isChecked());
    QTest::mouseClick(c, Qt::LeftButton);
    EXPECT_FALSE(c->isChecked());
}

TEST(ImageButtonModes, MenuPopsUpUnderTheButtonWhichStaysPressedMeanwhile) {
    OpenerSpy spy;
    Scene scene;
    // Placing the menu needs real screen coordinates, so the parent is moved, shown and exposed
    // first.
    scene.parent.move(100, 100);
    scene.parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.parent));
    // The menu starts without a parent. After SetMenu it is expected to be the button's child, so
    // the button's deletion takes it along.
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("buttonMenu"));
    QAction* action = menu->addAction(QStringLiteral("Print the cover"));
    scene.button->SetMenu(menu);
    scene.button->SetURL(QStringLiteral("https://example.org")); // the menu comes first
    EXPECT_EQ(menu->parent(), scene.button);

    QSignalSpy triggered(action, &QAction::triggered);
    // click() runs synchronously. The menu should then be open at the button's bottom-left in
    // global coordinates, with the button held down and no address opened.
    scene.button->click();
    ASSERT_TRUE(menu->isVisible());
    const QPoint underButton = scene.button->mapToGlobal(QPoint(0, scene.button->height()));
    EXPECT_EQ(menu->geometry().topLeft(), underButton);
    EXPECT_TRUE(scene.button->isDown());
    EXPECT_TRUE(spy.opened.empty());

    // Triggering the action and hiding the menu should release the button.
    action->trigger();
    menu->hide();
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_FALSE(scene.button->isDown());
}

// ---- settings that are refused ----

TEST(ImageButtonSettings, AlignAndPressedStyleRefuseUnknownValues) {
    // Alignments 0 to 3 are accepted. The last one set is 3, so each refused value must leave
    // Align at 3.
    ImageButton button;
    for (int align = 0; align <= 3; ++align) {
        EXPECT_TRUE(button.SetAlign(align));
        EXPECT_EQ(button.Align(), align);
    }
    for (int bad : {-1, 4, 100}) {
        EXPECT_FALSE(button.SetAlign(bad));
        EXPECT_EQ(button.Align(), 3);
    }
    // Style 0 moves a pressed picture by (1, 1) and style 1 by (0, 2). Styles 2 and -1 are
    // refused, and the offset is then expected to stay whatever it was before.
    const std::vector<std::pair<int, std::optional<QPoint>>> styles = {
        {0, QPoint(1, 1)}, {1, QPoint(0, 2)}, {2, std::nullopt}, {-1, std::nullopt}};
    for (const auto& [style, offset] : styles) {
        const QPoint before = button.PressOffset();
        EXPECT_EQ(button.SetPressedStyle(style), offset.has_value()) << style;
        EXPECT_EQ(button.PressOffset(), offset.value_or(before)) << style;
    }
}

TEST(ImageButtonSettings, ColoursFollowThePaletteUntilSet) {
    ImageButton button;
    // Indices 6 and -1 are refused, and nothing is stored for them.
    EXPECT_FALSE(button.SetColor(6, Qt::red));
    EXPECT_FALSE(button.SetColor(-1, Qt::red));
    // An explicitly set colour survives a palette change. Unset background colours follow the
    // palette's Button role, and unset text colours follow ButtonText.
    ASSERT_TRUE(button.SetColor(ImageButton::HoverBackground, QColor(1, 2, 3)));

    QPalette pal = button.palette();
    pal.setColor(QPalette::Button, QColor(10, 20, 30));
    pal.setColor(QPalette::ButtonText, QColor(200, 100, 0));
    button.setPalette(pal);
    EXPECT_EQ(button.Color(ImageButton::HoverBackground), QColor(1, 2, 3));
    for (int index : {ImageButton::NormalBackground, ImageButton::FocusBackground})
        EXPECT_EQ(button.Color(index), QColor(10, 20, 30)) << index;
    for (int index : {ImageButton::HoverText, ImageButton::NormalText, ImageButton::FocusText})
        EXPECT_EQ(button.Color(index), QColor(200, 100, 0)) << index;

    // ResetColors drops the override, so HoverBackground follows the palette's Button colour
    // again.
    button.ResetColors();
    EXPECT_EQ(button.Color(ImageButton::HoverBackground), QColor(10, 20, 30));
}

// Loading a missing file returns false and leaves a null picture of size 0 × 0.
TEST(ImageButtonSettings, UnreadableFilesLeaveNoPicture) {
    ImageButton button;
    EXPECT_FALSE(button.SetIcon(QStringLiteral("/nonexistent/icon.png")));
    EXPECT_FALSE(button.SetBitmaps(QStringLiteral("/nonexistent/bitmap.bmp"), Qt::magenta));
    EXPECT_TRUE(button.Image().isNull());
    EXPECT_EQ(button.ImageSize(), QSize(0, 0));
}

// ---- hover ----

TEST(ImageButtonHover, FollowsTheMouse) {
    // Hover starts only on a move with no mouse button held, and a later drag does not end it.
    Scene scene;
    ImageButton* b = scene.button;
    Move(b, QPoint(5, 5), Qt::LeftButton); // moving in with the button held does not start it
    EXPECT_FALSE(b->IsHovered());
    Move(b, QPoint(6, 5));
    EXPECT_TRUE(b->IsHovered());
    Move(b, QPoint(8, 5), Qt::LeftButton); // ... nor does it end it
    EXPECT_TRUE(b->IsHovered());
    Move(b, QPoint(-3, 5)); // outside (the mouse grabbed while pressed)
    EXPECT_FALSE(b->IsHovered());
    // An enter event alone starts hover again.
    Enter(b, QPoint(2, 2));
    EXPECT_TRUE(b->IsHovered());
}

struct EndCase {
    const char* name;
    // Does whatever is expected to end hover.
    std::function<void(ImageButton*)> end;
};

class ImageButtonHoverEnds : public ::testing::TestWithParam<EndCase> {};

// The button is hovered and grabbed first. After the ending action it must report not hovered and,
// unless that action disabled it, draw differently from the hovered grab.
TEST_P(ImageButtonHoverEnds, Clears) {
    Scene scene;
    Move(scene.button, QPoint(5, 5));
    ASSERT_TRUE(scene.button->IsHovered());
    const QImage hovered = scene.Grab();
    GetParam().end(scene.button);
    EXPECT_FALSE(scene.button->IsHovered());
    if (scene.button->isEnabled()) {
        EXPECT_NE(scene.Grab(), hovered); // and it is drawn as such
    }
}

INSTANTIATE_TEST_SUITE_P(Events, ImageButtonHoverEnds,
                         ::testing::Values(EndCase{"Leave",
                                                   [](ImageButton* b) {
                                                       QEvent leave(QEvent::Leave);
                                                       Send(b, leave);
                                                   }},
                                           EndCase{"FocusOut",
                                                   [](ImageButton* b) {
                                                       QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                                                       Send(b, out);
                                                   }},
                                           EndCase{"Deactivation",
                                                   [](ImageButton* b) {
                                                       // The event is sent directly, with no real change of
                                                       // the active window. The button is expected to clear
                                                       // hover on the event alone.
                                                       QEvent change(QEvent::ActivationChange);
                                                       Send(b, change);
                                                   }},
                                           EndCase{"Disabling", [](ImageButton* b) { b->setEnabled(false); }},
                                           EndCase{"Hiding",
                                                   [](ImageButton* b) {
                                                       // The window is shown first so that hide() changes
                                                       // the visibility of a shown widget.
                                                       b->window()->show();
                                                       b->hide();
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageButtonHover, OnlyFlatEnabledButtonsLightUp) {
    // Only flat, enabled buttons become hovered. The non-flat case and the flat-but-disabled case
    // are each checked with the same move.
    Scene scene;
    scene.button->setFlat(false);
    Move(scene.button, QPoint(5, 5));
    EXPECT_FALSE(scene.button->IsHovered());
    scene.button->setFlat(true);
    scene.button->setEnabled(false);
    Move(scene.button, QPoint(5, 5));
    EXPECT_FALSE(scene.button->IsHovered());
}

TEST(ImageButtonHover, WithoutTrackAlwaysNeedsAnActiveWindow) {
    // This precondition must hold, or the first expectation below could not show that an inactive
    // window blocks hover. It depends on earlier tests leaving no window active.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    Scene scene;
    scene.button->SetTrackAlways(false);
    Move(scene.button, QPoint(5, 5));
    EXPECT_FALSE(scene.button->IsHovered());
    scene.button->SetTrackAlways(true);
    Move(scene.button, QPoint(5, 5));
    EXPECT_TRUE(scene.button->IsHovered());
}

// ---- drawing ----

struct EdgeCase {
    const char* name;
    bool flat;
    bool flatBorder;
    bool hover;
    bool down;
    bool isDefault;
    QPalette::ColorRole top;    // colour of the top row, or NoRole for the background
    QPalette::ColorRole bottom; // colour of the bottom row
    // For the default button, the outermost row is black, and the edge colours are read one row
    // further in.
    bool blackFrame = false;
};

class ImageButtonEdge : public ::testing::TestWithParam<EdgeCase> {};

// Column 50 is sampled on the top and bottom rows. NoRole means that row shows the state
// background, which is the hover colour when hovered or pressed and the normal colour otherwise.
TEST_P(ImageButtonEdge, DrawnByState) {
    const EdgeCase& c = GetParam();
    Scene scene(QStringLiteral("Back"));
    ImageButton* b = scene.button;
    const QPalette pal = b->palette();
    b->setFlat(c.flat);
    b->SetFlatBorder(c.flatBorder);
    b->setDefault(c.isDefault);
    if (c.hover)
        Move(b, QPoint(5, 5));
    // Pressing is applied after the hover move, so a case could combine the two.
    b->setDown(c.down);
    const QImage image = scene.Grab();
    const QColor background =
        (c.hover || c.down) ? b->Color(ImageButton::HoverBackground) : b->Color(ImageButton::NormalBackground);
    auto expected = [&](QPalette::ColorRole role) { return role == QPalette::NoRole ? background : pal.color(role); };
    const int inset = c.blackFrame ? 1 : 0;
    if (c.blackFrame) {
        EXPECT_EQ(image.pixelColor(50, 0), QColor(Qt::black));
    }
    EXPECT_EQ(image.pixel(50, inset), expected(c.top).rgb());
    EXPECT_EQ(image.pixel(50, image.height() - 1 - inset), expected(c.bottom).rgb());
}

// Expected edges by state: a flat button at rest has none; when hovered it shows Light above and
// Dark below; when pressed these are swapped; with no flat border it has none at all. A raised
// button shows Light and Shadow, or Dark and Dark when pressed. The default button adds the black
// frame.
INSTANTIATE_TEST_SUITE_P(
    States, ImageButtonEdge,
    ::testing::Values(
        EdgeCase{"FlatAtRest", true, true, false, false, false, QPalette::NoRole, QPalette::NoRole},
        EdgeCase{"FlatHovered", true, true, true, false, false, QPalette::Light, QPalette::Dark},
        EdgeCase{"FlatPressed", true, true, false, true, false, QPalette::Dark, QPalette::Light},
        EdgeCase{"FlatHoveredNoBorder", true, false, true, false, false, QPalette::NoRole, QPalette::NoRole},
        EdgeCase{"RaisedAtRest", false, true, false, false, false, QPalette::Light, QPalette::Shadow},
        EdgeCase{"RaisedPressed", false, true, false, true, false, QPalette::Dark, QPalette::Dark},
        EdgeCase{"RaisedDefault", false, true, false, false, true, QPalette::Light, QPalette::Shadow, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The empty text keeps letters away from the sample point (30, 30).
TEST(ImageButtonDrawing, BackgroundIsTheStateColourOrTheParentWhenTransparent) {
    Scene scene{QString()};
    ImageButton* b = scene.button;
    b->SetColor(ImageButton::NormalBackground, QColor(250, 240, 200));
    b->SetColor(ImageButton::HoverBackground, QColor(255, 255, 255));
    const QPoint inside(30, 30);
    EXPECT_EQ(scene.Grab().pixelColor(inside), QColor(250, 240, 200));
    Move(b, QPoint(5, 5));
    EXPECT_EQ(scene.Grab().pixelColor(inside), QColor(255, 255, 255));

    // Transparency replaces the state colour with the parent's, even while the button is still
    // hovered.
    b->SetTransparent(true);
    EXPECT_EQ(scene.Grab().pixelColor(inside), kParentColour);
    // The dialog's background changes: the button shows the new one.
    scene.SetParentColour(QColor(0, 128, 0));
    // The test calls RefreshBackground after the parent changes colour and only then expects the
    // new colour to show.
    b->RefreshBackground();
    EXPECT_EQ(scene.Grab().pixelColor(inside), QColor(0, 128, 0));
}

struct PlaceCase {
    int align;
    QPoint iconTopLeft; // in a 100 × 60 button with margins 3, a 16 × 16 icon
};

class ImageButtonAlign : public ::testing::TestWithParam<PlaceCase> {};

// The icon is found at the case's position, moved by (1, 1) when pressed with the default style
// and by (0, 2) with pressed style 1.
TEST_P(ImageButtonAlign, PlacesTheIconAndMovesItWhilePressed) {
    Scene scene(QStringLiteral("Next"));
    ImageButton* b = scene.button;
    ASSERT_TRUE(b->SetIcon(QIcon(Solid(kRed))));
    ASSERT_TRUE(b->SetAlign(GetParam().align));
    EXPECT_EQ(Find(scene.Grab(), kRed), QRect(GetParam().iconTopLeft, QSize(16, 16)));
    b->setDown(true);
    EXPECT_EQ(Find(scene.Grab(), kRed), QRect(GetParam().iconTopLeft + QPoint(1, 1), QSize(16, 16)));
    b->SetPressedStyle(1);
    EXPECT_EQ(Find(scene.Grab(), kRed), QRect(GetParam().iconTopLeft + QPoint(0, 2), QSize(16, 16)));
}

// In 100 × 60 with margins of 3: align 0 gives left and vertically centred, (3, (60−16)/2 = 22);
// align 1 gives top and centred, ((100−16)/2 = 42, 3); align 2 gives right, (100−3−16 = 81, 22);
// align 3 gives the top-left corner (3, 3).
INSTANTIATE_TEST_SUITE_P(Aligns, ImageButtonAlign,
                         ::testing::Values(PlaceCase{0, QPoint(3, 22)}, PlaceCase{1, QPoint(42, 3)},
                                           PlaceCase{2, QPoint(81, 22)}, PlaceCase{3, QPoint(3, 3)}));

// With the icon above, its row ends at 3 + 16 + 3 = 22, so text may only start below y 22. With
// the icon on the left, the same sum bounds the text to x 22 and beyond.
TEST(ImageButtonDrawing, TextGoesWhereTheIconLeavesRoom) {
    Scene scene(QStringLiteral("Next"), QSize(100, 60));
    ImageButton* b = scene.button;
    b->SetColor(ImageButton::NormalText, Qt::black);
    b->SetIcon(QIcon(Solid(QColor(255, 220, 0)))); // light, so that only the text counts as dark
    b->SetAlign(ImageButton::IconAbove);
    QImage image = scene.Grab();
    EXPECT_EQ(CountDark(image, QRect(0, 0, 100, 22)), 0);
    EXPECT_GT(CountDark(image, QRect(0, 22, 100, 38)), 0);

    b->SetAlign(ImageButton::IconLeft);
    image = scene.Grab();
    EXPECT_EQ(CountDark(image, QRect(0, 0, 22, 60)), 0);
    EXPECT_GT(CountDark(image, QRect(22, 0, 78, 60)), 0);
}

TEST(ImageButtonDrawing, LongTextWrapsInsideTheButton) {
    // A 60-pixel width is too narrow for the text on one line, so dark pixels are expected in both
    // halves.
    Scene scene(QStringLiteral("Create Disc Now"), QSize(60, 70));
    scene.button->SetColor(ImageButton::NormalText, Qt::black);
    const QImage image = scene.Grab();
    // Two lines at least: dark pixels above and below the middle, none cut off at the sides.
    EXPECT_GT(CountDark(image, QRect(0, 0, 60, 35)), 0);
    EXPECT_GT(CountDark(image, QRect(0, 35, 60, 35)), 0);
    // The two-pixel strips at the left and right edges stay free of ink, so no letters are cut
    // off.
    EXPECT_EQ(CountDark(image, QRect(0, 0, 2, 70)), 0);
    EXPECT_EQ(CountDark(image, QRect(58, 0, 2, 70)), 0);
}

// The icon sits at (42, 3), as for align 1. Once disabled, no pure red may remain there, and both
// the icon and text areas must change.
TEST(ImageButtonDrawing, DisabledButtonGreysItsIconAndEmbossesItsText) {
    Scene scene(QStringLiteral("Next"));
    ImageButton* b = scene.button;
    b->SetIcon(QIcon(Solid(kRed)));
    b->SetAlign(ImageButton::IconAbove);
    const QImage enabled = scene.Grab();
    b->setEnabled(false);
    const QImage disabled = scene.Grab();

    const QRect icon(42, 3, 16, 16);
    EXPECT_EQ(Find(enabled, kRed), icon);
    EXPECT_TRUE(Find(disabled, kRed).isEmpty());
    EXPECT_NE(enabled.copy(icon), disabled.copy(icon));
    const QRect text(0, 22, 100, 38);
    EXPECT_NE(enabled.copy(text), disabled.copy(text));
    // Embossed: the highlight colour shows among the letters.
    EXPECT_FALSE(Find(disabled.copy(text), b->palette().color(QPalette::Light)).isEmpty());
}

struct HoverPictureCase {
    const char* name;
    ImageButton::Derived derived;
    // Colour expected at the button's centre while hovered or pressed.
    QColor shownWhileHovered;
};

class ImageButtonHoverPicture : public ::testing::TestWithParam<HoverPictureCase> {};

TEST_P(ImageButtonHoverPicture, ShownWhileHoveredOrPressed) {
    Scene scene{QString()};
    ImageButton* b = scene.button;
    // The Derived kind makes the button build its hover picture from the normal one.
    ASSERT_TRUE(b->SetIcon(QIcon(Solid(QColor(200, 100, 40))), GetParam().derived));
    const QPoint centre = QRect(QPoint(0, 0), b->size()).center();
    EXPECT_EQ(scene.Grab().pixelColor(centre), QColor(200, 100, 40));
    Move(b, QPoint(5, 5));
    EXPECT_EQ(scene.Grab().pixelColor(centre), GetParam().shownWhileHovered);
    QEvent leave(QEvent::Leave);
    Send(b, leave);
    // Pressing must also show the hover picture. Because a pressed picture moves, the sample point
    // is shifted by PressOffset.
    b->setDown(true);
    EXPECT_EQ(scene.Grab().pixelColor(centre + b->PressOffset()), GetParam().shownWhileHovered);
}

// Grey of (200, 100, 40): 0.299·200 + 0.587·100 + 0.114·40 = 123.06; darkened: c − 0.25·c.
INSTANTIATE_TEST_SUITE_P(Kinds, ImageButtonHoverPicture,
                         ::testing::Values(HoverPictureCase{"None", ImageButton::Derived::None, QColor(200, 100, 40)},
                                           HoverPictureCase{"Grey", ImageButton::Derived::Grey, QColor(123, 123, 123)},
                                           HoverPictureCase{"Darkened", ImageButton::Derived::Darkened,
                                                            QColor(150, 75, 30)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A separate hover icon replaces the normal one completely while hovered: no red remains and green
// appears.
TEST(ImageButtonDrawing, HoverIconOfItsOwn) {
    Scene scene{QString()};
    ASSERT_TRUE(scene.button->SetIcon(QIcon(Solid(kRed)), QIcon(Solid(Qt::green))));
    EXPECT_FALSE(Find(scene.Grab(), kRed).isEmpty());
    Move(scene.button, QPoint(5, 5));
    EXPECT_TRUE(Find(scene.Grab(), kRed).isEmpty());
    EXPECT_FALSE(Find(scene.Grab(), Qt::green).isEmpty());
}

// A 20 × 20 magenta bitmap with a red 10 × 10 square at (5, 5). With a transparent button, the
// magenta pixels should show the parent colour.
TEST(ImageButtonDrawing, BitmapPixelsOfTheTransparentColourAreNotDrawn) {
    Scene scene{QString()};
    ImageButton* b = scene.button;
    b->SetTransparent(true);
    QImage bitmap(20, 20, QImage::Format_RGB32);
    bitmap.fill(Qt::magenta);
    QPainter(&bitmap).fillRect(5, 5, 10, 10, kRed);
    ASSERT_TRUE(b->SetBitmaps(bitmap, Qt::magenta, ImageButton::Derived::Grey));
    EXPECT_EQ(b->ImageSize(), QSize(20, 20));

    for (bool hovered : {false, true}) {
        if (hovered)
            Move(b, QPoint(5, 5));
        const QImage image = scene.Grab();
        EXPECT_TRUE(Find(image, Qt::magenta).isEmpty()) << hovered;
        // (100−20)/2 = 40 and (60−20)/2 = 20. The area's top-left pixel is magenta in the bitmap,
        // and its centre (49, 29) lies in the red square, which turns grey (76) when hovered.
        const QRect bitmapArea(40, 20, 20, 20); // centred in 100 × 60
        EXPECT_EQ(image.pixelColor(bitmapArea.topLeft()), kParentColour) << hovered;
        EXPECT_EQ(image.pixelColor(bitmapArea.center()), hovered ? QColor(76, 76, 76) : kRed) << hovered;
    }
}

// An icon with a picture for each density (a 32 × 32 one and a 64 × 64 one of ratio 2) is drawn from the one that
// fits the surface: a screen or grab of twice the density gets the large picture, pixel for pixel, and its hover
// picture is derived from the large one; a plain surface again gets the small one. The button keeps its size.
TEST(ImageButtonDrawing, IconFollowsTheDensityOfTheSurface) {
    // The two colours differ, so Find shows which of the two pictures was drawn.
    const QColor small(200, 100, 40);
    const QColor large(40, 100, 200);
    QIcon icon;
    icon.addPixmap(Solid(small, 32));
    QPixmap dense = Solid(large, 64);
    // A ratio of 2 makes the 64-pixel picture the 32-point entry for dense surfaces.
    dense.setDevicePixelRatio(2);
    icon.addPixmap(dense);

    Scene scene{QString()};
    ImageButton* b = scene.button;
    ASSERT_TRUE(b->SetIcon(icon, ImageButton::Derived::Darkened));
    // The hint is recorded to check that a surface's density never changes the layout.
    const QSize hint = b->sizeHint();
    // The darkened hover colours are three quarters of each picture's colour: (30, 75, 150) for
    // the large one and (150, 75, 30) for the small one. The last case returns to ratio 1 to show
    // that the small picture comes back after the large.
    const struct {
        int ratio;
        bool hovered;
        QColor shown;
    } cases[] = {
        {1, false, small}, {2, false, large}, {2, true, QColor(30, 75, 150)}, {1, true, QColor(150, 75, 30)},
        {1, false, small},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << (c.hovered ? ", hovered" : ""));
        if (c.hovered) {
            Move(b, QPoint(5, 5));
        } else {
            QEvent leave(QEvent::Leave);
            Send(b, leave);
        }
        // The canvas has ratio times as many pixels, and its device pixel ratio makes render paint
        // in the button's own coordinates.
        QPixmap canvas(b->size() * c.ratio);
        canvas.setDevicePixelRatio(c.ratio);
        canvas.fill(Qt::white);
        b->render(&canvas);
        // 32 × 32 centred in 100 × 60, in the surface's pixels.
        EXPECT_EQ(Find(canvas.toImage(), c.shown), QRect(34 * c.ratio, 14 * c.ratio, 32 * c.ratio, 32 * c.ratio));
        // ImageSize reports the logical 32 × 32 at every density.
        EXPECT_EQ(b->ImageSize(), QSize(32, 32));
        EXPECT_EQ(b->sizeHint(), hint);
    }
}

// ---- derived pictures ----

struct PixelCase {
    QRgb in;
    QRgb grey;
    QRgb darkened; // by 0.25
};

class ImageButtonDerivedPixels : public ::testing::TestWithParam<PixelCase> {};

// Feeds one ARGB32 pixel through each static converter and compares the exact result.
TEST_P(ImageButtonDerivedPixels, FollowTheFormulas) {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, GetParam().in);
    EXPECT_EQ(ImageButton::GreyImage(image).pixel(0, 0), GetParam().grey);
    EXPECT_EQ(ImageButton::DarkenedImage(image, 0.25).pixel(0, 0), GetParam().darkened);
}

// The grey values come from the weights in the comment above: red 0.299·255 ≈ 76, green 0.587·255
// ≈ 150, blue 0.114·255 ≈ 29. Darkening 255 gives 255 − 63.75 ≈ 191. (1, 0, 0) greys to 0 but
// still darkens to 1. Alpha passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Pixels, ImageButtonDerivedPixels,
    ::testing::Values(PixelCase{qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)},
                      PixelCase{qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(191, 191, 191)},
                      PixelCase{qRgb(255, 0, 0), qRgb(76, 76, 76), qRgb(191, 0, 0)},
                      PixelCase{qRgb(0, 255, 0), qRgb(150, 150, 150), qRgb(0, 191, 0)},
                      PixelCase{qRgb(0, 0, 255), qRgb(29, 29, 29), qRgb(0, 0, 191)},
                      PixelCase{qRgb(1, 0, 0), qRgb(0, 0, 0), qRgb(1, 0, 0)}, // not black: still made grey
                      PixelCase{qRgba(200, 100, 40, 128), qRgba(123, 123, 123, 128), qRgba(150, 75, 30, 128)}));

// Factors of 0, below 0 and above 1 leave the pixel as it is, while 1.0 gives black. The accepted
// range therefore excludes 0 and includes 1.
TEST(ImageButtonDerivedPixels, FactorOutsideTheRangeChangesNothing) {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(200, 100, 40));
    for (double factor : {0.0, -0.5, 1.5})
        EXPECT_EQ(ImageButton::DarkenedImage(image, factor).pixel(0, 0), qRgb(200, 100, 40)) << factor;
    EXPECT_EQ(ImageButton::DarkenedImage(image, 1.0).pixel(0, 0), qRgb(0, 0, 0));
}

// ---- size ----

TEST(ImageButtonSize, HintMakesRoomForIconAboveText) {
    // The "&" is a mnemonic mark, so the width is measured on "Next". Icon above: the height holds
    // the icon, one text line and three margins of 3 (top, between, bottom), and the width holds
    // the text and two margins. Icon left: the width holds icon, text and three margins, and the
    // height must come out smaller.
    ImageButton button(QStringLiteral("&Next"));
    button.SetIcon(QIcon(Solid(kRed, 32)));
    button.SetAlign(ImageButton::IconAbove);
    const QSize hint = button.sizeHint();
    const QFontMetrics metrics = button.fontMetrics();
    EXPECT_GE(hint.height(), 32 + metrics.height() + 3 * 3);
    EXPECT_GE(hint.width(), metrics.horizontalAdvance(QStringLiteral("Next")) + 2 * 3);
    button.SetAlign(ImageButton::IconLeft);
    EXPECT_GE(button.sizeHint().width(), 32 + metrics.horizontalAdvance(QStringLiteral("Next")) + 3 * 3);
    EXPECT_LT(button.sizeHint().height(), hint.height());
}

// Pictures for a person to look at (ORVANEL_SCREENSHOTS=folder): a step dialog's navigation row on a picture.
TEST(ImageButtonLook, NavigationButtonsOverAPicture) {
    // A gradient background gives the transparent buttons something varied to show through.
    QWidget dialog;
    dialog.setObjectName(QStringLiteral("dialog"));
    dialog.resize(320, 90);
    dialog.setAutoFillBackground(true);
    QPalette pal = dialog.palette();
    QLinearGradient gradient(0, 0, 320, 90);
    gradient.setColorAt(0, QColor(238, 242, 250));
    gradient.setColorAt(1, QColor(200, 214, 236));
    pal.setBrush(QPalette::Window, gradient);
    dialog.setPalette(pal);
    const QString icons = QStringLiteral(ORVANEL_RESOURCES "/icons/");
    const std::vector<std::pair<QString, QString>> buttons = {{QStringLiteral("&Help"), QStringLiteral("help.png")},
                                                              {QStringLiteral("&Back"), QStringLiteral("back.png")},
                                                              {QStringLiteral("&Next"), QStringLiteral("next.png")}};
    std::vector<ImageButton*> made;
    // Buttons are 90 wide and step by 100, leaving a gap of 10.
    int x = 10;
    for (const auto& [text, icon] : buttons) {
        auto* button = new ImageButton(text, &dialog);
        button->setObjectName(QStringLiteral("button") + QString::number(made.size()));
        EXPECT_TRUE(button->SetIcon(icons + icon, ImageButton::Derived::Darkened));
        button->SetAlign(ImageButton::IconAbove);
        button->SetTransparent();
        button->setGeometry(x, 10, 90, 64);
        x += 100;
        made.push_back(button);
    }
    Screenshot(&dialog, "image-buttons");
    Move(made[2], QPoint(20, 20));
    Screenshot(&dialog, "image-buttons-hover");
    made[2]->setDown(true);
    Screenshot(&dialog, "image-buttons-pressed");
    made[2]->setDown(false);
    made[1]->setEnabled(false);
    Screenshot(&dialog, "image-buttons-disabled");
    // Hover on the third button must survive pressing and releasing it and disabling its
    // neighbour.
    EXPECT_TRUE(made[2]->IsHovered());
}

} // namespace

// ---- keyboard ----

namespace {

// The pixels of the ring `inset` pixels inside the image's edge.
std::vector<QRgb> Ring(const QImage& image, int inset) {
    // Top and bottom rows are taken in pairs, then the sides without their corners. Two images of
    // one size therefore give rings in the same order, so Differences can compare them by index.
    std::vector<QRgb> ring;
    const int left = inset, top = inset, right = image.width() - 1 - inset, bottom = image.height() - 1 - inset;
    for (int x = left; x <= right; ++x) {
        ring.push_back(image.pixel(x, top));
        ring.push_back(image.pixel(x, bottom));
    }
    for (int y = top + 1; y < bottom; ++y) {
        ring.push_back(image.pixel(left, y));
        ring.push_back(image.pixel(right, y));
    }
    return ring;
}

// Compares element by element over the shorter of the two rings.
int Differences(const std::vector<QRgb>& a, const std::vector<QRgb>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

} // namespace

struct FocusMarkCase {
    const char* name;
    bool transparent;
    Qt::FocusReason reason;
    // Whether this focus reason is expected to show the mark.
    bool marked;
};

class ImageButtonFocusMark : public ::testing::TestWithParam<FocusMarkCase> {};

// A keyboard user sees which flat button Enter or Space will press: a mark runs inside its edge.
TEST_P(ImageButtonFocusMark, DrawnInsideTheEdgeWhenTheKeyboardGaveTheFocus) {
    const FocusMarkCase& c = GetParam();
    Scene scene(QStringLiteral("&Next"));
    ImageButton* b = scene.button;
    b->SetTransparent(c.transparent);
    // A 5 × 5 button in the parent's top-left corner, outside the grabbed rectangle at (10, 10),
    // which can take the focus without appearing in grabs.
    auto* other = new ImageButton(QStringLiteral("Other"), &scene.parent);
    other->setObjectName(QStringLiteral("otherButton"));
    other->setGeometry(0, 0, 5, 5);
    scene.parent.show();
    scene.parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.parent));
    // The unmarked reference is grabbed while the other button holds the focus.
    other->setFocus(Qt::OtherFocusReason);
    ASSERT_FALSE(b->hasFocus());
    const QImage unfocused = scene.Grab();

    b->setFocus(c.reason);
    ASSERT_TRUE(b->hasFocus());
    EXPECT_EQ(b->ShowsFocusMark(), c.marked);
    const QImage focused = scene.Grab();

    // Ring 2 of a 100 × 60 grab has 2·96 + 2·54 = 300 pixels, so a mark must change at least 75 of
    // them.
    const std::vector<QRgb> ring = Ring(focused, 2);
    const int changed = Differences(Ring(unfocused, 2), ring);
    if (c.marked)
        EXPECT_GE(changed, static_cast<int>(ring.size()) / 4) << "a dotted mark runs all round";
    else
        EXPECT_EQ(changed, 0);
    // The mark stays inside: the edge itself is untouched.
    EXPECT_EQ(Differences(Ring(unfocused, 0), Ring(focused, 0)), 0);
    // Leaving the button takes the mark away.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Differences(Ring(unfocused, 2), Ring(scene.Grab(), 2)), 0);
}

// Every reason but a mouse click shows the mark, including OtherFocusReason and a transparent
// button.
INSTANTIATE_TEST_SUITE_P(Reasons, ImageButtonFocusMark,
                         ::testing::Values(FocusMarkCase{"Tab", false, Qt::TabFocusReason, true},
                                           FocusMarkCase{"Backtab", false, Qt::BacktabFocusReason, true},
                                           FocusMarkCase{"Shortcut", false, Qt::ShortcutFocusReason, true},
                                           FocusMarkCase{"FirstButtonOfAStep", false, Qt::OtherFocusReason, true},
                                           FocusMarkCase{"TabOverAPicture", true, Qt::TabFocusReason, true},
                                           FocusMarkCase{"Click", false, Qt::MouseFocusReason, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AccessibleNameCase {
    const char* text;
    const char* name;
};

class ImageButtonAccessibleName : public ::testing::TestWithParam<AccessibleNameCase> {};

// A screen reader reads the button's words, not its mnemonic marks.
TEST_P(ImageButtonAccessibleName, IsTheTextWithoutMnemonicMarks) {
    const AccessibleNameCase& c = GetParam();
    // The name is checked both when the text comes through the constructor and when it comes
    // through setText.
    EXPECT_EQ(ImageButton(QString::fromUtf8(c.text)).accessibleName(), QString::fromUtf8(c.name));
    ImageButton later;
    later.setText(QString::fromUtf8(c.text));
    EXPECT_EQ(later.accessibleName(), QString::fromUtf8(c.name));
}

// "&&" is a literal ampersand, so "Save && E&xit" reads as "Save & Exit". An empty text gives an
// empty name.
INSTANTIATE_TEST_SUITE_P(Texts, ImageButtonAccessibleName,
                         ::testing::Values(AccessibleNameCase{"&Next", "Next"}, AccessibleNameCase{"E&xit", "Exit"},
                                           AccessibleNameCase{"Save && E&xit", "Save & Exit"},
                                           AccessibleNameCase{"Help", "Help"}, AccessibleNameCase{"", ""}));

// setText keeps updating the name only until a name is set explicitly; after that the explicit
// name stays.
TEST(ImageButtonAccessibleNameUpdates, FollowsTheTextButKeepsANameSetFromOutside) {
    ImageButton button(QStringLiteral("&Back"));
    button.setText(QStringLiteral("&Finish"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Finish"));
    button.setAccessibleName(QStringLiteral("Finish the backup"));
    button.setText(QStringLiteral("&Next"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Finish the backup"));
}
