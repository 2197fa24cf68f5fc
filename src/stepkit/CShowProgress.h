#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The please-wait box: a small captionless window with one centred text, shown over its owner while long work
// runs. It paints its text at once when shown, and the text can change while it is up. Below the text it can show
// a progress line, and a Cancel button for work that may be stopped; without them it is the plain box.
class CShowProgress : public QWidget {
    Q_OBJECT
public:
    explicit CShowProgress(QWidget* owner = nullptr);

    void SetText(const QString& text);
    QString Text() const;
    // A second, smaller line under the text ("1,234 of 5,000 photographs"); an empty text hides it.
    void SetProgressText(const QString& text);
    QString ProgressText() const;
    // Shows or hides the Cancel button. Clicking it disables it and emits cancelRequested once.
    void SetCancellable(bool cancellable);
    bool IsCancellable() const;
    // Shows the box centred over its owner and paints it before returning.
    void ShowNow();

signals:
    void cancelRequested();

protected:
    // The window system cannot close the box (Alt+F4): it stays until the work it stands for has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateSize();

    QLabel* label_ = nullptr;
    QLabel* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
