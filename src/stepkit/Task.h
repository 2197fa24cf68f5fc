#pragma once

#include "base/TaskProgress.h"

#include <QObject>
#include <QString>
#include <functional>
#include <stop_token>
#include <thread>

class QTimer;
class QWidget;

// Runs one piece of long work on a worker thread and reports back on the thread the Task lives on (the GUI
// thread). The work gets a stop token and a TaskProgress; it must not touch widgets. While it runs, the Task reads
// the progress a few times a second and emits `progressed` when the numbers changed, and once more before the end
// when the last numbers were not sent yet. The end comes as exactly one of `finished`, `cancelled` or
// `failed`, followed by `ended`:
//   - cancelled: Cancel() was called before the end was delivered, whether or not the work noticed the stop;
//   - failed: the work threw; the signal carries the exception's what() text;
//   - finished: otherwise.
// A Task runs its work once. Destroying a running Task asks the work to stop and waits for it; a destroyed Task
// emits nothing more.
class Task : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(std::stop_token, TaskProgress&)>;
    using Describe = std::function<QString(const TaskProgress&)>;

    enum class Outcome { Finished, Cancelled, Failed };
    Q_ENUM(Outcome)

    explicit Task(Work work, QObject* parent = nullptr);
    ~Task() override;

    // Starts the work; false when it was started before.
    bool Start();
    // Asks the work to stop (through its stop token). The end then comes as `cancelled`, unless it had already
    // been delivered. Before Start, the work later starts with its stop already requested.
    void Cancel();

    bool IsRunning() const { return started_ && !ended_; }
    bool HasEnded() const { return ended_; }
    // The outcome and, for Failed, the error text; meaningful once HasEnded().
    Outcome Result() const { return outcome_; }
    QString ErrorText() const { return error_; }
    const TaskProgress& Progress() const { return progress_; }
    // How often the progress is read, in milliseconds (100 unless set); takes effect at the next Start.
    void SetProgressInterval(int milliseconds) { progressInterval_ = milliseconds; }

    // Runs `work` while the please-wait box shows `text` over `owner`, and returns when the work has ended. The
    // window keeps painting meanwhile, but the user cannot work in it: the box is application-modal. `describe`,
    // when given, turns the progress into the box's progress line, refreshed several times a second. With
    // `cancellable` the box has a Cancel button that cancels the work. For Failed, `error` receives the text.
    static Outcome RunModal(QWidget* owner, const QString& text, Work work, Describe describe = {},
                            bool cancellable = false, QString* error = nullptr);

signals:
    void progressed(qint64 done, qint64 total);
    void finished();
    void cancelled();
    void failed(const QString& error);
    void ended(Task::Outcome outcome);

private:
    void PublishProgress();
    void End(bool threw, const QString& error);

    Work work_;
    TaskProgress progress_;
    std::stop_source stop_;
    std::jthread worker_;
    QTimer* ticker_ = nullptr;
    int progressInterval_ = 100;
    qint64 sentDone_ = -1;
    qint64 sentTotal_ = -1;
    bool started_ = false;
    bool ended_ = false;
    Outcome outcome_ = Outcome::Finished;
    QString error_;
};
