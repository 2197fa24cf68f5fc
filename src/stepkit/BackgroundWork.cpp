/*
 * Shows the please-wait box and runs the work on its own thread. Meanwhile a local event loop
 * keeps serving events and a timer refreshes the text every 150 ms. When the work ends it rethrows
 * any exception the work threw, on the caller's thread.
 */
#include "stepkit/BackgroundWork.h"

#include "stepkit/CShowProgress.h"

#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <thread>

void BackgroundWork::Run(QWidget* owner, const QString& text, const std::function<void()>& work,
                         const std::function<QString()>& progress) {
    CShowProgress box(owner);
    const auto describe = [&] { return progress ? text + QStringLiteral("\n\n") + progress() : text; };
    box.SetText(describe());
    box.ShowNow();

    QEventLoop loop;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &box, [&] { box.SetText(describe()); });
    ticker.start(150);

    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued to the GUI thread, so the quit runs inside loop.exec even when the work ends
        // before exec has started.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    ticker.stop();
    box.hide();
    if (failure)
        std::rethrow_exception(failure);
}
