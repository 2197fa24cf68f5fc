#pragma once

#include "covers/ui/CoverControl.h"

// The single sheet of a slimline CD case: a narrow spine strip near the left edge, the title on the face, and two
// notches cut out at the left corners. The sheet is drawn at page size off-screen and shrunk onto the target.
class CSlimlineCover : public CoverControl {
    Q_OBJECT
public:
    explicit CSlimlineCover(QWidget* parent = nullptr);

    int spineOffset = 0; // the spine strip's distance from the left edge, page units
    int notchWidth = 0;  // the notches, target units
    int notchHeight = 0;

    static constexpr int kSpinePoints = 7;
    // The notches show in this grey on the preview; on paper they are white.
    static QColor PreviewNotchColor() { return QColor(172, 168, 153); }

protected:
    void DrawCover(QPainter& painter, const QRect& rect, int targetDpi) override;
    void DrawFrame(QPainter& painter, const QRect& rect) override;
};
