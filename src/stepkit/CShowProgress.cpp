#include "stepkit/CShowProgress.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

CShowProgress::CShowProgress(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("pleaseWait"));
    setFixedSize(360, 90);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("pleaseWaitText"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(label_);
    setStyleSheet(QStringLiteral("CShowProgress { border: 1px solid palette(dark); }"));
}

void CShowProgress::SetText(const QString& text) {
    label_->setText(text);
    if (isVisible())
        label_->repaint();
}

QString CShowProgress::Text() const {
    return label_->text();
}

void CShowProgress::ShowNow() {
    const QWidget* owner = parentWidget();
    const QRect area = owner ? owner->frameGeometry()
                             : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                              : QRect(0, 0, 800, 600));
    move(area.center() - rect().center());
    show(); // a new window on top of the others (it stays on top)
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
