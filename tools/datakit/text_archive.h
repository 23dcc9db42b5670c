#pragma once
// The archives of scrambled text members that the data kit builds from one source file each.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datakit/datakit.h"
#include "tools/kit/archive/hrk_writer.h"

// Parses the source with `parse` into members of {name, data} and writes each member with `build`.
template <typename Member, typename Parse, typename Build>
bool BuildTextArchive(const DataKitContext& context, const std::string& sourceName, const std::string& archive,
                      Parse parse, Build build) {
    std::string source, error;
    if (!context.ReadSource(sourceName, source)) return false;
    std::vector<Member> parsed;
    ScrambleKey key;
    if (!parse(source, parsed, error) || !ArchiveScrambleKey(key, error)) {
        std::fprintf(stderr, "datakit: %s: %s\n", context.Source(sourceName).c_str(), error.c_str());
        return false;
    }
    std::vector<HrkMember> members;
    for (const Member& m : parsed) {
        std::string text;
        if (!build(m, text, error)) {
            std::fprintf(stderr, "datakit: %s: %s: %s\n", context.Source(sourceName).c_str(), m.name.c_str(),
                         error.c_str());
            return false;
        }
        members.push_back({m.name, ScrambleText(std::vector<uint8_t>(text.begin(), text.end()), key)});
    }
    if (!WriteHrkArchive(context.Out(archive), std::move(members), error)) {
        std::fprintf(stderr, "datakit: %s\n", error.c_str());
        return false;
    }
    return true;
}
