/*
 * Holds the drawing path shared by the insert controls: paintEvent and RenderAt both go through
 * Render, which fixes designDpi from the device when it is unset. Render then calls the subclass's
 * DrawCover and DrawFrame, each between save and restore, so neither sees the other's painter
 * state. The helpers convert sizes between resolutions with MulDiv, cache the decoded montage by
 * path and a reload flag, draw rounded boxes behind text and turn text on its side.
 */
#include "covers/ui/CoverControl.h"

#include "controls/OwnAccessible.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// A preview is a picture to assistive technology, named by the step that shows it.
class CoverControlAccessible : public QAccessibleWidget {
public:
    // Reports the control to assistive technology with the Graphic role.
    explicit CoverControlAccessible(CoverControl* control) : QAccessibleWidget(control, QAccessible::Graphic) {}
};

} // namespace

CoverControl::CoverControl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    UseOwnAccessible<CoverControl, CoverControlAccessible>();
}

void CoverControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(painter, rect());
}

void CoverControl::Render(QPainter& painter, const QRect& rect) {
    const int targetDpi = painter.device()->logicalDpiY();
    // The first drawing's resolution becomes the design one, and later drawings on other devices
    // scale fonts against it.
    if (designDpi <= 0)
        designDpi = targetDpi;
    painter.save();
    DrawCover(painter, rect, targetDpi);
    painter.restore();
    painter.save();
    DrawFrame(painter, rect);
    painter.restore();
}

void CoverControl::RenderAt(QPainter& painter, const QRect& rect, int dpi) {
    ReloadImage();
    // Replaces any designDpi fixed by an earlier drawing.
    designDpi = dpi;
    Render(painter, rect);
}

// Widens the product to 64 bits so a * b cannot overflow. Half of |c| is added with the quotient's
// sign before the truncating division, so halves round away from zero. Examples: MulDiv(11, 300,
// 72) = (3300 + 36) / 72 = 46, and MulDiv(-7, 3, 2) = (-21 - 1) / 2 = -11. A zero divisor gives
// -1.
int CoverControl::MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    const long long half = (product < 0) != (c < 0) ? -std::abs(c) / 2 : std::abs(c) / 2;
    return static_cast<int>((product + half) / c);
}

QFont CoverControl::TitleFont(int targetDpi, bool scaled) const {
    const int dpi = designDpi > 0 ? designDpi : targetDpi;
    // Negating the negative pixel height and converting it from designDpi gives points. For
    // example, -24 at 96 dpi is 18 pt, and 18 pt at 600 dpi becomes 150 pixels. The integer
    // division truncates the points.
    const int points = -fontHeight * 72 / dpi;
    int height = MulDiv(points, targetDpi, 72);
    if (scaled)
        height = static_cast<int>(height * scaleY);
    QFont font(fontFace);
    font.setPixelSize(std::max(1, height));
    return font;
}

QFont CoverControl::SpineFont(int points, int targetDpi, bool scaled) const {
    int height = MulDiv(points, targetDpi, 72);
    if (scaled)
        height = static_cast<int>(height * scaleY);
    QFont font(fontFace);
    font.setPixelSize(std::max(1, height));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

QImage LoadCoverImage(const QString& path) {
    if (path.isEmpty())
        return {};
    // Upper-casing makes the extension match regardless of case. The first listed extension found
    // in the path chooses the reader's format, and a path matching none gives a null image.
    const QString upper = path.toUpper();
    struct Kind {
        const char* extension;
        const char* format;
    };
    static const Kind kinds[] = {{".JPEG", "JPEG"}, {".JPG", "JPEG"}, {".PNG", "PNG"}, {".BMP", "BMP"},
                                 {".TIFF", "TIFF"}, {".TIF", "TIFF"}, {".GIF", "GIF"}, {".ICO", "ICO"}};
    for (const Kind& kind : kinds) {
        if (upper.contains(QLatin1String(kind.extension))) {
            QImageReader reader(path, kind.format);
            return reader.read();
        }
    }
    return {};
}

void CoverControl::DrawImage(QPainter& painter, const QRect& rect) {
    // The picture is decoded only after ReloadImage or a change of imagePath; any other drawing
    // reuses image_.
    if (reload_ || loadedPath_ != imagePath) {
        image_ = LoadCoverImage(imagePath);
        loadedPath_ = imagePath;
        reload_ = false;
    }
    if (!image_.isNull())
        painter.drawImage(rect, image_);
}

int CoverControl::TextFlags(int format) {
    const int align = format == 1 ? Qt::AlignHCenter : format == 2 ? Qt::AlignRight : Qt::AlignLeft;
    return align | Qt::AlignTop | Qt::TextWordWrap;
}

void CoverControl::DrawBox(QPainter& painter, const QRect& box, double ellipseWidth, double ellipseHeight) const {
    painter.save();
    painter.setBrush(backColor);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The rectangle is one pixel smaller each way so the outline stays inside box. The ellipse
    // sizes are diameters, halved into radii.
    painter.drawRoundedRect(QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1), ellipseWidth / 2,
                            ellipseHeight / 2, Qt::AbsoluteSize);
    painter.restore();
}

int CoverControl::DrawBoxedText(QPainter& painter, const QRect& area, const QString& text, int format,
                                double ellipseWidth, double ellipseHeight, int pad) const {
    if (text.isEmpty())
        return 0;
    const int flags = TextFlags(format);
    // The box takes the laid-out text's width plus pad on each side, clamped to the area, and
    // starts pad above the area. The right edge is exclusive, hence the + 1.
    const QRect measured = painter.fontMetrics().boundingRect(area, flags, text);
    const int centre = measured.left() + measured.width() / 2;
    const int left = std::max(area.left(), centre - measured.width() / 2 - pad);
    const int right = std::min(area.right() + 1, centre + measured.width() / 2 + pad);
    DrawBox(painter, QRect(left, area.top() - pad, right - left, measured.height() + 2 * pad), ellipseWidth,
            ellipseHeight);
    painter.setPen(textColor);
    // The text is drawn in the whole area with the same flags, so it lands where it was measured.
    painter.drawText(area, flags, text);
    painter.setPen(QPen(Qt::black));
    return measured.height();
}

void CoverControl::Outline(QPainter& painter, int l, int t, int r, int b) {
    // One is taken off each span because a one-pixel stroked rectangle covers its size plus the
    // pen width; the outline then covers l to r - 1. Spans are clamped at zero.
    painter.drawRect(QRect(l, t, std::max(0, r - l - 1), std::max(0, b - t - 1)));
}

void CoverControl::DrawRotated(QPainter& painter, const QString& text, int x, int y, bool clockwise,
                               const QRect& clip) {
    painter.save();
    // The clip is intersected with any clip already set, not put in its place.
    painter.setClipRect(clip, Qt::IntersectClip);
    painter.translate(x, y);
    painter.rotate(clockwise ? 90 : -90);
    const QFontMetrics metrics = painter.fontMetrics();
    // The baseline sits at the ascent, so the translated point is the text's top-left corner.
    painter.drawText(QPoint(0, metrics.ascent()), text);
    painter.restore();
}

QString CoverControl::FitToLength(const QFontMetrics& metrics, const QString& text, int length) {
    if (metrics.horizontalAdvance(text) <= length)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, std::max(0, length));
}
