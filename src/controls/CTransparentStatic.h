#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

// A text without a background of its own, for the step titles and header lines drawn over the dialogs' white title
// band or header picture: whatever the parent paints shows through around the letters. A new text is drawn over
// the parent's background afresh, so nothing of a longer previous text stays behind.
class CTransparentStatic : public QLabel {
    Q_OBJECT
public:
    explicit CTransparentStatic(QWidget* parent = nullptr);
    explicit CTransparentStatic(const QString& text, QWidget* parent = nullptr);

    // Black unless set.
    void SetTextColor(const QColor& color);
    QColor TextColor() const { return textColor_; }

private:
    void Init();
    void ApplyTextColor();

    QColor textColor_ = Qt::black;
};
