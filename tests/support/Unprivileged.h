#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Runs `body` as an unprivileged user (root reads and writes every folder), in a child process when this one is
// root; returns whether it succeeded. For tests that link no Qt: the child only runs `body` and ends.
inline bool AsUnprivilegedUser(const std::function<bool()>& body) {
    if (geteuid() != 0)
        return body();
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
