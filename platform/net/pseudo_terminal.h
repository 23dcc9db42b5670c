#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A pseudo-terminal made for tests and their relays: the master side is kept here, in raw mode
// and non-blocking; the slave side is a device path that a serial link opens like any other.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool Ok() const { return master_ >= 0; }
    const std::string& SlavePath() const { return slavePath_; }
    int MasterHandle() const { return master_; }
    // Bytes the slave side wrote: their count, 0 when none wait (also while no one has the slave
    // open).
    int Read(uint8_t* buffer, size_t capacity);
    // Queues bytes for the slave side; false when the terminal took them not all.
    bool Write(const uint8_t* bytes, size_t size);
    bool Write(const std::string& text) { return Write(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

private:
    int master_ = -1;
    std::string slavePath_;
};

}  // namespace platform
