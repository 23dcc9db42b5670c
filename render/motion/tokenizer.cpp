#include "render/motion/tokenizer.h"

CTokenizer::CTokenizer(const std::string& text) {
    static constexpr const char* kSeparators = ", \t";
    size_t start = text.find_first_not_of(kSeparators);
    while (start != std::string::npos) {
        size_t end = text.find_first_of(kSeparators, start);
        // Each name goes in at the head, which is why they come out last-first.
        tokens_.push_front(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(kSeparators, end);
    }
}

bool CTokenizer::NextToken(std::string& out) {
    if (tokens_.empty()) return false;
    out = std::move(tokens_.front());
    tokens_.pop_front();
    return true;
}
