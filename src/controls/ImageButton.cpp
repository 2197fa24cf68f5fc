/*
 * Paints a push button itself, from pictures, colours and modes kept in its own fields. Every
 * picture setter ends in SetPictures, which stores image_ and hoverImage_ and updates the size.
 * Icons are also kept in iconSource_, so paintEvent can draw them again for the pixel density of
 * the surface it paints on. Enter, move, leave, focus, hide and change events switch the hover
 * state that paintEvent reads. Clicks go through OnClicked to the modes, a popup menu, or the one
 * opener function shared by all buttons.
 */
#include "controls/ImageButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace {

// The opener in use until SetOpener installs another: it opens nothing and reports failure.
bool OpenNothing(const QString&, bool) {
    return false;
}

// A function-local static, so all buttons share one opener and it exists from its first use.
ImageButton::Opener& CurrentOpener() {
    static ImageButton::Opener opener = OpenNothing;
    return opener;
}

// The size an icon is drawn at: its own when it has one, else the one nearest to the usual 32 × 32.
QSize NaturalSize(const QIcon& icon) {
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.size() == 1)
        return sizes.front();
    // actualSize never returns more than it is asked for; an icon with no usable size yields an
    // empty size, and the plain 32 × 32 takes its place.
    const QSize nearest = icon.actualSize(QSize(32, 32));
    return nearest.isEmpty() ? QSize(32, 32) : nearest;
}

QPixmap IconPixmap(const QIcon& icon, qreal ratio) {
    if (icon.isNull())
        return {};
    // The ratio picks the device pixels: at ratio 2, a 32 × 32 icon can come from a 64 × 64
    // variant and still measure 32 × 32 on screen.
    return icon.pixmap(NaturalSize(icon), ratio);
}

QImage ReadImage(const QString& file) {
    QImageReader reader(file);
    // A file that can't be read gives a null image, which the SetBitmaps overloads turn into no
    // picture.
    return reader.read();
}

// A thin edge: one colour along the top and left, the other along the bottom and right.
void ThinEdge(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    // Bottom and right are filled last, so the top-right and bottom-left corner pixels take the
    // bottomRight colour.
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

void Frame(QPainter& painter, const QRect& r, const QColor& color) {
    ThinEdge(painter, r, color, color);
}

} // namespace

ImageButton::ImageButton(QWidget* parent) : QPushButton(parent) {
    Init();
}

ImageButton::ImageButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    Init();
}

ImageButton::~ImageButton() = default;

void ImageButton::Init() {
    // Starts flat, because CanHover and the hover look only apply to flat buttons; mouse tracking
    // delivers moves with no button held.
    setFlat(true);
    setMouseTracking(true);
    connect(this, &QAbstractButton::clicked, this, &ImageButton::OnClicked);
    connect(this, &QAbstractButton::toggled, this, &ImageButton::OnToggled);
    // Covers text given to the constructor, which did not go through this class's setText.
    UpdateAccessibleName();
}

// ---- text and accessible name ----

void ImageButton::setText(const QString& text) {
    QPushButton::setText(text);
    UpdateAccessibleName();
}

// Example: "&Save && Exit" gives "Save & Exit". The lone "&" is skipped, "&&" adds one "&", and a
// "&" at the very end is dropped.
QString ImageButton::AccessibleNameFor(const QString& text) {
    QString name;
    name.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "&&" stands for one "&"; a single "&" only marks the next letter.
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                name += text[++i];
            continue;
        }
        name += text[i];
    }
    return name;
}

void ImageButton::UpdateAccessibleName() {
    // A name set from outside stays; one derived from an earlier text follows the text.
    if (!accessibleName().isEmpty() && accessibleName() != autoAccessibleName_)
        return;
    autoAccessibleName_ = AccessibleNameFor(text());
    setAccessibleName(autoAccessibleName_);
}

bool ImageButton::event(QEvent* event) {
    // The text may have been set through QAbstractButton itself.
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show)
        UpdateAccessibleName();
    return QPushButton::event(event);
}

// ---- pictures ----

bool ImageButton::SetIcon(const QIcon& icon, Derived hover) {
    return SetIcons(icon, QIcon(), hover);
}

bool ImageButton::SetIcon(const QIcon& icon, const QIcon& hoverIcon) {
    // True only when both the icon and its hover icon gave a picture.
    return SetIcons(icon, hoverIcon, Derived::None) && !hoverImage_.isNull();
}

bool ImageButton::SetIcons(const QIcon& icon, const QIcon& hoverIcon, Derived hover) {
    // Records the ratio the pictures are drawn for now, so DrawIconsFor redraws only when the
    // density differs.
    iconSource_ = IconSource{icon, hoverIcon, hover, devicePixelRatioF()};
    const QPixmap image = IconPixmap(icon, iconSource_->ratio);
    const QPixmap hoverImage = hoverIcon.isNull() ? Derive(image, hover) : IconPixmap(hoverIcon, iconSource_->ratio);
    // Without a picture there is nothing to redraw, and DrawIconsFor then returns at once.
    if (image.isNull())
        iconSource_.reset();
    return SetPictures(image, hoverImage);
}

void ImageButton::DrawIconsFor(qreal ratio) {
    // Example: a button drawn at ratio 1 and painted on a ratio-2 screen gets both pictures drawn
    // again at 2; later paints at 2 return here.
    if (!iconSource_ || qFuzzyCompare(iconSource_->ratio, ratio))
        return;
    iconSource_->ratio = ratio;
    image_ = IconPixmap(iconSource_->icon, ratio);
    hoverImage_ = iconSource_->hoverIcon.isNull() ? Derive(image_, iconSource_->hover)
                                                  : IconPixmap(iconSource_->hoverIcon, ratio);
}

bool ImageButton::SetIcon(const QString& file, Derived hover) {
    return SetIcon(QIcon(file), hover);
}

bool ImageButton::SetIcon(const QString& file, const QString& hoverFile) {
    if (hoverFile.isEmpty())
        return SetIcon(QIcon(file), Derived::None);
    return SetIcon(QIcon(file), QIcon(hoverFile));
}

bool ImageButton::SetBitmaps(const QImage& bitmap, const QColor& transparent, Derived hover) {
    // Bitmaps have no icon to draw again, so paint-time redrawing must not replace them.
    iconSource_.reset();
    if (bitmap.isNull())
        return SetPictures({}, {});
    const QPixmap image = QPixmap::fromImage(Masked(bitmap, transparent));
    return SetPictures(image, Derive(image, hover));
}

bool ImageButton::SetBitmaps(const QImage& bitmap, const QColor& transparent, const QImage& hoverBitmap,
                             const QColor& hoverTransparent) {
    iconSource_.reset();
    if (bitmap.isNull())
        return SetPictures({}, {});
    const QPixmap hover = hoverBitmap.isNull() ? QPixmap() : QPixmap::fromImage(Masked(hoverBitmap, hoverTransparent));
    // False when the hover bitmap is missing or unreadable, even though the main bitmap was set.
    return SetPictures(QPixmap::fromImage(Masked(bitmap, transparent)), hover) && !hover.isNull();
}

bool ImageButton::SetBitmaps(const QString& file, const QColor& transparent, Derived hover) {
    return SetBitmaps(ReadImage(file), transparent, hover);
}

bool ImageButton::SetBitmaps(const QString& file, const QColor& transparent, const QString& hoverFile,
                             const QColor& hoverTransparent) {
    if (hoverFile.isEmpty())
        return SetBitmaps(ReadImage(file), transparent, Derived::None);
    return SetBitmaps(ReadImage(file), transparent, ReadImage(hoverFile), hoverTransparent);
}

void ImageButton::ClearImage() {
    iconSource_.reset();
    SetPictures({}, {});
}

bool ImageButton::SetPictures(const QPixmap& image, const QPixmap& hoverImage) {
    image_ = image;
    // A hover picture only exists alongside a main one.
    hoverImage_ = image.isNull() ? QPixmap() : hoverImage;
    // sizeHint and ImageRect both depend on ImageSize, so geometry is asked for again.
    setIconSize(ImageSize());
    updateGeometry();
    update();
    return !image_.isNull();
}

QPixmap ImageButton::Derive(const QPixmap& image, Derived how) {
    if (image.isNull())
        return {};
    QImage derived;
    switch (how) {
    case Derived::None:
        // None gives no hover picture, so paintEvent keeps the main one while hovered.
        return {};
    case Derived::Grey:
        derived = GreyImage(image.toImage());
        break;
    case Derived::Darkened:
        derived = DarkenedImage(image.toImage(), kDarkenFactor);
        break;
    }
    QPixmap result = QPixmap::fromImage(derived);
    // fromImage yields ratio 1; copying the source's ratio keeps the derived picture the same size
    // on screen.
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

QImage ImageButton::Masked(const QImage& bitmap, const QColor& transparent) {
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    // Only RGB is compared, so a pixel matches whatever its alpha. Matching pixels become 0, fully
    // transparent black.
    const QRgb key = transparent.rgb() & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
    }
    return image;
}

QImage ImageButton::GreyImage(const QImage& source) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // Black pixels are skipped. That includes the ones Masked cleared, so a grey hover
            // picture keeps them transparent.
            if ((p & RGB_MASK) == 0)
                continue;
            // Weights in thousandths, rounded to the nearest level.
            const int grey = std::min(255, (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p) + 500) / 1000);
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    return image;
}

QImage ImageButton::DarkenedImage(const QImage& source, double factor) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // A factor outside (0, 1], NaN included, returns the converted image unchanged.
    if (!(factor > 0.0 && factor <= 1.0))
        return image;
    // At the default 0.25: 200 becomes 150 and 255 becomes 191. A pixel of 0 stays 0, so masked
    // pixels stay transparent.
    const auto darken = [factor](int c) { return static_cast<int>(std::lround(c - factor * c)); };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(darken(qRed(p)), darken(qGreen(p)), darken(qBlue(p)), qAlpha(p));
        }
    }
    return image;
}

// ---- look ----

void ImageButton::Redraw(bool redraw) {
    if (redraw)
        update();
}

bool ImageButton::SetAlign(int align, bool redraw) {
    // Rejected values leave align_ as it was and report false.
    if (align < IconLeft || align > IconOverlap)
        return false;
    align_ = align;
    updateGeometry();
    Redraw(redraw);
    return true;
}

void ImageButton::SetFlatBorder(bool on, bool redraw) {
    flatBorder_ = on;
    Redraw(redraw);
}

bool ImageButton::SetColor(int index, const QColor& color, bool redraw) {
    if (index < 0 || index >= kColorCount)
        return false;
    colors_[index] = color;
    Redraw(redraw);
    return true;
}

void ImageButton::ResetColor(int index) {
    if (index < 0 || index >= kColorCount)
        return;
    colors_[index].reset();
    update();
}

void ImageButton::ResetColors() {
    for (auto& color : colors_)
        color.reset();
    update();
}

QColor ImageButton::Color(int index) const {
    if (index < 0 || index >= kColorCount)
        return {};
    if (colors_[index])
        return *colors_[index];
    // Even indexes are backgrounds, odd ones texts.
    return palette().color(index % 2 == 0 ? QPalette::Button : QPalette::ButtonText);
}

bool ImageButton::SetPressedStyle(int style, bool redraw) {
    switch (style) {
    case 0:
        // Style 0 moves the content diagonally, style 1 straight down by two pixels.
        pressOffset_ = QPoint(1, 1);
        break;
    case 1:
        pressOffset_ = QPoint(0, 2);
        break;
    default:
        return false;
    }
    Redraw(redraw);
    return true;
}

void ImageButton::SetMargins(int horizontal, int vertical) {
    // Negative margins are taken as 0.
    marginX_ = std::max(0, horizontal);
    marginY_ = std::max(0, vertical);
    updateGeometry();
    update();
}

void ImageButton::SetTransparent(bool on, bool redraw) {
    transparent_ = on;
    Redraw(redraw);
}

void ImageButton::RefreshBackground() {
    // Nothing is kept of the parent's pixels: painting again lets the parent's new background through.
    update();
}

// ---- modes ----

void ImageButton::SetCheckMode(bool on) {
    checkMode_ = on;
    // Turning one mode on turns the other off; the button stays checkable while either mode is on.
    if (on)
        radioMode_ = false;
    setCheckable(checkMode_ || radioMode_);
    update();
}

void ImageButton::SetRadioMode(bool on) {
    radioMode_ = on;
    if (on)
        checkMode_ = false;
    setCheckable(checkMode_ || radioMode_);
    update();
}

void ImageButton::nextCheckState() {
    // In radio mode a click only ever checks, never unchecks.
    if (radioMode_)
        setChecked(true);
    else
        QPushButton::nextCheckState();
}

void ImageButton::OnToggled(bool checked) {
    // Only direct children of the same parent in radio mode are unchecked. Each of them then gets
    // toggled(false), which this branch ignores.
    if (radioMode_ && checked && parentWidget()) {
        const auto siblings = parentWidget()->findChildren<ImageButton*>(Qt::FindDirectChildrenOnly);
        for (ImageButton* other : siblings)
            if (other != this && other->radioMode_ && other->isChecked())
                other->setChecked(false);
    }
}

void ImageButton::SetMenu(QMenu* menu) {
    // Setting the same menu again does nothing. A menu the button owns is deleted later; a menu
    // owned elsewhere is only disconnected.
    if (menu_ == menu)
        return;
    if (menu_) {
        disconnect(menu_, nullptr, this, nullptr);
        if (menu_->parent() == this)
            menu_->deleteLater();
    }
    menu_ = menu;
    if (!menu_)
        return;
    if (menu_->parent() != this)
        menu_->setParent(this, menu_->windowFlags());
    // The button stays drawn pressed while its menu is open.
    connect(menu_, &QMenu::aboutToHide, this, [this] { setDown(false); });
}

// ---- url ----

void ImageButton::SetURL(const QString& url) {
    // Anything past kMaxUrlLength characters is cut off.
    url_ = url.left(kMaxUrlLength);
}

void ImageButton::OpenURL() {
    if (!url_.isEmpty())
        OpenWithDesktop(url_, maximized_);
}

bool ImageButton::OpenWithDesktop(const QString& target, bool maximized) {
    return CurrentOpener()(target, maximized);
}

ImageButton::Opener ImageButton::SetOpener(Opener opener) {
    Opener previous = CurrentOpener();
    // A null opener is replaced with OpenNothing, so OpenWithDesktop never calls an empty
    // function.
    CurrentOpener() = opener ? std::move(opener) : Opener(OpenNothing);
    return previous;
}

void ImageButton::OnClicked() {
    if (checkMode_ || radioMode_)
        return; // the check state has already changed
    if (menu_) {
        // The button stays down until the menu's aboutToHide; the menu opens at the button's
        // bottom-left corner in screen coordinates.
        setDown(true);
        menu_->popup(mapToGlobal(QPoint(0, height())));
        return;
    }
    if (!url_.isEmpty())
        OpenWithDesktop(url_, true);
}

// ---- hover ----

bool ImageButton::CanHover() const {
    // Hovering needs a flat, enabled button, and either trackAlways_ or some active window of the
    // application.
    return isFlat() && isEnabled() && (trackAlways_ || QApplication::activeWindow() != nullptr);
}

void ImageButton::SetHover(bool on) {
    // Repaints only when the state actually changes.
    if (hover_ == on)
        return;
    hover_ = on;
    update();
}

void ImageButton::enterEvent(QEnterEvent* event) {
    // A mouse coming in with the left button held, as in a drag from elsewhere, does not light the
    // button.
    if (!(event->buttons() & Qt::LeftButton) && CanHover())
        SetHover(true);
    QPushButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent* event) {
    SetHover(false);
    QPushButton::leaveEvent(event);
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
    // While the button holds the mouse after a press, moves outside its rect still arrive here and
    // clear the hover.
    if (!rect().contains(event->position().toPoint()))
        SetHover(false);
    else if (!hover_ && !(event->buttons() & Qt::LeftButton) && CanHover())
        SetHover(true);
    QPushButton::mouseMoveEvent(event);
}

void ImageButton::focusInEvent(QFocusEvent* event) {
    // A click gives the focus without the mark; the keyboard and the program (a step's first button) give it
    // with the mark. Coming back to the window keeps what there was.
    switch (event->reason()) {
    case Qt::MouseFocusReason:
        keyboardFocus_ = false;
        break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    default:
        keyboardFocus_ = true;
        break;
    }
    update();
    QPushButton::focusInEvent(event);
}

void ImageButton::focusOutEvent(QFocusEvent* event) {
    SetHover(false);
    QPushButton::focusOutEvent(event);
}

void ImageButton::hideEvent(QHideEvent* event) {
    SetHover(false);
    QPushButton::hideEvent(event);
}

void ImageButton::changeEvent(QEvent* event) {
    // Qt itself moves the focus on to the next widget when a focused button is disabled.
    if ((event->type() == QEvent::EnabledChange && !isEnabled()) ||
        (event->type() == QEvent::ActivationChange && !isActiveWindow()))
        SetHover(false);
    QPushButton::changeEvent(event);
}

// ---- drawing ----

bool ImageButton::Pressed() const {
    // A checkable button in either mode is drawn pressed for as long as it is checked.
    return isDown() || ((checkMode_ || radioMode_) && isChecked());
}

int ImageButton::TextFlags() const {
    // Mnemonic underlines follow the style's hint.
    const bool underline = style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this);
    return Qt::AlignCenter | Qt::TextWordWrap | (underline ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
}

QRect ImageButton::ImageRect(const QRect& area) const {
    const QSize size = ImageSize();
    // With no text, the picture is centred in the whole area, whatever the alignment.
    if (text().isEmpty()) {
        QRect r(QPoint(0, 0), size);
        r.moveCenter(area.center());
        return r;
    }
    const int centreX = area.left() + (area.width() - size.width()) / 2;
    const int centreY = area.top() + (area.height() - size.height()) / 2;
    switch (align_) {
    case IconAbove:
        return QRect(QPoint(centreX, area.top() + marginY_), size);
    case IconRight:
        // Example: area x 0–99, marginX 3, 32 wide: x = 100 − 3 − 32 = 65, so the picture ends at
        // 96 with three pixels to spare.
        return QRect(QPoint(area.right() + 1 - marginX_ - size.width(), centreY), size);
    case IconOverlap:
        return QRect(QPoint(area.left() + marginX_, area.top() + marginY_), size);
    default:
        return QRect(QPoint(area.left() + marginX_, centreY), size);
    }
}

QRect ImageButton::TextRect(const QRect& area) const {
    // The text box starts as the area minus the margins, then gives up the picture's side plus one
    // more margin.
    QRect r = area.adjusted(marginX_, marginY_, -marginX_, -marginY_);
    if (image_.isNull())
        return r;
    const QRect image = ImageRect(area);
    switch (align_) {
    case IconAbove:
        r.setTop(image.bottom() + 1 + marginY_);
        break;
    case IconRight:
        r.setRight(image.left() - 1 - marginX_);
        break;
    case IconOverlap:
        break;
    default:
        r.setLeft(image.right() + 1 + marginX_);
        break;
    }
    return r;
}

void ImageButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPalette& pal = palette();
    const QRect whole = rect();
    const bool pressed = Pressed();
    const bool focused = hasFocus();
    const bool enabled = isEnabled();
    const bool flat = isFlat();
    const bool hovered = hover_ && flat;

    int background = NormalBackground;
    // Hover and pressed come before focus. The text colour is always the odd index right after the
    // chosen background.
    if (hovered || pressed)
        background = HoverBackground;
    else if (focused)
        background = FocusBackground;
    const QColor textColor = Color(background + 1);

    // Background, and the black frame of a raised button that is the default or has the focus.
    if (!transparent_)
        painter.fillRect(whole, Color(background));
    QRect edge = whole;
    // Raised buttons lose their outer pixel to the black frame, and the edges below are drawn one
    // pixel inside it.
    if (!flat && (isDefault() || focused)) {
        Frame(painter, edge, Qt::black);
        edge.adjust(1, 1, -1, -1);
    }

    // Edge.
    if (flat) {
        // A flat button shows an edge only with flatBorder_: sunken while pressed, raised while
        // hovered.
        if (flatBorder_ && pressed)
            ThinEdge(painter, edge, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        else if (flatBorder_ && hovered)
            ThinEdge(painter, edge, pal.color(QPalette::Light), pal.color(QPalette::Dark));
    } else if (pressed) {
        Frame(painter, edge, pal.color(QPalette::Dark));
    } else {
        // Two raised edges, one inside the other, give the unpressed raised button its depth.
        ThinEdge(painter, edge, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
        ThinEdge(painter, edge.adjusted(1, 1, -1, -1), pal.color(QPalette::Midlight), pal.color(QPalette::Dark));
    }

    const QPoint offset = pressed ? pressOffset_ : QPoint(0, 0);

    // Icon or bitmap; an icon in the pixels of the surface painted on (the screen's, or a grab's).
    DrawIconsFor(painter.paintEngine() && painter.paintEngine()->paintDevice()
                     ? painter.paintEngine()->paintDevice()->devicePixelRatioF()
                     : devicePixelRatioF());
    if (!image_.isNull()) {
        QPixmap picture = image_;
        if (!enabled) {
            QStyleOption option;
            option.initFrom(this);
            // A disabled button shows the style's disabled version of the main picture, never the
            // hover one.
            picture = style()->generatedIconPixmap(QIcon::Disabled, image_, &option);
        } else if ((hovered || pressed) && !hoverImage_.isNull()) {
            picture = hoverImage_;
        }
        QRect target = ImageRect(whole).translated(offset);
        // Each picture keeps its own size, placed at ImageRect's top-left, so a hover picture of
        // another size is not stretched.
        target.setSize(picture.deviceIndependentSize().toSize());
        painter.drawPixmap(target, picture);
    }

    // Text.
    const QString caption = text();
    if (!caption.isEmpty()) {
        const QRect textRect = TextRect(whole).translated(offset);
        painter.setFont(font());
        if (enabled) {
            painter.setPen(textColor);
            painter.drawText(textRect, TextFlags(), caption);
        } else {
            // Disabled text is embossed: a light copy one pixel down and right, then the dark text
            // over it.
            painter.setPen(pal.color(QPalette::Light));
            painter.drawText(textRect.translated(1, 1), TextFlags(), caption);
            painter.setPen(pal.color(QPalette::Dark));
            painter.drawText(textRect, TextFlags(), caption);
        }
    }

    // Focus mark of a flat button: a dotted rectangle inside its edge, in the text's colour, while the focus came
    // from the keyboard.
    if (flat && focused && keyboardFocus_) {
        // Two pixels in from the outside; the -1 makes the stroke cover exactly focusRect's
        // pixels.
        const QRect focusRect = whole.adjusted(2, 2, -2, -2);
        painter.setPen(QPen(textColor, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(focusRect.adjusted(0, 0, -1, -1));
    }

    // Focus rectangle of a raised button.
    if (!flat && focused) {
        // Three pixels inside the edge left after the black frame.
        const QRect focusRect = edge.adjusted(3, 3, -3, -3);
        painter.setPen(QPen(textColor, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(focusRect.adjusted(0, 0, -1, -1));
    }
}

QSize ImageButton::sizeHint() const {
    const QSize image = ImageSize();
    QSize textSize(0, 0);
    if (!text().isEmpty()) {
        const QFontMetrics metrics = fontMetrics();
        // One line, with room for the underlined mnemonic; word wrapping only comes in when the button is smaller.
        textSize = metrics.size(Qt::TextShowMnemonic, text()) + QSize(metrics.averageCharWidth(), 0);
    }
    // Two pixels of edge on each side.
    const int edge = 2 * 2;
    int width = 0;
    int height = 0;
    // Example: IconLeft with a 32 × 32 picture, 50 × 16 text and margins of 3 gives width 32 + 50
    // + 9 + 4 = 95 and height 32 + 6 + 4 = 42.
    if (image.isEmpty() || textSize.isEmpty()) {
        width = std::max(image.width(), textSize.width()) + 2 * marginX_;
        height = std::max(image.height(), textSize.height()) + 2 * marginY_;
    } else if (align_ == IconAbove) {
        width = std::max(image.width(), textSize.width()) + 2 * marginX_;
        height = image.height() + textSize.height() + 3 * marginY_;
    } else if (align_ == IconOverlap) {
        width = std::max(image.width(), textSize.width()) + 2 * marginX_;
        height = std::max(image.height(), textSize.height()) + 2 * marginY_;
    } else {
        width = image.width() + textSize.width() + 3 * marginX_;
        height = std::max(image.height(), textSize.height()) + 2 * marginY_;
    }
    return QSize(width + edge, height + edge);
}

QSize ImageButton::minimumSizeHint() const {
    // Layouts that respect the minimum never make the button smaller than its preferred size.
    return sizeHint();
}
