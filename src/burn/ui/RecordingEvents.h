#pragma once

#include "burn/core/RecordingLibrary.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <memory>

Q_DECLARE_METATYPE(ProcessInfo)

// Hands the recording layer's events to the GUI thread. The layer raises them on threads of its own; this bridge
// installs itself as the layer's four event handlers and emits each event again as a signal on the thread it lives
// on (the GUI thread), always later through the event queue, never from inside the layer's call. A step connects
// with itself as the receiver, so a step that is gone is never called.
//
// Only one bridge may serve a library at a time (the layer holds one handler per event). The library must outlive
// the bridge. Destroying the bridge removes its handlers from the library, and an event that a layer thread is
// raising at that very moment, or that is still queued, is dropped.
class RecordingEvents : public QObject {
    Q_OBJECT
public:
    explicit RecordingEvents(RecordingLibrary& library, QObject* parent = nullptr);
    ~RecordingEvents() override;

    RecordingEvents(const RecordingEvents&) = delete;
    RecordingEvents& operator=(const RecordingEvents&) = delete;

signals:
    // The write has ended; `error` is empty when it worked.
    void burnDone(const QString& error);
    // Progress of a write or an erase.
    void process(const ProcessInfo& progress);
    // The erase has ended; `error` is empty when it worked.
    void eraseDone(const QString& error);
    // The write is closing the disc.
    void finalizing();

private:
    struct Link;

    RecordingLibrary& library_;
    std::shared_ptr<Link> link_;
};
