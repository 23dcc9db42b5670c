/*
 * Parses the target database from a stream into plain records, checking each count and limit
 * before anything relies on it. ReadTargetDatabase clears the output and runs ReadBody, which
 * reads the mesh names and default limit and then calls ReadGroup and ReadElement in file order.
 * The helpers report bad values themselves but stay silent when the stream fails, which the outer
 * function reports once.
 */
#include "render/target/target_database.h"

#include <limits>

#include "app/archive/stream_readers.h"
#include "app/report/message_report.h"
#include "render/model/model_stream.h"

namespace {

std::string ReadName(std::istream& in) {
    char text[256];
    StreamReadString(in, text);
    return text;
}

// A count followed by records of at least `recordSize` bytes each; false when the stream ended
// or they cannot fit in what is left (the caller reports the second).
bool ReadCount(std::istream& in, uint32_t& count, uint64_t recordSize) {
    // A negative count turns into a huge unsigned one and is then refused by the size test, before
    // a resize could try to allocate for it.
    count = uint32_t(StreamReadLong(in));
    return in && StreamHolds(in, count, recordSize);
}

int ReadElement(std::istream& in, const TargetDatabase& database, int32_t groupId, uint32_t index,
                TdbElementRecord& e) {
    e.counted = uint32_t(StreamReadLong(in));
    e.id = StreamReadLong(in);
    e.variant = StreamReadLong(in);
    const int flags = in.get();
    // At the end of the stream get() also sets the fail state, so the 0 stored here is refused
    // just below.
    e.flags = uint8_t(flags == std::char_traits<char>::eof() ? 0 : flags);
    e.damageLimit = StreamReadLong(in);
    e.values[0] = StreamReadFloat(in);
    e.values[1] = StreamReadFloat(in);
    e.explosionScale = StreamReadFloat(in);
    if (!in) return 0;
    // Hits, area damage and the online numbers find an element by taking its id as its index.
    if (e.id < 0 || uint32_t(e.id) != index) {
        MessageReport("TargetManager Error:\n  Element %u of target group #%d has the id %d.\n", index, groupId, e.id);
        return 0;
    }
    // A negative default refuses only the elements that use it, while a file value of -2 is
    // refused whatever the default is.
    if (ResolvedDamageLimit(database, e) < 0) {
        MessageReport("TargetManager Error:\n  Element %u of target group #%d has the damage limit %d.\n", index,
                      groupId, ResolvedDamageLimit(database, e));
        return 0;
    }
    return 1;
}

int ReadGroup(std::istream& in, const TargetDatabase& database, TdbGroupRecord& g) {
    g.name = ReadName(in);
    g.groupId = StreamReadLong(in);
    g.meshName = ReadName(in);
    g.x = StreamReadFloat(in);
    g.y = StreamReadFloat(in);
    g.type = StreamReadLong(in);
    g.side = StreamReadLong(in);
    if (!in) return 0;
    uint32_t count = 0;
    if (!ReadCount(in, count, kTdbElementBytes)) {
        if (in)
            MessageReport(
                "TargetManager Error:\n  %u elements of target group #%d do not fit in what is left of the "
                "file.\n",
                count, g.groupId);
        return 0;
    }
    g.elements.resize(count);
    // Summed in 64 bits because two limits of 2,000,000,000 already pass the 32-bit maximum. The
    // manager later adds the same limits into a 32-bit total and relies on this check.
    int64_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadElement(in, database, g.groupId, i, g.elements[i])) return 0;
        if (g.elements[i].counted) total += ResolvedDamageLimit(database, g.elements[i]);
    }
    if (total > std::numeric_limits<int32_t>::max()) {
        MessageReport("TargetManager Error:\n  The damage limits of target group #%d add up beyond 32 bits.\n",
                      g.groupId);
        return 0;
    }
    return 1;
}

int ReadBody(std::istream& in, TargetDatabase& out) {
    uint32_t meshCount = 0;
    // A mesh name takes at least one byte, its closing NUL.
    if (!ReadCount(in, meshCount, 1)) {
        if (in)
            MessageReport("TargetManager Error:\n  %u mesh names do not fit in what is left of the file.\n", meshCount);
        return 0;
    }
    out.meshNames.resize(meshCount);
    for (std::string& name : out.meshNames) name = ReadName(in);
    uint32_t groupCount = 0;
    if (!ReadCount(in, groupCount, kTdbGroupMinBytes)) {
        if (in)
            MessageReport("TargetManager Error:\n  %u target groups do not fit in what is left of the file.\n",
                          groupCount);
        return 0;
    }
    // Has to be read before the groups, since ReadElement and ReadGroup resolve limits of -1
    // through it.
    out.defaultDamageLimit = StreamReadLong(in);
    out.groups.resize(groupCount);
    for (TdbGroupRecord& group : out.groups)
        if (!in || !ReadGroup(in, out, group)) return 0;
    return in ? 1 : 0;
}

}  // namespace

int32_t ResolvedDamageLimit(const TargetDatabase& database, const TdbElementRecord& element) {
    return element.damageLimit == -1 ? database.defaultDamageLimit : element.damageLimit;
}

int ReadTargetDatabase(std::istream& in, TargetDatabase& out) {
    // Old contents are dropped first; after a failure the output holds whatever was read up to
    // that point.
    out = TargetDatabase{};
    const int result = ReadBody(in, out);
    // Every refusal is reported while the stream is still good, so a failed stream means a cut.
    if (!in) MessageReport("TargetManager Error:\n  The target database ends inside a record.\n");
    return in ? result : 0;
}
