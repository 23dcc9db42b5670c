#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The result lines of a modem in words (V1). Anything else, an echoed command among them, is
// not acted on.
enum class ModemResult { None, Ok, Connect, Ring, NoCarrier, Error, NoDialtone, Busy, NoAnswer };

const char* ModemResultText(ModemResult result);

// Cuts a modem's output into lines at CR, LF or CRLF into a bounded buffer; a line longer than
// 80 characters is thrown away whole.
class ModemLineReader {
public:
    static constexpr size_t kLongestLine = 80;

    void Feed(const uint8_t* bytes, size_t size);
    // The next result read, its CONNECT rate (0 when none was given) in `rate`; false when no
    // result line is waiting.
    bool Next(ModemResult* result, uint32_t* rate);

private:
    void EndLine();
    std::string line_;
    bool overlong_ = false;
    std::vector<std::pair<ModemResult, uint32_t>> results_;
};

// A phone number as the player typed it, made safe to put inside a dial command: digits, blanks,
// '-', '(' and ')' (these four are dropped), ',', 'W', 'P', 'T', '*', '#' and '+'. False with a
// text naming the first character refused.
bool CleanDialNumber(const std::string& number, std::string* cleaned, std::string* error);
// An init string may hold no control character.
bool CheckModemInit(const std::string& init, std::string* error);

}  // namespace platform
