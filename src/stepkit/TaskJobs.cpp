/*
 * Runs each job as a Task parented to this object and passes its progress and its end on to the
 * job's callbacks. Stopping, waiting and counting go through findChildren, so they act only on the
 * Tasks not yet deleted.
 */
#include "stepkit/TaskJobs.h"

#include "stepkit/Task.h"

namespace {

// Turns a Task's outcome into a JobEnd: Finished gives a default JobEnd, and only Failed carries
// the error text, converted to std::string.
JobEnd EndOf(const Task& task) {
    switch (task.Result()) {
    case Task::Outcome::Cancelled:
        return {JobEnd::Outcome::Stopped, {}};
    case Task::Outcome::Failed:
        return {JobEnd::Outcome::Failed, task.ErrorText().toStdString()};
    case Task::Outcome::Finished:
        break;
    }
    return {};
}

} // namespace

void TaskJobs::Start(Job job) {
    auto* task = new Task(std::move(job.work), this);
    if (job.progressed)
        connect(task, &Task::progressed, this,
                [progressed = job.progressed](qint64 done, qint64 total) { progressed(done, total); });
    connect(task, &Task::ended, this, [task, ended = std::move(job.ended)](Task::Outcome) {
        const JobEnd end = EndOf(*task);
        // deleteLater, not delete, because this runs inside the Task's own ended signal; the
        // JobEnd is read first, before the Task goes.
        task->deleteLater();
        if (ended)
            ended(end);
    });
    task->Start();
}

void TaskJobs::StopAll() {
    // Only direct children are reached; Cancel on a Task that has ended does nothing.
    for (Task* task : findChildren<Task*>(QString(), Qt::FindDirectChildrenOnly))
        task->Cancel();
}

void TaskJobs::StopAndWait() {
    // A Task that is destroyed stops its work, waits for it and emits nothing more.
    qDeleteAll(findChildren<Task*>(QString(), Qt::FindDirectChildrenOnly));
}

int TaskJobs::Running() const {
    int running = 0;
    for (const Task* task : findChildren<Task*>(QString(), Qt::FindDirectChildrenOnly))
        running += task->IsRunning() ? 1 : 0;
    return running;
}
