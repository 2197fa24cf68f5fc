#pragma once

#include "base/JobRunner.h"

#include <QObject>

// The job runner of a step: every job is a Task of its own, a child of this object, let go once it has ended (so
// that `ended` may start the next job). Destroying it stops the running jobs and waits for them; their `ended`
// then never runs.
class TaskJobs : public QObject, public JobRunner {
    Q_OBJECT
public:
    explicit TaskJobs(QObject* parent = nullptr) : QObject(parent) {}
    ~TaskJobs() override { StopAndWait(); }

    void Start(Job job) override;
    void StopAll() override;
    // Stops the running jobs and waits for them, without their `ended`.
    void StopAndWait();
    // How many jobs are running.
    int Running() const;
};
