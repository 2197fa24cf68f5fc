#pragma once

// libisofs and libburn, started for one recording layer. Both libraries are process-wide: they are started with
// the first session of the process and stopped with the last one, so several layers can live side by side.
class LibrarySession {
public:
    LibrarySession() = default;
    ~LibrarySession() { Stop(); }
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;

    // Starts both libraries (when this session has not already); false when they could not be started.
    bool Start();
    // Lets go of the libraries; the last session of the process stops them.
    void Stop();

private:
    bool started_ = false;
};
