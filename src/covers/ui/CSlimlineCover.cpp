#include "covers/ui/CSlimlineCover.h"

#include <QFontMetrics>
#include <QPainter>

CSlimlineCover::CSlimlineCover(QWidget* parent) : CoverControl(parent) {}

void CSlimlineCover::DrawCover(QPainter& painter, const QRect& rect, int targetDpi) {
    if (pageWidth <= 0 || pageHeight <= 0 || rect.isEmpty())
        return;
    QImage sheet(pageWidth, pageHeight, QImage::Format_RGB32);
    {
        QPainter page(&sheet);
        page.fillRect(sheet.rect(), backColor);
        DrawImage(page, sheet.rect());

        // The spine: the title reading top to bottom against the strip's right edge, no box.
        const QRect strip(spineOffset, 0, spineWidth, pageHeight);
        page.setFont(SpineFont(kSpinePoints, targetDpi, false));
        page.setPen(textColor);
        const int length = page.fontMetrics().horizontalAdvance(spineText);
        if (!spineText.isEmpty())
            DrawRotated(page, spineText, spineOffset + spineWidth, pageHeight / 2 - length / 2, true, strip);

        // The title, centred on the face beside the notches, no box.
        const QRect area(QPoint(notchWidth + spineOffset + spineWidth, static_cast<int>(0.65 * targetDpi)),
                         QPoint(pageWidth - 1, pageHeight - 1));
        page.setFont(TitleFont(targetDpi, false));
        page.drawText(area, TextFlags(1), title);
    }
    if (sheet.size() != rect.size())
        sheet = sheet.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    painter.drawImage(rect.topLeft(), sheet);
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
    painter.fillRect(QRect(QPoint(l, t - 1), QPoint(l + notchWidth - 1, t + notchHeight - 2)), notch);
    painter.fillRect(QRect(QPoint(l, b - notchHeight + 1), QPoint(l + notchWidth - 1, b)), notch);
}
