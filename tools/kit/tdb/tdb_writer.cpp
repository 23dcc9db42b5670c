/*
 * Checks a target database and serialises it to bytes, or to a file through WriteTargetDatabase.
 * Validation runs over the mesh names and groups before anything is written, so the writing loops
 * have no failure path of their own. Strings are stored with a terminating zero and no length,
 * while lists are preceded by a 32-bit count. The nesting of the loops, groups and then their
 * elements, is the layout of the data.
 */
#include "tools/kit/tdb/tdb_writer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/base/atomic_file.h"
#include "tools/kit/byte_writer.h"

namespace {

// Returns false so that a check can set its message and fail in one return statement.
bool Refuse(std::string& error, const std::string& why) {
    error = why;
    return false;
}

bool CheckName(const std::string& text, const std::string& what, std::string& error) {
    if (text.size() > 255)
        return Refuse(error, what + " \"" + text.substr(0, 40) + "...\" is longer than 255 characters");
    // A NUL inside would end the stored string early and make a reader take the rest as the next
    // field.
    if (text.find('\0') != std::string::npos) return Refuse(error, what + " holds a NUL");
    return true;
}

bool CheckGroup(const KitTargetDatabase& db, const KitTargetGroup& g, std::string& error) {
    const std::string label = "target group #" + std::to_string(g.groupId);
    if (!CheckName(g.name, label + " name", error) || !CheckName(g.meshName, label + " mesh name", error)) return false;
    // The comparison is exact, including case.
    if (std::find(db.meshNames.begin(), db.meshNames.end(), g.meshName) == db.meshNames.end())
        return Refuse(error, label + " names the mesh \"" + g.meshName + "\", which is not among the mesh names");
    if (!std::isfinite(g.x) || !std::isfinite(g.y)) return Refuse(error, label + " has a position that is not finite");
    // Summed in 64 bits so the test after the loop sees the true total: two counted elements of
    // 2,000,000,000 give 4,000,000,000, above the 32-bit maximum of 2,147,483,647.
    int64_t total = 0;
    for (size_t i = 0; i < g.elements.size(); ++i) {
        const KitTargetElement& e = g.elements[i];
        const std::string element = label + " element " + std::to_string(i);
        // Ids must run 0, 1, 2 and so on in list order, so removing or reordering elements means
        // renumbering them.
        if (e.id < 0 || size_t(e.id) != i) return Refuse(error, element + " has the id " + std::to_string(e.id));
        // A limit of -1 stands for the database default, which is put in before the test; if the
        // default is negative as well, the element is refused.
        const int32_t limit = e.damageLimit == -1 ? db.defaultDamageLimit : e.damageLimit;
        if (limit < 0) return Refuse(error, element + " has the damage limit " + std::to_string(limit));
        // Elements that are not counted still need a valid limit but add nothing to the total.
        if (e.counted) total += limit;
    }
    if (total > std::numeric_limits<int32_t>::max())
        return Refuse(error, label + ": the damage limits of its counted elements add up beyond 32 bits");
    return true;
}

// An empty string becomes a single zero byte.
void PutString(kit::ByteWriter& out, const std::string& text) { out.Bytes(text.data(), text.size()).U8(0); }

}  // namespace

bool BuildTargetDatabase(const KitTargetDatabase& database, std::vector<uint8_t>& out, std::string& error,
                         bool checking) {
    // With checking off, the data is written as given, whatever it holds.
    if (checking) {
        for (const std::string& name : database.meshNames)
            if (!CheckName(name, "mesh name", error)) return false;
        for (const KitTargetGroup& g : database.groups)
            if (!CheckGroup(database, g, error)) return false;
    }
    // Cleared only after the checks, so a refusal leaves the caller's earlier bytes in place.
    out.clear();
    kit::ByteWriter w(out);
    PutString(w, "TDB");
    w.U32(uint32_t(database.meshNames.size()));
    for (const std::string& name : database.meshNames) PutString(w, name);
    w.U32(uint32_t(database.groups.size())).I32(database.defaultDamageLimit);
    for (const KitTargetGroup& g : database.groups) {
        PutString(w, g.name);
        w.I32(g.groupId);
        PutString(w, g.meshName);
        w.F32(g.x).F32(g.y).I32(g.type).I32(g.side).U32(uint32_t(g.elements.size()));
        // Each element takes 29 bytes without padding: the counted flag is widened to 32 bits, but
        // flags is a single byte. The damage limit is stored as given, so a -1 stays -1 and is not
        // replaced by the default.
        for (const KitTargetElement& e : g.elements)
            w.U32(e.counted)
                .I32(e.id)
                .I32(e.variant)
                .U8(e.flags)
                .I32(e.damageLimit)
                .F32(e.values[0])
                .F32(e.values[1])
                .F32(e.explosionScale);
    }
    return true;
}

bool WriteTargetDatabase(const std::string& path, const KitTargetDatabase& database, std::string& error) {
    std::vector<uint8_t> bytes;
    // Nothing on disk is touched, not even a folder, until the build has succeeded.
    if (!BuildTargetDatabase(database, bytes, error)) return false;
    const std::filesystem::path p(path);
    std::error_code ec;
    // The error code is not examined; a folder that could not be made shows up as a failed write.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (!platform::WriteFileAtomically(path, bytes.data(), bytes.size())) return Refuse(error, "cannot write " + path);
    return true;
}
