// The reporter's translation table: data/StringTables/MessageTrans.txt becomes the scrambled
// member "MessageTrans.txt" of "SkyrendData\MessageTrans.hrk".
#include <cstdio>

#include "tools/datakit/datakit.h"
#include "tools/kit/archive/hrk_writer.h"
#include "tools/kit/translation/translation_table_writer.h"

bool BuildMessageTable(const DataKitContext& context) {
    // Kept for the error message below; the read itself takes the relative name.
    std::string sourcePath = context.Source("StringTables/MessageTrans.txt");
    std::string source;
    if (!context.ReadSource("StringTables/MessageTrans.txt", source)) return false;
    std::vector<TranslationEntry> entries;
    std::string table, error;
    ScrambleKey key;
    // The calls run left to right and each needs the one before: entries are parsed, then built
    // into the table. The first failure stops the chain and leaves its reason in error.
    if (!ParseTranslationSource(source, entries, error) || !BuildTranslationTable(entries, table, error) ||
        !ArchiveScrambleKey(key, error)) {
        std::fprintf(stderr, "datakit: %s: %s\n", sourcePath.c_str(), error.c_str());
        return false;
    }
    // The scrambler works on bytes, so the text is copied into a byte vector first.
    std::vector<uint8_t> plain(table.begin(), table.end());
    std::vector<HrkMember> members = {{"MessageTrans.txt", ScrambleText(plain, key)}};
    // The members are moved into the writer and must not be used afterwards.
    if (!WriteHrkArchive(context.Out("SkyrendData/MessageTrans.hrk"), std::move(members), error)) {
        std::fprintf(stderr, "datakit: %s\n", error.c_str());
        return false;
    }
    return true;
}
