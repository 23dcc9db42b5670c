/*
 * Turns the program's command line into flags, word by word from left to right, and stops at the
 * first word it does not know.
 */
#include "program/command_line.h"

#include <string>

#include "app/report/message_report.h"

bool ParseCommandLine(const char* line, CommandLineFlags* flags) {
    // A null line counts as empty: no word is found and the result is true.
    const std::string text = line ? line : "";
    const char* kSeparators = " -";
    for (size_t start = text.find_first_not_of(kSeparators); start != std::string::npos;) {
        const size_t end = text.find_first_of(kSeparators, start);
        const std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (word == "systemmemory")
            flags->systemMemory = true;
        else if (word == "emulation")
            flags->emulation = true;
        else if (word == "isprogrammer")
            flags->developer = true;
        else {
            MessageReport("Invalid command line options given.\nLegal options: -systemmemory, -emulation\n");
            // Flags from words before the bad one stay set.
            return false;
        }
        start = end == std::string::npos ? end : text.find_first_not_of(kSeparators, end);
    }
    return true;
}
