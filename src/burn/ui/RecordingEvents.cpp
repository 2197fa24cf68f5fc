#include "burn/ui/RecordingEvents.h"

#include <mutex>

// What the handlers installed on the library hold instead of the bridge itself: a layer thread may have copied a
// handler just before the bridge removed it and call it afterwards, so the handlers reach the bridge only through
// this link, which the bridge cuts under the mutex while it is being destroyed.
struct RecordingEvents::Link {
    std::mutex mutex;
    RecordingEvents* bridge = nullptr;

    // Queues `emitEvent` to run on the bridge's thread. Qt drops it if the bridge is destroyed before it runs.
    template <typename F> void Post(F&& emitEvent) {
        std::lock_guard lock(mutex);
        if (bridge)
            QMetaObject::invokeMethod(bridge, std::forward<F>(emitEvent), Qt::QueuedConnection);
    }
};

RecordingEvents::RecordingEvents(RecordingLibrary& library, QObject* parent)
    : QObject(parent), library_(library), link_(std::make_shared<Link>()) {
    qRegisterMetaType<ProcessInfo>();
    link_->bridge = this;

    // The lambdas queued below run on the bridge's thread and only while the bridge exists, so they may use it.
    library_.SetBurnDoneEventCallback([link = link_, self = this](const std::string& error) {
        link->Post([self, text = QString::fromStdString(error)] { emit self->burnDone(text); });
    });
    library_.SetProcessEventCallback([link = link_, self = this](const ProcessInfo& progress) {
        link->Post([self, progress] { emit self->process(progress); });
    });
    library_.SetEraseDoneEventCallback([link = link_, self = this](const std::string& error) {
        link->Post([self, text = QString::fromStdString(error)] { emit self->eraseDone(text); });
    });
    library_.SetFinalizeEventCallback([link = link_, self = this] { link->Post([self] { emit self->finalizing(); }); });
}

RecordingEvents::~RecordingEvents() {
    library_.SetBurnDoneEventCallback({});
    library_.SetProcessEventCallback({});
    library_.SetEraseDoneEventCallback({});
    library_.SetFinalizeEventCallback({});
    // A handler the layer copied before this point may still be running; once the link is cut it posts nothing,
    // and what it posted before is removed from the queue when QObject's destructor runs.
    std::lock_guard lock(link_->mutex);
    link_->bridge = nullptr;
}
