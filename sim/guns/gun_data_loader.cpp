/*
 * Turns a text member of an archive into guns in the manager's list. The loader opens archive and
 * member, skips to the start marker and then reads one gun per pass through a token reader whose
 * calls turn false at the end of the stream, which is how a gun cut short is noticed. Each gun is
 * completed and checked for finite numbers before it is moved into the list, so the manager sees
 * no half-read gun.
 */
#include "sim/guns/gun_data_loader.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "sim/guns/stationary_gun_mgr.h"

namespace {

constexpr const char* kBeginData = "BeginData";
constexpr const char* kNameEnd = "$END";
constexpr float kMissileMuzzleSpeed = 1000.0f;  // ft/s
constexpr int32_t kUnlimitedRounds = -999;

// Reads the gun file token by token; every read says whether the file still had a token.
class GunTokens {
public:
    explicit GunTokens(CHarrikIFStream& stream) : stream_(stream) {}
    bool Word(std::string& out) {
        // Zeroed, so that the word is empty if the read stores nothing.
        char token[CHarrikIFStream::kMaxTokenLength + 1] = {};
        stream_.ReadString(token);
        out = token;
        return !stream_.AtEnd();
    }
    bool Float(float& out) {
        stream_.ReadFloat(out);
        return !stream_.AtEnd();
    }
    bool Int(int32_t& out) {
        stream_.ReadInt(out);
        return !stream_.AtEnd();
    }

private:
    CHarrikIFStream& stream_;
};

// The name's words joined without separators, cut to fit the gun's name field.
bool ReadName(GunTokens& in, char (&name)[kGunNameSize]) {
    std::string joined, word;
    do {
        if (!in.Word(word)) return false;
        // The end marker is joined as well: "Hill", "Top" and "$END" give "HillTop$END".
        joined += word;
    } while (word != kNameEnd);
    std::strncpy(name, joined.c_str(), kGunNameSize - 1);
    // strncpy writes no terminator when the source fills the whole count, so a long name needs
    // this one.
    name[kGunNameSize - 1] = '\0';
    return true;
}

// The gun after its north; false when the file ends inside it.
bool ReadGun(GunTokens& in, CStationaryGun& gun) {
    std::string side, kind;
    // The || chain runs from left to right and stops at the first failure, so its order is the
    // token order of the file; moving a read shifts every value after it.
    if (!in.Float(gun.position.y) || !in.Float(gun.position.z) || !ReadName(in, gun.name) || !in.Word(side) ||
        !in.Float(gun.arcStart) || !in.Float(gun.arcEnd) || !in.Word(kind) || !in.Float(gun.accuracy) ||
        !in.Int(gun.magazineSize) || !in.Float(gun.reloadTime) || !in.Float(gun.intervalAtRange) ||
        !in.Float(gun.intervalAtZero) || !in.Float(gun.firingRange) || !in.Float(gun.trackingRange) ||
        !in.Float(gun.turnRate) || !in.Float(gun.damageLimit))
        return false;
    gun.side = side == "USA" ? 0 : 1;
    // Another kind word keeps the struct's defaults: an ordinary gun with a muzzle speed of 15000
    // ft/s.
    if (kind == "SAM") {
        gun.kind = kGunKindMissileSite;
        gun.muzzleSpeed = kMissileMuzzleSpeed;
    }
    gun.roundsLeft = gun.magazineSize;
    // The rounds left are then -999 too, and only this flag keeps the manager from taking the
    // magazine for empty.
    gun.unlimited = gun.magazineSize == kUnlimitedRounds ? 1 : 0;
    return true;
}

bool Finite(const CStationaryGun& g) {
    // Every float read from the file is listed; a new one must be added here, since a NaN makes
    // ordinary range comparisons false and would go unnoticed.
    for (float v : {g.position.x, g.position.y, g.position.z, g.arcStart, g.arcEnd, g.accuracy, g.reloadTime,
                    g.intervalAtRange, g.intervalAtZero, g.firingRange, g.trackingRange, g.turnRate, g.damageLimit})
        if (!std::isfinite(v)) return false;
    return true;
}

std::string BaseName(const std::string& name) {
    const size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

int LoadStationaryGunData(StationaryGunMgr& manager, const char* gunDataName) {
    HarrikFile archive;
    if (!archive.Open((std::string(manager.World()->dataRoot) + kTargetDataArchive).c_str(), 1)) {
        MessageReport("LoadStationaryGunData:  Cannot find file TargetData.hrk");
        return 0;
    }
    // A std::string cannot be built from a null pointer, hence the empty name in its place.
    const std::string member = std::string(gunDataName ? gunDataName : "") + ".txt";
    CHarrikIFStream stream;
    stream.SetQuiet(true);
    if (!stream.Open(BaseName(member).c_str(), &archive)) {
        MessageReport("LoadStationaryGunData: Could not find the gun Data file: %s", member.c_str());
        return 0;
    }
    GunTokens in(stream);
    std::string word;
    do {
        if (!in.Word(word)) {
            MessageReport("LoadStationaryGunData: Never encountered a 'BeginData' flag in GunDatafile %s:",
                          member.c_str());
            return 0;
        }
    } while (word != kBeginData);

    // Reading north is the loop's test, so a file that ends between two guns ends the list without
    // a report.
    for (float north = 0.0f; in.Float(north);) {
        auto gun = std::make_unique<CStationaryGun>();
        gun->position.x = north;
        // The id follows the list's length, so a gun left out for a bad number passes its id on to
        // the next: with three guns in the list, the next is 1003.
        gun->id = kGunIdBase + int32_t(manager.guns.size());
        if (!ReadGun(in, *gun)) {
            MessageReport("LoadStationaryGunData: %s ends inside gun %d, which is left out", member.c_str(), gun->id);
            break;
        }
        if (!Finite(*gun)) {
            MessageReport(
                "LoadStationaryGunData: gun %d of %s holds a value that is not a finite number; it is "
                "left out",
                gun->id, member.c_str());
            // ReadGun has consumed all of this gun's tokens, so the stream stands at the next
            // gun's north.
            continue;
        }
        if (!(gun->firingRange > 0.0f))
            MessageReport("LoadStationaryGunData: gun %d of %s has a firing range of 0 or below and never fires",
                          gun->id, member.c_str());
        manager.guns.push_back(std::move(gun));
    }
    stream.Close();
    return 1;
}
