#pragma once
#include <string>
#include <utility>
#include <vector>

// A pattern of the reporter's translation table (a backslash and the character after it
// stand for any one character) and the text that replaces a matching format.
struct TranslationEntry {
    std::string pattern;
    std::string text;
};

// The table's text as the reporter reads it: each pattern and text on a line of its own
// in double quotes, then the end token. Refuses tokens with a tab, line break or a length
// the reader cannot hold.
bool BuildTranslationTable(const std::vector<TranslationEntry>& entries, std::string& out, std::string& error);

// Reads a table source: pairs of lines (pattern, then text), each optionally in double
// quotes; blank lines and lines starting with '#' are skipped. Refuses a pattern without
// its text.
bool ParseTranslationSource(const std::string& source, std::vector<TranslationEntry>& out, std::string& error);
