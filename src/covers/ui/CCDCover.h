#pragma once

#include "covers/ui/CoverControl.h"

// One part of a CD jewel case insert: the front booklet (no spine) or the back tray card, with a spine strip at
// each side. The back card can set its body text in three columns.
class CCDCover : public CoverControl {
    Q_OBJECT
public:
    explicit CCDCover(QWidget* parent = nullptr);

    double textMarginX = 0.1; // inset of the text area, inches
    double textMarginY = 0.3;
    bool columnsMode = false; // body text as "[DELIM]item[/DELIM]" items in three columns
    QString bodyText;
    int textFormat = 1; // 0 left, 1 centred, 2 right

    static constexpr int kSpinePoints = 11;

protected:
    void DrawCover(QPainter& painter, const QRect& rect, int targetDpi) override;
    void DrawFrame(QPainter& painter, const QRect& rect) override;

private:
    void DrawColumns(QPainter& painter, const QRect& area) const;
};
