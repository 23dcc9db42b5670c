/*
 * Walks a token stream value by value, counting each request and protecting the caller's variables
 * from bad input. Both numeric reads go through one check for the member's end, which remembers
 * that it has reported.
 */
#include "sim/typedata/positional_reader.h"

#include <cmath>

#include "app/archive/harrik_ifstream.h"
#include "app/report/message_report.h"

PositionalReader::PositionalReader(CHarrikIFStream& stream, std::string member)
    : stream_(stream), member_(std::move(member)) {}

void PositionalReader::SkipLabels(int count) {
    char label[CHarrikIFStream::kMaxTokenLength + 1];
    for (int i = 0; i < count; ++i) stream_.ReadString(label);
}

// Called after the read, once the value is counted, so the report numbers values from 1.
bool PositionalReader::ValuePresent(const char* what) {
    if (!stream_.AtEnd()) return true;
    if (!endReported_)
        MessageReport("CHarrikIFStream:  %s-read error: %s ends before its value %d", what, member_.c_str(), values_);
    endReported_ = true;
    return false;
}

void PositionalReader::ReadFloat(float& value) {
    ++values_;
    // Reading into a copy lets a missing or non-finite value leave the caller's default, say 2.5,
    // untouched.
    float read = value;
    stream_.ReadFloat(read);
    if (!ValuePresent("float")) return;
    if (!std::isfinite(read)) {
        MessageReport("CHarrikIFStream:  float-read error: value %d of %s (\"%s\") is not a finite number", values_,
                      member_.c_str(), stream_.Token());
        return;
    }
    value = read;
}

void PositionalReader::ReadInt(int32_t& value) {
    ++values_;
    int32_t read = value;
    stream_.ReadInt(read);
    if (ValuePresent("int")) value = read;
}

std::string PositionalReader::ReadToken() {
    char token[CHarrikIFStream::kMaxTokenLength + 1] = {};
    stream_.ReadString(token);
    return token;
}
