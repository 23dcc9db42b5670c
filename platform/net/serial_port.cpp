/*
 * Opens a terminal device as a raw byte line and moves bytes over it without blocking.
 * OpenSerialPort checks its arguments, sets up the device and returns a handle, which a SerialLink
 * then owns and closes. Read and Flush sort the system's results into progress, nothing possible
 * now, or the end of the line. The end is kept in failed_, so once one of them has met it both
 * report it from then on.
 */
#include "platform/net/serial_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform {
namespace {

struct Rate {
    uint32_t baud;
    speed_t code;
};

constexpr Rate kRates[] = {{1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},
                           {19200, B19200}, {38400, B38400}, {57600, B57600},   {115200, B115200},
                           {230400, B230400}};

// B0 is the termios code for hanging up and is not in the table, so it can mean "no such rate":
// 14400 gives B0.
speed_t RateCode(uint32_t baud) {
    for (const Rate& r : kRates)
        if (r.baud == baud) return r.code;
    return B0;
}

std::string Named(const std::string& device, const char* setting, const std::string& what) {
    return "The serial device \"" + device + "\" (setting " + setting + ") " + what;
}

}  // namespace

bool IsStandardBaud(uint32_t baud) { return RateCode(baud) != B0; }

int OpenSerialPort(const std::string& device, const SerialOptions& options, const char* setting, std::string* error) {
    if (!IsStandardBaud(options.baud)) {
        *error = Named(device, setting, "cannot run at " + std::to_string(options.baud) + " baud: a standard rate from 1200 to 230400 is needed");
        return -1;
    }
    if (device.empty()) {
        *error = std::string("No serial device is set (setting ") + setting + ")";
        return -1;
    }
    // O_NONBLOCK also keeps the open itself from waiting for a carrier.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = Named(device, setting, std::string("cannot be opened: ") + std::strerror(errno));
        return -1;
    }
    // The handle is closed here on each later failure; the errno text is built before the call, so
    // close cannot change it.
    auto refuse = [&](const std::string& what) {
        *error = Named(device, setting, what);
        close(fd);
        return -1;
    };
    if (!isatty(fd)) return refuse("is not a terminal");
    if (ioctl(fd, TIOCEXCL) != 0) return refuse(std::string("cannot be held exclusively: ") + std::strerror(errno));
    termios t{};
    if (tcgetattr(fd, &t) != 0) return refuse(std::string("gives no settings: ") + std::strerror(errno));
    cfmakeraw(&t);
    // The bits are cleared before they are set, so no former choice survives: with rtscts on and
    // carrier off the line gets CS8, CREAD, CLOCAL and CRTSCTS.
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL);
    t.c_cflag |= CS8 | CREAD | (options.carrier ? 0 : CLOCAL) | (options.rtscts ? CRTSCTS : 0);
    // With O_NONBLOCK and VMIN 1 a read without data fails with EAGAIN, so that 0 means a hang-up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, RateCode(options.baud));
    cfsetospeed(&t, RateCode(options.baud));
    if (tcsetattr(fd, TCSANOW, &t) != 0) return refuse(std::string("refuses its settings: ") + std::strerror(errno));
    // tcsetattr succeeds when even one of the changes was made, so only reading back shows whether
    // the ones needed here all were.
    termios back{};
    const tcflag_t checked = CSIZE | PARENB | CSTOPB | CLOCAL | CREAD | CRTSCTS;
    if (tcgetattr(fd, &back) != 0 || (back.c_cflag & checked) != (t.c_cflag & checked) ||
        cfgetospeed(&back) != RateCode(options.baud) || (back.c_lflag & (ICANON | ECHO | ISIG)) != 0)
        return refuse("did not keep the settings it was given");
    tcflush(fd, TCIOFLUSH);
    return fd;
}

CarrierState LineCarrier(int fd) {
    int lines = 0;
    // A device that cannot report its lines gives Unknown, which Read does not take for a lost
    // carrier.
    if (ioctl(fd, TIOCMGET, &lines) != 0) return CarrierState::Unknown;
    return (lines & TIOCM_CAR) ? CarrierState::Present : CarrierState::Lost;
}

bool PulseDtr(int fd, uint32_t ms) {
    const int dtr = TIOCM_DTR;
    if (ioctl(fd, TIOCMBIC, &dtr) != 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return ioctl(fd, TIOCMBIS, &dtr) == 0;
}

SerialLink::~SerialLink() {
    if (fd_ >= 0) close(fd_);
}

// The count, 0 when no data waits yet, or -1 at the end. The capacity must be above 0, since a
// read of 0 bytes counts as a hang-up.
int SerialLink::Read(uint8_t* buffer, size_t capacity) {
    if (failed_ || (watchCarrier_ && LineCarrier(fd_) == CarrierState::Lost)) return failed_ = true, -1;
    for (;;) {
        const ssize_t n = read(fd_, buffer, capacity);
        if (n > 0) return int(n);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        // A hang-up reads as the end of the stream, or as EIO on a pseudo-terminal.
        failed_ = true;
        return -1;
    }
}

// True can still leave bytes in out_, so the caller must call Flush again later. New bytes go
// behind the waiting ones, which keeps their order.
bool SerialLink::Write(const uint8_t* bytes, size_t size) {
    out_.insert(out_.end(), bytes, bytes + size);
    return Flush();
}

bool SerialLink::Flush() {
    if (failed_) return false;
    while (!out_.empty()) {
        const ssize_t n = write(fd_, out_.data(), out_.size());
        if (n > 0) {
            // The device may take only a part: when it takes 4 of 10 bytes, the other 6 move to
            // the front for the next write.
            out_.erase(out_.begin(), out_.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        failed_ = true;
        return false;
    }
    return true;
}

}  // namespace platform
