#include "stepkit/Task.h"

#include "stepkit/CShowProgress.h"
#include "stepkit/FocusReturn.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <exception>

Task::Task(Work work, QObject* parent) : QObject(parent), work_(std::move(work)), ticker_(new QTimer(this)) {
    connect(ticker_, &QTimer::timeout, this, &Task::PublishProgress);
}

Task::~Task() {
    // The worker may still be posting its end to this object; once it is joined nothing else can, and the
    // QObject destructor drops whatever is still queued.
    stop_.request_stop();
    if (worker_.joinable())
        worker_.join();
}

bool Task::Start() {
    if (started_)
        return false;
    started_ = true;
    ticker_->start(progressInterval_);
    // The worker gets the token of our own stop source, so Cancel works the same before and after the thread
    // has started.
    worker_ = std::jthread([this, token = stop_.get_token()] {
        bool threw = false;
        QString error;
        try {
            if (work_)
                work_(token, progress_);
        } catch (const std::exception& e) {
            threw = true;
            error = QString::fromUtf8(e.what());
        } catch (...) {
            threw = true;
            error = tr("An unexpected error occurred.");
        }
        QMetaObject::invokeMethod(
            this, [this, threw, error] { End(threw, error); }, Qt::QueuedConnection);
    });
    return true;
}

void Task::Cancel() {
    if (ended_)
        return;
    stop_.request_stop();
}

void Task::PublishProgress() {
    const qint64 done = progress_.Done();
    const qint64 total = progress_.Total();
    if (done == sentDone_ && total == sentTotal_)
        return;
    sentDone_ = done;
    sentTotal_ = total;
    emit progressed(done, total);
}

void Task::End(bool threw, const QString& error) {
    if (ended_)
        return;
    ticker_->stop();
    if (worker_.joinable())
        worker_.join(); // it has posted this call and returns at once
    PublishProgress();
    ended_ = true;
    if (stop_.stop_requested())
        outcome_ = Outcome::Cancelled;
    else if (threw)
        outcome_ = Outcome::Failed;
    else
        outcome_ = Outcome::Finished;
    error_ = outcome_ == Outcome::Failed ? error : QString();

    // A receiver may delete the Task from one of these signals.
    const QPointer<Task> alive(this);
    switch (outcome_) {
    case Outcome::Finished:
        emit finished();
        break;
    case Outcome::Cancelled:
        emit cancelled();
        break;
    case Outcome::Failed:
        emit failed(error_);
        break;
    }
    if (alive)
        emit ended(outcome_);
}

Task::Outcome Task::RunModal(QWidget* owner, const QString& text, Work work, Describe describe, bool cancellable,
                             QString* error) {
    Task task(std::move(work));
    // After the box, which may have taken the activation, the owner's window has the keyboard again.
    const FocusReturn focusBack(owner);
    CShowProgress box(owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.SetText(text);
    const auto refresh = [&] {
        if (describe)
            box.SetProgressText(describe(task.Progress()));
    };
    refresh();
    box.SetCancellable(cancellable);
    connect(&box, &CShowProgress::cancelRequested, &task, &Task::Cancel);

    QEventLoop loop;
    connect(&task, &Task::ended, &loop, &QEventLoop::quit);
    connect(&task, &Task::progressed, &box, refresh);

    // Started before the box shows: showing it serves events already, and a click on Cancel then must find a
    // running task. The end cannot slip by unseen, since it is checked before the loop starts.
    task.Start();
    box.ShowNow();
    // The box is application-modal: clicks and keys meant for any other window are dropped while it is up (not
    // held back for later), and only its Cancel button, when it has one, takes input.
    if (!task.HasEnded())
        loop.exec();
    refresh();
    box.hide();
    if (error)
        *error = task.ErrorText();
    return task.Result();
}
