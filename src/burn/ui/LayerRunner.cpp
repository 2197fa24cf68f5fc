/*
 * Wraps a drive operation's layer work in a modal please-wait task over the owner widget, and runs
 * it there.
 */
#include "burn/ui/LayerRunner.h"

#include "stepkit/Task.h"

DriveSelection::Runner LayerRunner(QWidget* owner) {
    return [owner](const std::function<void()>& layerWork) {
        Task::RunModal(owner, QStringLiteral("Please wait while Orvanel looks for your CD and DVD writers..."),
                       [&layerWork](std::stop_token, TaskProgress&) { layerWork(); });
    };
}
