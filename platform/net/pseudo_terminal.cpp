#include "platform/net/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace platform {

PseudoTerminal::PseudoTerminal() {
    const int m = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m < 0) return;
    char name[128] = {};
    termios t{};
    if (grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0 || tcgetattr(m, &t) != 0) {
        close(m);
        return;
    }
    // Raw from the start, so that nothing written before the slave is opened is echoed back.
    cfmakeraw(&t);
    tcsetattr(m, TCSANOW, &t);
    master_ = m;
    slavePath_ = name;
}

PseudoTerminal::~PseudoTerminal() {
    if (master_ >= 0) close(master_);
}

int PseudoTerminal::Read(uint8_t* buffer, size_t capacity) {
    for (;;) {
        const ssize_t n = read(master_, buffer, capacity);
        if (n > 0) return int(n);
        if (n < 0 && errno == EINTR) continue;
        // EIO: no one has the slave side open now.
        return 0;
    }
}

bool PseudoTerminal::Write(const uint8_t* bytes, size_t size) {
    size_t sent = 0;
    for (int tries = 0; sent < size && tries < 200; ++tries) {
        const ssize_t n = write(master_, bytes + sent, size - sent);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        // The slave side's buffer is full: give its reader a moment, at most a second in all.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return sent == size;
}

}  // namespace platform
