/*
 * Draws a slimline CD insert onto the painter's device. DrawCover fills the background and
 * stretches the montage over it, then draws the spine text on its side in a rounded box and the
 * title in a box on the face. DrawFrame then adds the outline, the spine fold lines and the two
 * corner cut-outs. Render calls DrawCover before DrawFrame, so the cut-out fills land on top of
 * the picture.
 */
#include "covers/ui/CSlimlineCover.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

CSlimlineCover::CSlimlineCover(QWidget* parent) : CoverControl(parent) {}

// Measures the text's tight ink height in the 11 pt spine font, which is its extent across the
// strip once it is turned. When that height is over 85% of the strip, the pixel size is scaled by
// room / ink. Example: a 40-unit strip gives room 34, and ink 45 at 46 pixels gives 46 * 34 / 45 =
// 34 pixels. The ink > 0 test keeps an inkless text from dividing by zero.
QFont CSlimlineCover::SpineFontAcross(const QString& text, int targetDpi, int across) const {
    QFont font = SpineFont(kSpinePoints, targetDpi, true);
    const int ink = QFontMetrics(font).tightBoundingRect(text).height();
    const double room = kSpineInk * across;
    if (ink > room && ink > 0) {
        // The floor is 6 pt at the target's resolution times scaleY, and at least one pixel; 6 pt
        // at 300 dpi is 25 pixels.
        const int smallest = std::max(1, static_cast<int>(MulDiv(kSmallestSpinePoints, targetDpi, 72) * scaleY));
        font.setPixelSize(std::max(smallest, static_cast<int>(font.pixelSize() * room / ink)));
    }
    return font;
}

void CSlimlineCover::DrawCover(QPainter& painter, const QRect& rect, int targetDpi) {
    const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
    const int pad = static_cast<int>(20 * scaleX);
    const double ellipseW = 10 * scaleX, ellipseH = 55 * scaleY;

    painter.fillRect(rect, backColor);
    DrawImage(painter, rect);
    painter.setPen(QPen(Qt::black));

    // The spine: the title in a box across the narrow strip, reading top to bottom, its letters centred in the strip.
    const int left = l + static_cast<int>(spineOffset * scaleX);
    const int s = static_cast<int>(spineWidth * scaleX);
    const QRect strip(left, t, s, b - t);
    if (!spineText.isEmpty() && s > 0) {
        painter.setFont(SpineFontAcross(spineText, targetDpi, s));
        const QFontMetrics spine = painter.fontMetrics();
        // A text longer than the strip's height, less a pad at each end, is cut short with an
        // ellipsis.
        const QString text = FitToLength(spine, spineText, b - t - 2 * pad);
        const int length = spine.horizontalAdvance(text);
        const QRect ink = spine.tightBoundingRect(text);
        const int middle = t + (b - t) / 2;
        // The box spans the text plus a pad at each end, centred on the sheet's middle and clamped
        // to the sheet. On a sheet from 0 to 1000, with length 300 and pad 20, it runs from 330 to
        // 670.
        DrawBox(painter,
                QRect(left, std::max(t, middle - length / 2 - pad), s,
                      std::min(b, middle + length / 2 + pad) - std::max(t, middle - length / 2 - pad)),
                ellipseW, ellipseH);
        painter.setPen(textColor);
        // Turned clockwise, the text's top lies at the reference point's x and its letters to the left of it.
        const int centre = left + s / 2;
        // Shifting by the ascent plus the middle of the ink's top and bottom centres the letters'
        // ink, not the line box, on the strip's middle.
        DrawRotated(painter, text, centre + spine.ascent() + (ink.top() + ink.bottom()) / 2, middle - length / 2, true,
                    strip);
        painter.setPen(QPen(Qt::black));
    }

    // The title, centred on the face beside the notches, in a box.
    const QRect area(QPoint(l + notchWidth + static_cast<int>((spineOffset + spineWidth) * scaleX),
                            t + static_cast<int>(0.65 * targetDpi * scaleY)),
                     QPoint(r - 1, b - 1));
    painter.setFont(TitleFont(targetDpi, true));
    DrawBoxedText(painter, area, title, 1, ellipseW, ellipseH, pad);
}

void CSlimlineCover::DrawFrame(QPainter& painter, const QRect& rect) {
    const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black));
    if (drawOutline)
        Outline(painter, l, t, r, b);
    if (drawFoldLines && drawOutline) {
        const int spineLeft = l + static_cast<int>(spineOffset * scaleX);
        Outline(painter, spineLeft, t, spineLeft + static_cast<int>(spineWidth * scaleX) + 1, b);
    }
    if (drawOutline) {
        Outline(painter, l, t, l + notchWidth + 1, t + notchHeight);
        Outline(painter, l, b - notchHeight, l + notchWidth + 1, b);
    }
    // The cut-outs: white on paper, grey on the preview so that they show.
    const QColor notch = scaleY == 1.0 ? QColor(Qt::white) : PreviewNotchColor();
    // Each fill covers the notch outline's left line and its line along the sheet edge. It stops
    // before the inner lines, which remain as the cut guide.
    painter.fillRect(QRect(QPoint(l, t - 1), QPoint(l + notchWidth - 1, t + notchHeight - 2)), notch);
    painter.fillRect(QRect(QPoint(l, b - notchHeight + 1), QPoint(l + notchWidth - 1, b)), notch);
}
