#pragma once
// Figures of Mesa's llvmpipe through OSMesa. llvmpipe takes its thread count once per process,
// so each set of figures is measured in a child process of its own.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Runs `measure` in a child with llvmpipe on `threads` threads; it fills `count` figures, which
// come back through a pipe, and says whether it had a context to measure with. False when the
// child could not be made, had no context or gave no figures.
inline bool MeasureInLlvmpipe(int threads, int count, const std::function<bool(double*)>& measure,
                              std::vector<double>* figures) {
    figures->assign(count, 0.0);
    const size_t bytes = sizeof(double) * count;
    int fd[2];
    if (pipe(fd) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(fd[0]);
        close(fd[1]);
        return false;
    }
    if (child == 0) {
        close(fd[0]);
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        std::vector<double> r(count, 0.0);
        if (!measure(r.data())) _exit(1);
        const ssize_t n = write(fd[1], r.data(), bytes);
        _exit(n == static_cast<ssize_t>(bytes) ? 0 : 1);
    }
    close(fd[1]);
    const bool ok = read(fd[0], figures->data(), bytes) == static_cast<ssize_t>(bytes);
    close(fd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench
