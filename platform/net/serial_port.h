#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/byte_link.h"

namespace platform {

// A serial line set up for the peer links: raw 8 data bits, no parity, one stop bit, no modem
// control (a cable has no carrier), RTS/CTS only when asked, not our controlling terminal,
// non-blocking, exclusive, and flushed. Only the standard rates from 1200 to 230400 are taken.
struct SerialOptions {
    uint32_t baud = 57600;
    bool rtscts = false;
    // A modem's line: its carrier is watched, so CLOCAL is left off.
    bool carrier = false;
};

bool IsStandardBaud(uint32_t baud);

// The open line's handle, or -1 with a text naming the device and `setting` in `error`. The
// settings are read back after being set, so a device that takes other ones is refused.
int OpenSerialPort(const std::string& device, const SerialOptions& options, const char* setting, std::string* error);

// What a line reports of its modem-control signals.
enum class CarrierState { Present, Lost, Unknown };
CarrierState LineCarrier(int fd);
// Drops DTR for `ms` where the device allows it; false where it does not.
bool PulseDtr(int fd, uint32_t ms);

// A serial line as a byte link; bytes may be lost or garbled, so its frames resynchronise. It
// owns and closes the handle. A modem's line also ends when its carrier drops, where the device
// reports it.
class SerialLink : public ByteLink {
public:
    explicit SerialLink(int fd, bool watchCarrier = false) : fd_(fd), watchCarrier_(watchCarrier) {}
    ~SerialLink() override;
    int WaitHandle() const override { return fd_; }
    int Read(uint8_t* buffer, size_t capacity) override;
    bool Write(const uint8_t* bytes, size_t size) override;
    bool Flush() override;
    bool Lossy() const override { return true; }
    int Handle() const { return fd_; }

private:
    int fd_;
    bool watchCarrier_;
    bool failed_ = false;
    std::vector<uint8_t> out_;
};

}  // namespace platform
