/*
 * Implements the preview widget: LoadPicture reads a file as BMP only and passes the image to
 * SetPicture, which stores it, rescales it through Refit into the cached pixmap and repaints.
 * resizeEvent rescales only when NeedsRefit says the cached size no longer suits the new area.
 * paintEvent draws that pixmap at the top-left corner and fills the uncovered strips with the
 * button colour. When the control goes from empty to showing a picture, or back, a
 * DescriptionChanged event is sent, because the accessible interface installed in the constructor
 * reports EmptyDescription only while no picture is held.
 */
#include "controls/PicturePreview.h"

#include "controls/OwnAccessible.h"

#include <QAccessibleWidget>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

namespace {

// Reports the widget as a Graphic and replaces the description with EmptyDescription only while
// nothing is loaded; every other text comes from QAccessibleWidget.
class PicturePreviewAccessible : public QAccessibleWidget {
public:
    explicit PicturePreviewAccessible(PicturePreview* preview) : QAccessibleWidget(preview, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override {
        // The cast holds because the factory builds this interface only after qobject_cast to
        // PicturePreview has succeeded.
        const auto* preview = static_cast<const PicturePreview*>(widget());
        if (t == QAccessible::Description && !preview->HasPicture())
            return preview->EmptyDescription();
        return QAccessibleWidget::text(t);
    }
};

} // namespace

PicturePreview::PicturePreview(QWidget* parent) : QWidget(parent) {
    // Qt builds the interface the first time it is asked for one, so the factory has to be in
    // place before that happens.
    UseOwnAccessible<PicturePreview, PicturePreviewAccessible>();
}

bool PicturePreview::LoadPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened also clears any earlier picture, so a failed load never
        // leaves the old one on show.
        SetPicture(QImage());
        return false;
    }
    QImageReader reader(&file, "bmp");
    // Only BMP files: a file of any other kind is not taken for one because of its content.
    reader.setAutoDetectImageFormat(false);
    // A failed read gives a null image, which clears the control; the result is then read back
    // through HasPicture.
    SetPicture(reader.read());
    return HasPicture();
}

void PicturePreview::SetPicture(const QImage& picture) {
    // Comparing before and after announces only the change between empty and shown, not a swap
    // from one picture to another.
    const bool had = HasPicture();
    source_ = picture;
    fitted_ = QPixmap();
    Refit();
    update();
    if (had != HasPicture())
        AnnounceDescription();
}

void PicturePreview::SetEmptyDescription(const QString& text) {
    emptyDescription_ = text;
    if (!HasPicture())
        AnnounceDescription();
}

void PicturePreview::AnnounceDescription() {
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

QSize PicturePreview::FitSize(const QSize& picture, const QSize& area) {
    if (picture.width() <= 0 || picture.height() <= 0 || area.isEmpty())
        return {};
    // Example: a 400 × 200 picture in a 300 × 300 area gives scale = min(0.75, 1.5) = 0.75, so the
    // sides are 300.5 and 150.5 truncated, which is 300 × 150.
    const double scale = std::min(static_cast<double>(area.width()) / picture.width(),
                                  static_cast<double>(area.height()) / picture.height());
    const QSize fitted(static_cast<int>(picture.width() * scale + 0.5),
                       static_cast<int>(picture.height() * scale + 0.5));
    // A thin picture can round one side down to 0, for example 1000 × 1 in 100 × 100 gives a
    // height of 0.6 truncated to 0, so it is reported as empty.
    return fitted.isEmpty() ? QSize() : fitted;
}

bool PicturePreview::NeedsRefit(const QSize& fitted, const QSize& area) {
    if (fitted.isEmpty())
        return true;
    const bool sticksOut = fitted.width() > area.width() || fitted.height() > area.height();
    // A size that touches the area on one side is kept. For example, 300 × 150 in a 300 × 400 area
    // is not scaled again.
    const bool smallerBothWays = fitted.width() < area.width() && fitted.height() < area.height();
    return sticksOut || smallerBothWays;
}

void PicturePreview::Refit() {
    fitted_ = QPixmap();
    const QSize size = FitSize(source_.size(), this->size());
    if (source_.isNull() || size.isEmpty())
        return;
    fitted_ = QPixmap::fromImage(source_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void PicturePreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!source_.isNull() && NeedsRefit(FittedSize(), event->size())) {
        Refit();
        update();
    }
}

void PicturePreview::paintEvent(QPaintEvent* /*event*/) {
    if (fitted_.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, fitted_);
    const QColor face = palette().color(QPalette::Button);
    const QRect all = rect();
    // The right strip spans the full height and the bottom strip the full width, so the
    // bottom-right corner is filled by both.
    if (fitted_.width() < all.width())
        painter.fillRect(QRect(fitted_.width(), 0, all.width() - fitted_.width(), all.height()), face);
    if (fitted_.height() < all.height())
        painter.fillRect(QRect(0, fitted_.height(), all.width(), all.height() - fitted_.height()), face);
}
