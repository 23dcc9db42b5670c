/*
 * Reads a modem's output as result codes and checks the text meant for its dial and init commands.
 * Feed collects characters until a CR or LF, EndLine compares the finished line with the known
 * results and queues a match, and Next hands the queue out oldest first. A line split over several
 * Feed calls is joined, because the partial text stays in the reader.
 */
#include "platform/net/modem_lines.h"

#include <cctype>

namespace platform {
namespace {

struct Word {
    const char* text;
    ModemResult result;
};

// CONNECT is not listed because it may carry a rate; ParseConnect handles it.
constexpr Word kWords[] = {
    {"OK", ModemResult::Ok},           {"RING", ModemResult::Ring},         {"NO CARRIER", ModemResult::NoCarrier},
    {"ERROR", ModemResult::Error},     {"NO DIALTONE", ModemResult::NoDialtone}, {"BUSY", ModemResult::Busy},
    {"NO ANSWER", ModemResult::NoAnswer},
};

// "CONNECT" alone or followed by a blank and a rate; the rate's digits may be followed by a
// suffix ("/ARQ"), which is ignored.
bool ParseConnect(const std::string& line, uint32_t* rate) {
    if (line == "CONNECT") return *rate = 0, true;
    if (line.rfind("CONNECT ", 0) != 0) return false;
    uint64_t value = 0;
    // Scanning starts after the eight characters of "CONNECT ". Nine digits at most keep the value
    // within 32 bits; "CONNECT 33600/ARQ" gives 33600.
    size_t i = 8, digits = 0;
    for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && digits < 9; ++i, ++digits)
        value = value * 10 + uint64_t(line[i] - '0');
    if (digits == 0) return false;
    *rate = uint32_t(value);
    return true;
}

}  // namespace

const char* ModemResultText(ModemResult result) {
    if (result == ModemResult::Connect) return "CONNECT";
    for (const Word& w : kWords)
        if (w.result == result) return w.text;
    return "no answer from the modem";
}

// The match is on the whole line, so an echoed command is ignored. CRLF ends a line twice, and the
// empty second one queues nothing.
void ModemLineReader::EndLine() {
    if (!overlong_ && !line_.empty()) {
        uint32_t rate = 0;
        if (ParseConnect(line_, &rate)) results_.push_back({ModemResult::Connect, rate});
        for (const Word& w : kWords)
            if (line_ == w.text) results_.push_back({w.result, 0});
    }
    line_.clear();
    overlong_ = false;
}

void ModemLineReader::Feed(const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const char c = char(bytes[i]);
        if (c == '\r' || c == '\n') {
            EndLine();
        } else if (line_.size() >= kLongestLine) {
            // The flag stays set until the line ends. Without it, the tail of a long line would be
            // collected afresh and could pass for a result.
            overlong_ = true;
            line_.clear();
        } else if (!overlong_) {
            line_.push_back(c);
        }
    }
}

bool ModemLineReader::Next(ModemResult* result, uint32_t* rate) {
    if (results_.empty()) return false;
    *result = results_.front().first;
    *rate = results_.front().second;
    results_.erase(results_.begin());
    return true;
}

// Turns "(01) 23-4" into "01234". On refusal `cleaned` is left untouched; letters count only in
// upper case, so 'w' is refused.
bool CleanDialNumber(const std::string& number, std::string* cleaned, std::string* error) {
    std::string out;
    for (char c : number) {
        if (c == ' ' || c == '-' || c == '(' || c == ')') continue;
        if (std::isdigit(static_cast<unsigned char>(c)) || std::string(",WPT*#+").find(c) != std::string::npos) {
            out.push_back(c);
            continue;
        }
        const bool printable = static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
        *error = std::string("The phone number may not hold ") +
                 (printable ? "'" + std::string(1, c) + "'" : "a control character or a non-ASCII byte") +
                 ": only digits, blanks, - ( ) , W P T * # and + are dialled";
        return false;
    }
    if (out.empty()) {
        *error = "The phone number is empty";
        return false;
    }
    *cleaned = out;
    return true;
}

// A carriage return would end the command early and make the modem read the rest as another one.
bool CheckModemInit(const std::string& init, std::string* error) {
    for (char c : init)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            *error = "The modem init string (setting modem_init) may not hold a control character";
            return false;
        }
    return true;
}

}  // namespace platform
