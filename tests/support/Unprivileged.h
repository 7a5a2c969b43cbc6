#pragma once
// Runs a check in a child process that has given up root, for tests of
// folders and files the program may not read or write (root may do anything).

#include <functional>
#include <optional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// The user and group the child runs as ("nobody").
inline constexpr uid_t kUnprivilegedId = 65534;

// fn's answer, or nothing when the child could not drop its rights.
inline std::optional<bool> runUnprivileged(const std::function<bool()>& fn)
{
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0)
            ::_exit(3);
        ::_exit(fn() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}
