#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

// Shows a bitmap scaled to fit the control with its shape kept (a small one is enlarged), at the top-left corner,
// the rest of the control in the button-face colour. The photo index step shows a template's screenshot in it.
// Without a picture the control paints nothing.
//
// To assistive technology it is a picture (role Graphic) named by its accessibleName; while it shows nothing, its
// description says so (EmptyDescription), otherwise its description is the widget's accessibleDescription.
class PicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QWidget* parent = nullptr);

    // Loads a BMP file; false, and no picture, when it is missing or not a readable BMP file.
    bool LoadPicture(const QString& path);
    // Shows a picture the caller already has; a null image clears the control.
    void SetPicture(const QImage& picture);
    void Clear() { SetPicture(QImage()); }

    bool HasPicture() const { return !source_.isNull(); }

    // What assistive technology reads as the description while no picture is shown; "No picture" unless set.
    void SetEmptyDescription(const QString& text);
    QString EmptyDescription() const { return emptyDescription_; }
    QSize PictureSize() const { return source_.size(); }
    // The size the picture is shown at; empty when nothing is shown.
    QSize FittedSize() const { return fitted_.isNull() ? QSize() : fitted_.size(); }

    // The size a w × h picture is shown at in a W × H area: scale = min(W ÷ w, H ÷ h), each side w·scale + 0.5
    // truncated. Empty when either size is empty or the result would be.
    static QSize FitSize(const QSize& picture, const QSize& area);
    // After a resize: whether a picture shown at `fitted` must be scaled again for `area` — it sticks out, or
    // it is narrower and lower than the area both at once.
    static bool NeedsRefit(const QSize& fitted, const QSize& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refit();
    void AnnounceDescription();

    QImage source_;
    QPixmap fitted_;
    QString emptyDescription_ = QStringLiteral("No picture");
};
