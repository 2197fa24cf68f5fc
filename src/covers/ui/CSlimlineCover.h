#pragma once

#include "covers/ui/CoverControl.h"

// The single sheet of a slimline CD case: a narrow spine strip near the left edge, the title on the face, and two
// notches cut out at the left corners. Drawn like the other inserts, straight onto the target: the montage, then
// the spine text and the title, each in a box, as text.
class CSlimlineCover : public CoverControl {
    Q_OBJECT
public:
    explicit CSlimlineCover(QWidget* parent = nullptr);

    int spineOffset = 0; // the spine strip's distance from the left edge, page units
    int notchWidth = 0;  // the notches, target units
    int notchHeight = 0;

    // The spine text is as large as the CD case's (11 pt) where its letters fit across the 3 mm strip, and
    // smaller where they would not (letters that reach below the line), down to 6 pt.
    static constexpr int kSpinePoints = 11;
    static constexpr int kSmallestSpinePoints = 6;
    // The part of the strip's width the letters may take.
    static constexpr double kSpineInk = 0.85;
    // The notches show in this grey on the preview; on paper they are white.
    static QColor PreviewNotchColor() { return QColor(172, 168, 153); }

protected:
    void DrawCover(QPainter& painter, const QRect& rect, int targetDpi) override;
    void DrawFrame(QPainter& painter, const QRect& rect) override;

private:
    // The spine font for `text` across a strip `across` target units wide.
    QFont SpineFontAcross(const QString& text, int targetDpi, int across) const;
};
