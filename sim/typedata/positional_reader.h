#pragma once
// The per-type data files of the simulation (aero data, AI data) are token streams read by
// position: one or more labels stand before every value and are skipped, so only a value's
// place gives its meaning. This reader walks such a member value by value. A value that is
// missing (the member ended) or that reads as a number that is not finite is reported and its
// destination keeps what it had; the end of the member is reported once, at the first value it
// cuts off.
#include <cstdint>
#include <string>

class CHarrikIFStream;

class PositionalReader {
public:
    // `member` names the member in the reports.
    PositionalReader(CHarrikIFStream& stream, std::string member);

    void SkipLabels(int count);
    void ReadFloat(float& value);
    void ReadInt(int32_t& value);
    // The next token as it stands, "" at the end of the member.
    std::string ReadToken();

    // Values asked for so far, missing ones included.
    int ValuesRead() const { return values_; }
    bool EndReported() const { return endReported_; }

private:
    // False once the member has ended (reported the first time).
    bool ValuePresent(const char* what);

    CHarrikIFStream& stream_;
    std::string member_;
    int values_ = 0;
    bool endReported_ = false;
};
