#pragma once

#include <QWidget>

class QLabel;

// The please-wait box: a small captionless window with one centred text, shown over its owner while long work
// runs. It paints its text at once when shown, and the text can change while it is up.
class CShowProgress : public QWidget {
    Q_OBJECT
public:
    explicit CShowProgress(QWidget* owner = nullptr);

    void SetText(const QString& text);
    QString Text() const;
    // Shows the box centred over its owner and paints it before returning.
    void ShowNow();

private:
    QLabel* label_ = nullptr;
};
