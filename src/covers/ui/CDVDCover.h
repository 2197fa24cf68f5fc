#pragma once

#include "covers/ui/CoverControl.h"

// The wrap-around sheet of a standard or slimline DVD case: the back panel on the left, one spine strip in the
// middle and the front panel on the right.
class CDVDCover : public CoverControl {
    Q_OBJECT
public:
    explicit CDVDCover(QWidget* parent = nullptr);

    QString frontText; // the texts on the front and back panels
    QString backText;
    double frontMarginX = 0.3; // insets of the panel text areas, inches
    double frontMarginY = 0.5;
    double backMarginX = 0.3;
    double backMarginY = 0.5;
    int textFormat = 1; // 0 left, 1 centred, 2 right

    static constexpr int kSpinePoints = 14;

protected:
    void DrawCover(QPainter& painter, const QRect& rect, int targetDpi) override;
    void DrawFrame(QPainter& painter, const QRect& rect) override;

private:
    QRect SpineStrip(const QRect& rect) const;
};
