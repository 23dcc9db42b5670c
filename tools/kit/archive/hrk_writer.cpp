/*
 * Packs named byte blocks into one archive image, and converts text members between plain and
 * stored bytes. The builder checks the names, sorts, works out the offsets and only then writes,
 * so a refused list leaves the output vector as it was. It copies member data as given and does no
 * scrambling itself.
 */
#include "tools/kit/archive/hrk_writer.h"

#include <algorithm>

#include "app/archive/harrik_file.h"
#include "platform/base/atomic_file.h"
#include "platform/base/runtime.h"
#include "tools/kit/byte_writer.h"

bool BuildHrkArchive(std::vector<HrkMember> members, std::vector<uint8_t>& out, std::string& error) {
    for (const HrkMember& m : members) {
        if (m.name.empty()) {
            error = "a member has an empty name";
            return false;
        }
        if (m.name.size() > HarrikFile::kMaxNameLength) {
            error = "member name \"" + m.name + "\" is longer than 50 characters";
            return false;
        }
        // A NUL would cut the name short in the c_str comparisons below, so it is refused along
        // with the folder separators.
        if (m.name.find_first_of("\\/") != std::string::npos || m.name.find('\0') != std::string::npos) {
            error = "member name \"" + m.name + "\" is not a plain base name";
            return false;
        }
        if (platform::StrICmp(m.name.c_str(), kHrkEndMarkerName) >= 0) {
            error = "member name \"" + m.name + "\" does not sort before the end marker";
            return false;
        }
    }
    // Sorting puts names that are equal but for case side by side, so the check after it needs to
    // compare neighbours only.
    std::stable_sort(members.begin(), members.end(), [](const HrkMember& a, const HrkMember& b) {
        return platform::StrICmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    for (size_t i = 1; i < members.size(); ++i) {
        if (platform::StrICmp(members[i - 1].name.c_str(), members[i].name.c_str()) == 0) {
            error = "member names \"" + members[i - 1].name + "\" and \"" + members[i].name +
                    "\" are the same but for case";
            return false;
        }
    }
    // The end marker takes a directory entry of its own, hence the 1. The sums are 64-bit so that
    // they do not wrap before the size test.
    uint64_t count = members.size() + 1;
    uint64_t offset = 4 + HarrikFile::kEntrySize * count;
    uint64_t total = offset;
    for (const HrkMember& m : members) total += m.data.size();
    if (total > 0x7FFFFFFF) {
        error = "the archive would be larger than 2 GiB";
        return false;
    }
    out.clear();
    kit::ByteWriter w(out);
    w.U32(static_cast<uint32_t>(count));
    for (const HrkMember& m : members) {
        // No length is stored. With members of 10 and 5 bytes and data starting at S, the entries
        // hold S, S + 10 and, for the end marker, S + 15, so a member's length is the gap to the
        // next offset.
        w.U32(static_cast<uint32_t>(offset)).FixedString(m.name, HarrikFile::kNameSize);
        offset += m.data.size();
    }
    w.U32(static_cast<uint32_t>(offset)).FixedString(kHrkEndMarkerName, HarrikFile::kNameSize);
    for (const HrkMember& m : members) w.Bytes(m.data);
    return true;
}

bool WriteHrkArchive(const std::string& path, std::vector<HrkMember> members, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!BuildHrkArchive(std::move(members), bytes, error)) return false;
    if (!platform::WriteFileAtomically(path, bytes.data(), bytes.size())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::vector<uint8_t> ScrambleText(const std::vector<uint8_t>& plain, const ScrambleKey& key) {
    std::vector<uint8_t> out(plain.size());
    // The key is given the byte's position as well, so a member has to be converted from its first
    // byte, not in separate slices.
    for (size_t i = 0; i < plain.size(); ++i) out[i] = key.Stored(plain[i], static_cast<uint32_t>(i));
    return out;
}

std::vector<uint8_t> DescrambleText(const std::vector<uint8_t>& stored, const ScrambleKey& key) {
    std::vector<uint8_t> out(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) out[i] = key.Plain(stored[i], static_cast<uint32_t>(i));
    return out;
}

bool IsTextMemberName(const std::string& name) {
    // The size test comes first so that the pointer to the last four characters stays inside the
    // name.
    return name.size() >= 4 && platform::StrICmp(name.c_str() + name.size() - 4, ".txt") == 0;
}
