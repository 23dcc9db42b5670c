/*
 * Turns the aircraft's peer-session structs into byte blocks and back. A writer gives the header
 * to a RecordWriter, puts the fields in wire order and takes the block. A reader pulls the fields
 * in order through a RecordReader into a local struct, asks Done for the verdict and copies to the
 * caller's struct only after the last check, so a refused block leaves `out` as it was. Where a
 * record has both a writer and a reader here, a field added or moved in one needs the same change
 * in the other and in the record's size.
 */
#include "sim/aircraft/plane_net_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "app/kernel/address_book.h"
#include "app/kernel/post_office.h"
#include "platform/base/byte_reader.h"
#include "sim/stores/weapon_record.h"

namespace rec = plane_record;

namespace {

constexpr int32_t kHighestStoreType = 7;

// Fills a zero-filled block field by field from the end of the header on.
class RecordWriter {
public:
    RecordWriter(size_t size, uint32_t netId, uint32_t addressee, uint32_t sender) : block_(size) {
        block_.SetWord(NetMessageBlock::kNetId, netId);
        block_.SetWord(NetMessageBlock::kAddressee, addressee);
        block_.SetWord(NetMessageBlock::kSender, sender);
    }
    template <typename T>
    RecordWriter& Put(T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        // A field that would pass the end is dropped whole, yet the position still moves on, so
        // the size given must cover every Put. The state record just fits: 12 header bytes and 108
        // bytes of fields make 120.
        if (at_ + sizeof value <= block_.size()) std::memcpy(block_.data() + at_, &value, sizeof value);
        at_ += sizeof value;
        return *this;
    }
    RecordWriter& Put(const Vector3& v) { return Put(v.x).Put(v.y).Put(v.z); }
    // An array takes ten places on the wire though eight are filled: 120 bytes for vectors, 40 for
    // words. Stepping over the last two, 24 or 8 bytes, puts the next array at its proper offset.
    template <typename T>
    RecordWriter& PutEntries(const T (&values)[PeerGunDamageRecord::kEntries]) {
        for (const T& v : values) Put(v);
        // The two spare entries stay 0.
        at_ += (rec::kGunDamageEntries - rec::kGunDamageFilled) * (std::is_same_v<T, Vector3> ? 12 : 4);
        return *this;
    }
    platform::MemoryBlock Take() { return std::move(block_); }

private:
    platform::MemoryBlock block_;
    size_t at_ = NetMessageBlock::kPayload;
};

// Reads fields in order from the end of the header on; every float read is checked finite.
class RecordReader {
public:
    // A longer block is accepted. The length is judged apart from the reads because a reader may
    // consume less than the whole record: the join record's sequential reads end at byte 20, but
    // the block must hold 68.
    RecordReader(const platform::MemoryBlock& b, size_t size) : in_(b.data(), b.size()), longEnough_(b.size() >= size) {
        in_.Skip(NetMessageBlock::kPayload);
    }
    int32_t I32() { return in_.I32(); }
    uint32_t U32() { return in_.U32(); }
    float F32() { return Finite(in_.F32()); }
    double F64() {
        const double v = in_.F64();
        finite_ = finite_ && std::isfinite(v);
        return v;
    }
    Vector3 Vec() {
        // Separate declarators run left to right, so x, y and z come off the block in wire order.
        const float x = F32(), y = F32();
        return {x, y, F32()};
    }
    // The spare places are read and thrown away to reach the next array. They go through the same
    // checks, so a non-finite number in a spare vector refuses the record too.
    template <typename T, typename Read>
    void Entries(T (&out)[PeerGunDamageRecord::kEntries], Read read) {
        for (T& v : out) v = read();
        for (int i = rec::kGunDamageFilled; i < rec::kGunDamageEntries; ++i) read();
    }
    // The verdict: `why` names the first check that failed.
    bool Done(const char*& why) const {
        // A failed finite check is never undone, so one call after the last read covers them all.
        // A short block is reported as short whatever its numbers were.
        why = !longEnough_ || !in_.ok() ? "short" : !finite_ ? "not a finite number" : nullptr;
        return why == nullptr;
    }

private:
    float Finite(float v) {
        finite_ = finite_ && std::isfinite(v);
        return v;
    }
    platform::ByteReader in_;
    bool longEnough_;
    bool finite_ = true;
};

// A type outside the range does not refuse the record but falls back to 0: 7 stays 7, while 8 and
// -1 become 0.
int32_t StoreType(int32_t type) { return type >= 0 && type <= kHighestStoreType ? type : 0; }

bool Refuse(const char*& why, const char* reason) {
    why = reason;
    return false;
}

}  // namespace

// The gaps between the ranges are unknown kinds, such as 12 to 20 and 37 to 49. ReadWeaponCopy
// refuses them, and 0, before MakeWeaponCopy can ask for a munition of that kind.
bool IsMunitionKind(int32_t kind) {
    return (kind >= 1 && kind <= 11) || kind == 21 || kind == 22 || (kind >= 30 && kind <= 36) ||
           (kind >= 50 && kind <= 55) || kind == 200 || kind == 999;
}

bool IsGunKind(int32_t kind) { return kind == 0 || IsMunitionKind(kind); }

platform::MemoryBlock WriteStateRecord(const StateRecord& r, uint32_t sender) {
    RecordWriter w(rec::kStateSize, kNetPosition, 0, sender);
    w.Put(r.objectNumber).Put(r.north).Put(r.east).Put(r.down);
    w.Put(r.bodyVelocity).Put(r.bodyAccel).Put(r.forward).Put(r.right).Put(r.bodyRates);
    w.Put(r.damage).Put(r.stateTime).Put(r.partFlags).Put(r.visualType).Put(r.wingStoreType).Put(r.centerStoreType);
    return w.Take();
}

platform::MemoryBlock WriteHitRecord(const HitRecord& r, uint32_t sender) {
    RecordWriter w(rec::kHitSize, kNetHit, 0, sender);
    w.Put(r.damage).Put(r.target).Put(r.shooter);
    return w.Take();
}

platform::MemoryBlock WritePartStateRecord(const PartStateRecord& r, uint32_t sender) {
    RecordWriter w(rec::kPartStateSize, kNetPartState, 0, sender);
    w.Put(r.gear).Put(r.flaps).Put(r.brake).Put(r.objectNumber);
    return w.Take();
}

platform::MemoryBlock WriteGunDamageRequest(int32_t askedSlotBase, uint32_t sender) {
    RecordWriter w(rec::kGunDamageRequestSize, kNetGunDamageRequest, 0, sender);
    w.Put(askedSlotBase);
    return w.Take();
}

platform::MemoryBlock WriteGunDamageRecord(const PeerGunDamageRecord& r, uint32_t addressee, uint32_t sender) {
    // The size adds up as 12 header bytes, 24 of single fields, eight vector arrays of 120 and
    // three word arrays of 40, which makes 1116.
    RecordWriter w(rec::kGunDamageSize, kNetGunDamage, addressee, sender);
    w.Put(r.objectNumber).Put(r.damageLimit).Put(r.hitBoxHalfExtent).Put(r.gunStationCount);
    w.PutEntries(r.gunPosition).PutEntries(r.gunDirection).PutEntries(r.gunTurret);
    w.PutEntries(r.gunMuzzleSpeed).PutEntries(r.gunKind);
    w.PutEntries(r.leftMount).PutEntries(r.leftLaunchOffset).PutEntries(r.rightMount);
    w.PutEntries(r.rightLaunchOffset).PutEntries(r.centerMount).PutEntries(r.centerLaunchOffset);
    return w.Take();
}

bool ReadStateRecord(const platform::MemoryBlock& b, StateRecord& out, const char*& why) {
    RecordReader in(b, rec::kStateSize);
    StateRecord r;
    r.objectNumber = in.I32();
    r.north = in.F64();
    r.east = in.F64();
    r.down = in.F32();
    r.bodyVelocity = in.Vec();
    r.bodyAccel = in.Vec();
    r.forward = in.Vec();
    r.right = in.Vec();
    r.bodyRates = in.Vec();
    r.damage = in.F32();
    r.stateTime = in.F32();
    r.partFlags = in.U32();
    r.visualType = in.I32();
    r.wingStoreType = StoreType(in.I32());
    r.centerStoreType = StoreType(in.I32());
    // Object number and visual type leave here as received; CopyNamedBy and ReadStateRecordInto
    // test them.
    if (!in.Done(why)) return false;
    out = r;
    return true;
}

bool ReadHitRecord(const platform::MemoryBlock& b, HitRecord& out, const char*& why) {
    RecordReader in(b, rec::kHitSize);
    HitRecord r;
    r.damage = in.F32();
    r.target = in.I32();
    r.shooter = in.I32();
    if (!in.Done(why)) return false;
    // TakeHitRecord replaces the aircraft's damage with this value, so a negative one would undo
    // damage. NaN compares false here, which is why Done has to come first.
    if (r.damage < 0.0f) return Refuse(why, "negative damage");
    out = r;
    return true;
}

bool ReadPartStateRecord(const platform::MemoryBlock& b, PartStateRecord& out, const char*& why) {
    RecordReader in(b, rec::kPartStateSize);
    PartStateRecord r;
    // A command of 1.7 becomes 1, but infinity is still refused, because F32 notes it before the
    // clamp hides it.
    r.gear = std::clamp(in.F32(), 0.0f, 1.0f);
    r.flaps = std::clamp(in.F32(), 0.0f, 1.0f);
    r.brake = std::clamp(in.F32(), 0.0f, 1.0f);
    r.objectNumber = in.I32();
    if (!in.Done(why)) return false;
    out = r;
    return true;
}

bool ReadJoinRecord(const platform::MemoryBlock& b, JoinRecord& out, const char*& why) {
    RecordReader in(b, rec::kJoinSize);
    in.I32();
    JoinRecord r;
    r.objectNumber = in.I32();
    if (!in.Done(why)) return false;
    // These words are fetched by byte offset, so Done must first have shown that the block reaches
    // byte 68.
    r.centerStoreType = StoreType(int32_t(b.Word(60)));
    r.wingStoreType = StoreType(int32_t(b.Word(64)));
    out = r;
    return true;
}

bool ReadWeaponCopy(const platform::MemoryBlock& b, WeaponCopy& out, const char*& why) {
    RecordReader in(b, weapon_record::kSize);
    WeaponCopy r;
    r.objectNumber = in.I32();
    r.kind = in.I32();
    in.U32();
    r.north = in.F64();
    r.east = in.F64();
    r.down = in.F32();
    r.velocity = in.Vec();
    // The value is dropped, but reading it still lets a non-finite number refuse the record.
    in.F32();
    if (!in.Done(why)) return false;
    if (!IsMunitionKind(r.kind)) return Refuse(why, "unknown munition kind");
    out = r;
    return true;
}

bool ReadGunDamageRecord(const platform::MemoryBlock& b, PeerGunDamageRecord& out, const char*& why) {
    RecordReader in(b, rec::kGunDamageSize);
    PeerGunDamageRecord r;
    r.objectNumber = in.I32();
    r.damageLimit = in.F32();
    r.hitBoxHalfExtent = in.Vec();
    r.gunStationCount = in.I32();
    auto vec = [&in] { return in.Vec(); };
    auto f32 = [&in] { return in.F32(); };
    auto i32 = [&in] { return in.I32(); };
    in.Entries(r.gunPosition, vec);
    in.Entries(r.gunDirection, vec);
    in.Entries(r.gunTurret, i32);
    in.Entries(r.gunMuzzleSpeed, f32);
    in.Entries(r.gunKind, i32);
    // Pointers to whole arrays keep the length that Entries needs. The list follows
    // WriteGunDamageRecord's order; two tables swapped would still pass Done.
    for (Vector3(*table)[PeerGunDamageRecord::kEntries] :
         {&r.leftMount, &r.leftLaunchOffset, &r.rightMount, &r.rightLaunchOffset, &r.centerMount,
          &r.centerLaunchOffset})
        in.Entries(*table, vec);
    if (!in.Done(why)) return false;
    if (const char* fault = GunDamageGeometryFault(r)) return Refuse(why, fault);
    out = r;
    return true;
}

// `size` includes the header: for both the kill and the request it is 16, one word after 12 bytes.
bool ReadPayloadWord(const platform::MemoryBlock& b, size_t size, int32_t& out, const char*& why) {
    RecordReader in(b, size);
    const int32_t v = in.I32();
    if (!in.Done(why)) return false;
    out = v;
    return true;
}
