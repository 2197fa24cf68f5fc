/*
 * Draws one CD jewel case insert panel for CoverControl: DrawCover paints the background and
 * picture, then the boxed spine title on both side strips, then the boxed title and the body text
 * on the face. DrawFrame adds the outline and the fold lines. Every length here is in page units
 * multiplied by scaleX or scaleY, so one drawing serves a small preview (scale below 1) and a
 * printed page (scale 1.0). The caller must set spineWidth, the scales and the text fields before
 * a draw; DrawColumns only reads bodyText.
 */
#include "covers/ui/CCDCover.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

CCDCover::CCDCover(QWidget* parent) : CoverControl(parent) {}

void CCDCover::DrawCover(QPainter& painter, const QRect& rect, int targetDpi) {
    // r and b are one past the last pixel (left plus width), not QRect::right() and bottom().
    const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
    // The spine strip width in target pixels: spineWidth 60 at scaleX 0.5 gives 30; 0 means a
    // panel without strips.
    const int s = static_cast<int>(spineWidth * scaleX);
    const int pad = static_cast<int>(20 * scaleX);
    const double ellipseW = 10 * scaleX, ellipseH = 55 * scaleY;

    painter.fillRect(rect, backColor);
    DrawImage(painter, rect);
    painter.setPen(QPen(Qt::black));

    // The spine strips: the title in a box, reading top to bottom on the right and bottom to top on the left.
    const QRect leftStrip(l, t, s, b - t), rightStrip(r - s, t, s, b - t);
    painter.setFont(SpineFont(kSpinePoints, targetDpi, true));
    const QFontMetrics spine = painter.fontMetrics();
    // The spine line is cut to fit the strip's length less a pad at each end.
    const QString spineLine = FitToLength(spine, spineText, b - t - 2 * pad);
    const int length = spine.horizontalAdvance(spineLine);
    const int height = spine.height();
    const int middle = t + (b - t) / 2;
    if (!spineLine.isEmpty() && s > 0) {
        // The box holds the text plus a pad at each end, clamped to the rectangle: with t 0, b
        // 400, length 200 and pad 20, middle is 200 and the box runs from 80 to 320.
        const int top = std::max(t, middle - length / 2 - pad);
        const int bottom = std::min(b, middle + length / 2 + pad);
        for (const QRect& strip : {leftStrip, rightStrip}) {
            // Both boxes sit 5 scaled units in from each side of their strip.
            const int boxLeft = strip.left() + static_cast<int>(5 * scaleX);
            const int boxRight = strip.left() + strip.width() - static_cast<int>(5 * scaleX);
            DrawBox(painter, QRect(boxLeft, top, boxRight - boxLeft, bottom - top), ellipseW, ellipseH);
        }
        painter.setPen(textColor);
        // On the right strip the text starts at its top end and reads downward, half a line height
        // right of the strip's centre.
        DrawRotated(painter, spineLine, rightStrip.left() + s / 2 + height / 2, middle - length / 2, true, rightStrip);
        // On the left strip the text starts at its bottom end and reads upward, half a line height
        // left of the centre.
        DrawRotated(painter, spineLine, l + s / 2 - height / 2, middle + length / 2, false, leftStrip);
        painter.setPen(QPen(Qt::black));
    }

    // The face: the title in a box at the top, the body text below it.
    QRect area;
    // The margins are inches times targetDpi, without scaleX or scaleY.
    const int top = t + static_cast<int>(textMarginY * targetDpi);
    // With strips the area starts past the left strip and ends 7 units before the right one; QRect
    // from two points includes both corners, hence the extra -1.
    if (s != 0)
        area = QRect(QPoint(l + static_cast<int>(textMarginX * targetDpi) + s, top), QPoint(r - s - 7 - 1, b - 1));
    else
        area = QRect(QPoint(l + static_cast<int>(textMarginX * targetDpi), top),
                     QPoint(r - static_cast<int>(textMarginX * targetDpi) - 1, b - 1));
    painter.setFont(TitleFont(targetDpi, true));
    if (!title.isEmpty()) {
        DrawBoxedText(painter, area, title, textFormat, ellipseW, ellipseH, pad);
        // The body starts one capital letter's height below the area's top once a title has been
        // drawn.
        area.setTop(area.top() + painter.fontMetrics().boundingRect(QStringLiteral("A")).height());
    }
    painter.setPen(textColor);
    if (columnsMode)
        DrawColumns(painter, area);
    else
        painter.drawText(area, TextFlags(textFormat), bodyText);
}

// Splits bodyText into items between the open and close markers and deals them round-robin into
// three columns: items a, b, c, d give a and d in the first, b in the second, c in the third. Text
// outside the markers is ignored; a missing close marker makes the rest of the text the last item.
// Only first-column items count for longest.
void CCDCover::DrawColumns(QPainter& painter, const QRect& area) const {
    static const QString open = QStringLiteral("[DELIM]"), close = QStringLiteral("[/DELIM]");
    QString columns[3];
    QString longest;
    int next = 0;
    for (qsizetype at = bodyText.indexOf(open); at >= 0; at = bodyText.indexOf(open, at)) {
        at += open.size();
        const qsizetype end = bodyText.indexOf(close, at);
        // A length of -1 makes mid take everything to the end of the text.
        const QString item = bodyText.mid(at, end < 0 ? -1 : end - at);
        columns[next] += item + QLatin1Char('\r');
        if (next == 0 && item.size() > longest.size())
            longest = item;
        // The next item goes to the following column, wrapping from the third back to the first.
        next = (next + 1) % 3;
        if (end < 0)
            break;
        at = end + close.size();
    }
    // Qt breaks lines at '\n'; the items are kept one per line.
    for (QString& column : columns)
        column.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const int flags = Qt::AlignTop | Qt::TextWordWrap;
    painter.drawText(area, flags | Qt::AlignLeft, columns[0]);
    QRect second = area;
    // The second column starts 1.5 times the widest first-column item from the left: a widest item
    // of 80 pixels puts it 120 pixels in.
    second.setLeft(area.left() + static_cast<int>(1.5 * painter.fontMetrics().horizontalAdvance(longest)));
    painter.drawText(second, flags | Qt::AlignLeft, columns[1]);
    // The third column is right-aligned across the whole area.
    painter.drawText(area, flags | Qt::AlignRight, columns[2]);
}

// The outline frames the whole panel; the fold lines frame each spine strip.
void CCDCover::DrawFrame(QPainter& painter, const QRect& rect) {
    const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
    const int s = static_cast<int>(spineWidth * scaleX);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black));
    if (drawOutline)
        Outline(painter, l, t, r, b);
    if (drawFoldLines) {
        // The left fold frame reaches one pixel past the strip.
        Outline(painter, l, t, l + s + 1, b);
        // min and max keep the corners in order when the strips overlap, as when 2*s is wider than
        // the panel.
        Outline(painter, std::min(r - s, l + s), t, std::max(r - s, l + s), b);
    }
}
