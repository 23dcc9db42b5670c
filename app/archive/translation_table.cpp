#include "app/archive/translation_table.h"

#include <cstring>

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "platform/base/paths.h"

namespace {

constexpr const char* kTableArchive = "SkyrendData\\MessageTrans.hrk";
constexpr const char* kTableMember = "SkyrendData\\StringTables\\MessageTrans.txt";
constexpr const char* kEndToken = "EndOfTranslationFile";
constexpr size_t kTextBuffer = CHarrikIFStream::kMaxTokenLength + 1;

}  // namespace

bool LookUpTranslation(const char* format, std::string& translation) {
    // Without a table every text stands as it is; that is no failure worth a line of the log.
    if (!platform::FileExists(platform::ResolveGamePath(kTableArchive))) return false;
    HarrikFile archive;
    if (!archive.Open(kTableArchive, 1)) return false;
    CHarrikIFStream stream;
    stream.SetQuiet(true);
    if (!stream.Open(kTableMember, &archive)) return false;
    char token[kTextBuffer];
    for (;;) {
        token[0] = '\0';
        stream.ReadString(token);
        if (stream.AtEnd()) return false;
        if (std::strcmp(token, kEndToken) == 0) return false;
        if (!MatchTranslationLine(format, token)) continue;
        char text[kTextBuffer];
        text[0] = '\0';
        stream.ReadString(text);
        if (stream.AtEnd() && text[0] == '\0') return false;
        translation = text;
        return true;
    }
}

int MatchTranslationLine(const char* text, const char* pattern) {
    const char* t = text;
    const char* p = pattern;
    while (*p) {
        if (*p == '\\') {
            // Any one character, but never past the end of the text or of the pattern.
            if (*t == '\0') return 0;
            ++t;
            ++p;
            if (*p) ++p;
            continue;
        }
        if (*p != *t) return 0;
        ++p;
        ++t;
    }
    return *t == '\0' ? 1 : 0;
}
