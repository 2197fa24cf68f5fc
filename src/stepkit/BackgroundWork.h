#pragma once

#include <QString>
#include <functional>

class QWidget;

// Runs long work on a worker thread while the please-wait box shows `text` (and, when given, the progress line
// that `progress` returns, refreshed several times a second). The GUI thread keeps serving events meanwhile, so
// the window never freezes; Run returns when the work has ended.
class BackgroundWork {
public:
    static void Run(QWidget* owner, const QString& text, const std::function<void()>& work,
                    const std::function<QString()>& progress = nullptr);
};
