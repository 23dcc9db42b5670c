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
// come back through a pipe. False when the child could not be made or gave no figures.
inline bool MeasureInLlvmpipe(int threads, int count, const std::function<void(double*)>& measure,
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
        measure(r.data());
        const ssize_t n = write(fd[1], r.data(), bytes);
        _exit(n == static_cast<ssize_t>(bytes) ? 0 : 1);
    }
    close(fd[1]);
    const bool ok = read(fd[0], figures->data(), bytes) == static_cast<ssize_t>(bytes);
    close(fd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!ok) return false;
    for (double f : *figures)
        if (!(f > 0)) return false;
    return true;
}

}  // namespace bench
