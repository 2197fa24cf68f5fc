#include "stepkit/CShowProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 360;
constexpr int kPlainHeight = 90;
constexpr int kProgressLineHeight = 24;
constexpr int kCancelRowHeight = 36;
} // namespace

CShowProgress::CShowProgress(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("pleaseWait"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("pleaseWaitText"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(label_, 1);

    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("pleaseWaitProgress"));
    progress_->setAlignment(Qt::AlignCenter);
    progress_->setFrameShape(QFrame::NoFrame);
    progress_->hide();
    layout->addWidget(progress_);

    cancel_ = new QPushButton(tr("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setAutoDefault(false);
    cancel_->hide();
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // One request is enough; the button stays visible so the box does not jump while the work winds down.
        cancel_->setEnabled(false);
        emit cancelRequested();
    });

    setStyleSheet(QStringLiteral("CShowProgress { border: 1px solid palette(dark); }"));
    UpdateSize();
}

void CShowProgress::SetText(const QString& text) {
    label_->setText(text);
    if (isVisible())
        label_->repaint();
}

QString CShowProgress::Text() const {
    return label_->text();
}

void CShowProgress::SetProgressText(const QString& text) {
    if (text == progress_->text() && progress_->isHidden() == text.isEmpty())
        return;
    progress_->setText(text);
    progress_->setHidden(text.isEmpty());
    UpdateSize();
    if (isVisible())
        progress_->repaint();
}

QString CShowProgress::ProgressText() const {
    return progress_->text();
}

void CShowProgress::SetCancellable(bool cancellable) {
    cancel_->setVisible(cancellable);
    cancel_->setEnabled(cancellable);
    UpdateSize();
}

bool CShowProgress::IsCancellable() const {
    return !cancel_->isHidden();
}

void CShowProgress::closeEvent(QCloseEvent* event) {
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void CShowProgress::UpdateSize() {
    int height = kPlainHeight;
    if (!progress_->isHidden())
        height += kProgressLineHeight;
    if (!cancel_->isHidden())
        height += kCancelRowHeight;
    setFixedSize(kWidth, height);
}

void CShowProgress::ShowNow() {
    // Over the owner's window; a window not shown yet (a step still preparing what it shows) has no place on the
    // screen, and the box then stands in the middle of the screen, where the window will appear.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : QApplication::primaryScreen();
    const QRect area = owner && owner->isVisible() ? owner->frameGeometry()
                       : screen                    ? screen->availableGeometry()
                                                   : QRect(0, 0, 800, 600);
    move(area.center() - rect().center());
    show(); // a new window on top of the others (it stays on top)
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
