#pragma once
#include <deque>
#include <string>

// A profile list value split into names at commas, blanks and tabs; empty items vanish. The
// names come out last-first: "A, B, C" gives C, then B, then A.
class CTokenizer {
public:
    explicit CTokenizer(const std::string& text);

    // Takes the next name into `out`; false (and `out` unchanged) when none is left.
    bool NextToken(std::string& out);
    bool Empty() const { return tokens_.empty(); }

private:
    std::deque<std::string> tokens_;
};
