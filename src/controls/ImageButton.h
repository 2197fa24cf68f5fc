#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <optional>

// The push button of the step dialogs' navigation rows, the welcome screen's picture buttons and link-style
// buttons. It paints itself: an icon or a bitmap beside, above or under its word-wrapped text, a flat look that
// lights up while the mouse is over it, colours of its own per state, and optionally no background at all so that
// the dialog's picture shows through. A click can toggle it (check mode), select it within its parent (radio
// mode), pop up a menu under it, or open a file or web address.
//
// Tooltips (setToolTip), a cursor of its own (setCursor) and repeat-while-held (setAutoRepeat) are Qt's own.
class ImageButton : public QPushButton {
    Q_OBJECT
public:
    // Where the icon goes.
    enum IconAlign {
        IconLeft = 0,   // left of the text
        IconAbove = 1,  // centred above the text (the step dialogs' buttons)
        IconRight = 2,  // right of the text
        IconOverlap = 3 // at the top-left corner, the text centred over the whole button
    };
    // The six colours, each for one state.
    enum ColorIndex {
        HoverBackground = 0,
        HoverText = 1,
        NormalBackground = 2,
        NormalText = 3,
        FocusBackground = 4,
        FocusText = 5
    };
    static constexpr int kColorCount = 6;
    // The second picture of SetIcon / SetBitmaps when it is made from the first one.
    enum class Derived { None, Grey, Darkened };
    static constexpr double kDarkenFactor = 0.25;
    static constexpr int kMaxUrlLength = 259;

    explicit ImageButton(QWidget* parent = nullptr);
    explicit ImageButton(const QString& text, QWidget* parent = nullptr);
    ~ImageButton() override;

    // The icon, and the one shown while hovered or pressed. The size is the icon's own (the size nearest to 32 × 32
    // for an icon that has several). False, and no icon, when the icon is null or its file cannot be read. The icon
    // is drawn from its pixmap for the density of the screen it is painted on (an icon with a 64 × 64 variant of a
    // 32 × 32 picture stays sharp at twice the density), and again when the button moves to another screen.
    bool SetIcon(const QIcon& icon, Derived hover = Derived::None);
    bool SetIcon(const QIcon& icon, const QIcon& hoverIcon);
    bool SetIcon(const QString& file, Derived hover = Derived::None);
    bool SetIcon(const QString& file, const QString& hoverFile);
    // A bitmap instead of an icon: its pixels of `transparent` colour are not drawn. A derived hover bitmap keeps
    // the first bitmap's transparent pixels.
    bool SetBitmaps(const QImage& bitmap, const QColor& transparent, Derived hover = Derived::None);
    bool SetBitmaps(const QImage& bitmap, const QColor& transparent, const QImage& hoverBitmap,
                    const QColor& hoverTransparent);
    bool SetBitmaps(const QString& file, const QColor& transparent, Derived hover = Derived::None);
    bool SetBitmaps(const QString& file, const QColor& transparent, const QString& hoverFile,
                    const QColor& hoverTransparent);
    // Drops the icon or bitmap.
    void ClearImage();
    // The pictures as last drawn (null when there is none).
    QPixmap Image() const { return image_; }
    QPixmap HoverImage() const { return hoverImage_; }
    QSize ImageSize() const { return image_.isNull() ? QSize(0, 0) : image_.deviceIndependentSize().toSize(); }

    // 0 to 3 (see IconAlign); false for any other value, which changes nothing.
    bool SetAlign(int align, bool redraw = true);
    int Align() const { return align_; }
    void SetFlatBorder(bool on, bool redraw = true);
    bool FlatBorder() const { return flatBorder_; }
    // Sets one colour; from then on it no longer follows the palette. False for an index outside 0 to 5.
    bool SetColor(int index, const QColor& color, bool redraw = true);
    // Lets one colour or all of them follow the palette again.
    void ResetColor(int index);
    void ResetColors();
    // The colour in use: the one set, or the palette's button or button-text colour.
    QColor Color(int index) const;
    // 0: icon and text move by (1, 1) while pressed; 1: by (0, 2). False for any other value.
    bool SetPressedStyle(int style, bool redraw = true);
    QPoint PressOffset() const { return pressOffset_; }
    // Gap between the edge, the icon and the text.
    void SetMargins(int horizontal, int vertical);
    int HorizontalMargin() const { return marginX_; }
    int VerticalMargin() const { return marginY_; }

    // A transparent button paints nothing behind its icon and text: whatever the parent paints shows through.
    void SetTransparent(bool on = true, bool redraw = true);
    bool Transparent() const { return transparent_; }
    // The parent's background changed: paint again over the new one.
    void RefreshBackground();

    // Whether the mouse over the button lights it up even while none of the application's windows is active.
    void SetTrackAlways(bool on) { trackAlways_ = on; }
    bool TrackAlways() const { return trackAlways_; }
    bool IsHovered() const { return hover_; }

    // Check mode: a click toggles the button. Radio mode: a click checks it and unchecks the other radio-mode
    // ImageButtons with the same parent. The two exclude each other; switching both off makes a push button again.
    void SetCheckMode(bool on);
    void SetRadioMode(bool on);
    bool CheckMode() const { return checkMode_; }
    bool RadioMode() const { return radioMode_; }

    // A menu popped up under the button when it is clicked; its actions tell whoever listens to them. The button
    // takes it over (it becomes the menu's parent). Null removes it.
    void SetMenu(QMenu* menu);
    QMenu* Menu() const { return menu_; }

    // The file or web address opened when the button is clicked; at most 259 characters are kept, an empty text
    // clears it.
    void SetURL(const QString& url);
    QString Url() const { return url_; }
    // Whether OpenURL asks for a maximized window (a click always does).
    void SetMaximized(bool on) { maximized_ = on; }
    bool Maximized() const { return maximized_; }
    // Opens the url, if there is one, through the opener.
    void OpenURL();

    // Hands a file path or web address to the desktop. The controls know no desktop of their own: the application
    // sets the opener once (its desktop launcher); until then, and after SetOpener(nullptr), nothing is opened.
    using Opener = std::function<bool(const QString& target, bool maximized)>;
    static bool OpenWithDesktop(const QString& target, bool maximized);
    // Replaces the opener; returns the previous one.
    static Opener SetOpener(Opener opener);

    // Grey: every non-black pixel becomes grey of luminance 0.299·R + 0.587·G + 0.114·B. Darkened: each channel c
    // becomes c − factor·c. Alpha stays as it is.
    static QImage GreyImage(const QImage& image);
    static QImage DarkenedImage(const QImage& image, double factor);

    // Sets the text and the accessible name that goes with it (the text without its "&" mnemonic marks).
    void setText(const QString& text);
    // The accessible name of a button whose text is `text`: the text without its mnemonic marks.
    static QString AccessibleNameFor(const QString& text);
    // Whether the focus came from the keyboard (or the program), not the mouse: then the focus mark is drawn.
    bool ShowsFocusMark() const { return hasFocus() && keyboardFocus_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void nextCheckState() override;

private:
    void Init();
    void UpdateAccessibleName();
    void OnClicked();
    void OnToggled(bool checked);
    void SetHover(bool on);
    void Redraw(bool redraw);
    bool SetPictures(const QPixmap& image, const QPixmap& hoverImage);
    bool SetIcons(const QIcon& icon, const QIcon& hoverIcon, Derived hover);
    void DrawIconsFor(qreal ratio);
    static QPixmap Derive(const QPixmap& image, Derived how);
    static QImage Masked(const QImage& bitmap, const QColor& transparent);
    bool Pressed() const;
    QRect ImageRect(const QRect& area) const;
    QRect TextRect(const QRect& area) const;
    int TextFlags() const;
    bool CanHover() const;

    bool flatBorder_ = true;
    bool hover_ = false;
    bool trackAlways_ = true;
    int align_ = IconLeft;
    int marginX_ = 3;
    int marginY_ = 3;
    QPoint pressOffset_{1, 1};
    std::array<std::optional<QColor>, kColorCount> colors_;
    QPixmap image_;
    QPixmap hoverImage_;
    // What SetIcon was given, to draw the pictures again for another pixel density; empty after SetBitmaps.
    struct IconSource {
        QIcon icon;
        QIcon hoverIcon;
        Derived hover = Derived::None;
        qreal ratio = 1.0; // the density image_ and hoverImage_ were drawn for
    };
    std::optional<IconSource> iconSource_;
    bool transparent_ = false;
    QString url_;
    bool maximized_ = false;
    QPointer<QMenu> menu_;
    bool checkMode_ = false;
    bool radioMode_ = false;
    bool keyboardFocus_ = true;
    QString autoAccessibleName_;
};
