/*
 * Draws one insert sheet for a DVD-style case: a back panel on the left, a front panel on the
 * right and a spine strip in the middle. DrawCover paints the background and picture, then the
 * spine title rotated in a box, then each panel's text in a box. DrawFrame outlines the sheet and,
 * with fold lines on, the spine strip. SpineStrip gives both methods the same strip, so spineWidth
 * and scaleX must be set before either draws.
 */
#include "covers/ui/CDVDCover.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

CDVDCover::CDVDCover(QWidget* parent) : CoverControl(parent) {}

// The strip is centred on the sheet: left 0, width 1000 and a 60 pixel strip put it at 470.
QRect CDVDCover::SpineStrip(const QRect& rect) const {
    const int s = static_cast<int>(spineWidth * scaleX);
    return QRect(rect.left() + rect.width() / 2 - s / 2, rect.top(), s, rect.height());
}

void CDVDCover::DrawCover(QPainter& painter, const QRect& rect, int targetDpi) {
    const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
    const int w = rect.width();
    const int s = static_cast<int>(spineWidth * scaleX);
    const int pad = static_cast<int>(20 * scaleX);
    // These box corner radii are wider and lower than those of the CD insert.
    const double ellipseW = 55 * scaleX, ellipseH = 22 * scaleY;

    painter.fillRect(rect, backColor);
    DrawImage(painter, rect);
    painter.setPen(QPen(Qt::black));

    // The spine: the title in a box, reading top to bottom, centred in the strip.
    const QRect strip = SpineStrip(rect);
    painter.setFont(SpineFont(kSpinePoints, targetDpi, true));
    const QFontMetrics spine = painter.fontMetrics();
    const QString spineLine = FitToLength(spine, spineText, b - t - 2 * pad);
    const int length = spine.horizontalAdvance(spineLine);
    const int height = spine.height();
    const int middle = t + (b - t) / 2;
    const int stripCentre = strip.left() + s / 2;
    if (!spineLine.isEmpty() && s > 0) {
        // The box holds the text's height plus a pad each side, clamped to the strip, and its
        // length plus a pad each end, clamped to the sheet.
        const int left = std::max(strip.left(), stripCentre - height / 2 - pad);
        const int right = std::min(strip.left() + s, stripCentre + height / 2 + pad);
        const int top = std::max(t, middle - length / 2 - pad);
        const int bottom = std::min(b, middle + length / 2 + pad);
        DrawBox(painter, QRect(left, top, right - left, bottom - top), ellipseW, ellipseH);
        painter.setPen(textColor);
        DrawRotated(painter, spineLine, stripCentre + height / 2, middle - length / 2, true, strip);
        painter.setPen(QPen(Qt::black));
    }

    // The two panels, back first.
    painter.setFont(TitleFont(targetDpi, true));
    // The back panel ends 5 scaled units and one pixel before the spine strip.
    const QRect back(QPoint(l + static_cast<int>(backMarginX * targetDpi * scaleX),
                            t + static_cast<int>(backMarginY * targetDpi * scaleY)),
                     QPoint(strip.left() - static_cast<int>(5 * scaleX) - 1, b - static_cast<int>(5 * scaleY) - 1));
    // The front panel starts a full spine width past the middle, half a strip beyond the strip's
    // right edge, and ends 5 unscaled units from the right.
    const QRect front(QPoint(l + static_cast<int>(frontMarginX * targetDpi * scaleX) + w / 2 + s,
                             t + static_cast<int>(frontMarginY * targetDpi * scaleY)),
                      QPoint(r - 5 - 1, b - 5 - 1));
    DrawBoxedText(painter, back, backText, textFormat, ellipseW, ellipseH, pad);
    DrawBoxedText(painter, front, frontText, textFormat, ellipseW, ellipseH, pad);
}

void CDVDCover::DrawFrame(QPainter& painter, const QRect& rect) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black));
    // Without the outline nothing is drawn, fold lines included.
    if (!drawOutline)
        return;
    Outline(painter, rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
    if (drawFoldLines) {
        const QRect strip = SpineStrip(rect);
        Outline(painter, strip.left(), strip.top(), strip.left() + strip.width(), strip.top() + strip.height());
    }
}
