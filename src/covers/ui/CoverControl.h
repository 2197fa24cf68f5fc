#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

class QFontMetrics;
class QPainter;

// What the three case insert controls share: the insert's settings and one drawing routine that serves the small
// preview and the printed page alike. Every length is held in page units (device pixels of the target at the
// insert's real size) and multiplied by scaleX / scaleY when drawn; font sizes are held as pixel heights at
// designDpi and converted to the target's resolution when drawn.
class CoverControl : public QWidget {
    Q_OBJECT
public:
    explicit CoverControl(QWidget* parent = nullptr);

    // Draws the insert into `rect` of the painter's device: the cover, then its lines. The device's vertical
    // resolution is the target's; it becomes designDpi when that is not set yet.
    void Render(QPainter& painter, const QRect& rect);
    // Draws at a given design resolution (the screen's, when printing); the montage is read afresh first.
    void RenderAt(QPainter& painter, const QRect& rect, int dpi);
    // The montage file changed under the same path: it is read again at the next drawing. (A new imagePath is read
    // by itself; otherwise the decoded picture serves every drawing, as the preview repaints at each keystroke.)
    void ReloadImage() { reload_ = true; }

    // The vertical resolution at which the font height is expressed; <= 0: the target's, at the next drawing.
    int designDpi = -1;
    QColor backColor = Qt::white;
    QColor textColor = Qt::black;
    bool drawOutline = true;
    bool drawFoldLines = true;
    int spineWidth = 0; // one spine strip, page units
    int pageWidth = 0;  // the insert's size, page units
    int pageHeight = 0;
    double scaleX = 1; // target units per page unit
    double scaleY = 1;
    QString title;     // the text on the face
    QString spineText; // the text on the spine(s)
    QString imagePath; // the montage photograph; empty: none
    QString fontFace = QStringLiteral("Arial");
    int fontHeight = -24; // negative pixel height at designDpi

protected:
    virtual void DrawCover(QPainter& painter, const QRect& rect, int targetDpi) = 0;
    virtual void DrawFrame(QPainter& painter, const QRect& rect) = 0;
    void paintEvent(QPaintEvent* event) override;

    // The title font at the target's resolution, its height times scaleY when `scaled`.
    QFont TitleFont(int targetDpi, bool scaled) const;
    // The spine font: the same face at a fixed point size, normal weight.
    QFont SpineFont(int points, int targetDpi, bool scaled) const;
    // The montage stretched over the whole rectangle; nothing when there is no picture that loads.
    void DrawImage(QPainter& painter, const QRect& rect);
    // The title on a rounded box at the top of `area`, then the text drawn in the area with the text format; the
    // height of the text. An empty text draws nothing and gives 0.
    int DrawBoxedText(QPainter& painter, const QRect& area, const QString& text, int format, double ellipseWidth,
                      double ellipseHeight, int pad) const;
    // A rounded box filled with the background and outlined with the painter's pen.
    void DrawBox(QPainter& painter, const QRect& box, double ellipseWidth, double ellipseHeight) const;
    // The outline of (l, t, r, b), right and bottom excluded.
    static void Outline(QPainter& painter, int l, int t, int r, int b);
    // Text drawing flags for a format (0 left, 1 centred, 2 right): word-wrapped from the top, no mnemonics.
    static int TextFlags(int format);
    // Text rotated 90 degrees, clockwise (reading top to bottom) or counter-clockwise, with its top-left corner
    // at (x, y), clipped to `clip`.
    static void DrawRotated(QPainter& painter, const QString& text, int x, int y, bool clockwise, const QRect& clip);
    // `text` as it fits into `length` target units in the font of `metrics`: cut short with an ellipsis when it
    // is longer (a spine is only so long).
    static QString FitToLength(const QFontMetrics& metrics, const QString& text, int length);
    // Integer a * b / c, rounded.
    static int MulDiv(int a, int b, int c);

private:
    // The montage as last decoded, and the path it was decoded from.
    QImage image_;
    QString loadedPath_;
    bool reload_ = true;
};

// The picture at `path`, read as its extension says (JPEG, PNG, BMP, TIFF, GIF, ICO); null when there is none.
QImage LoadCoverImage(const QString& path);
