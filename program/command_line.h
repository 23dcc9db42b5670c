#pragma once

// The options of the command line; each word may stand after a dash.
struct CommandLineFlags {
    bool systemMemory = false;  // "systemmemory": surfaces in system memory, software drivers
    bool emulation = false;     // "emulation": software drivers only
    bool developer = false;     // "isprogrammer": the developer keys
};

// Splits the line on blanks and dashes and takes each word, compared case-sensitively. A word
// that is not an option is reported and the result is false.
bool ParseCommandLine(const char* line, CommandLineFlags* flags);
