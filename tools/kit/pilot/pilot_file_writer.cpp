/*
 * Serialises pilot records field by field into fixed-size binary records. BuildPilotRecord lays
 * out one record and appends it; BuildPilotFile calls it for each record on one buffer and hands
 * that over only when all have succeeded. The order of the write calls is the file format, so
 * moving one shifts the fields between.
 */
#include "tools/kit/pilot/pilot_file_writer.h"

#include "tools/kit/byte_writer.h"

namespace {

template <size_t N>
void Words(kit::ByteWriter& w, const int32_t (&words)[N]) {
    for (int32_t v : words) w.I32(v);
}

}  // namespace

bool BuildPilotRecord(const PilotFileRecord& r, std::vector<uint8_t>& out, std::string& error) {
    constexpr size_t kNameField = 20;
    // Exactly 20 bytes pass and fill the field, with no room for a terminator.
    if (r.name.size() > kNameField) return error = "the name '" + r.name + "' is longer than 20 bytes", false;
    std::vector<uint8_t> bytes;
    kit::ByteWriter w(bytes);
    w.FixedString(r.name, kNameField);
    w.I32(r.credits).I32(r.missionNumber).I32(r.totalMissionNumber).I32(r.campaignNumber).I32(r.mailCount);
    Words(w, r.mail);
    w.I32(r.disciplineActs).I32(r.successfulMissions).I32(r.completeMissions).I32(r.kills);
    Words(w, r.films);
    Words(w, r.objectsDestroyed);
    w.I32(r.trainingStatus).I32(r.retired).I32(r.inventoryCount);
    Words(w, r.inventoryWeapons);
    Words(w, r.inventoryAvailable);
    w.I32(r.weaponSystems).I32(r.centerWeapon).I32(r.centerTaken).I32(r.wingWeapon).I32(r.wingTaken);
    w.I32(r.aircraft).I32(r.rank);
    // The two arrays interleave in the file: medals[0], medalDevices[0], medals[1] and so on.
    for (int i = 0; i < 5; ++i) w.I32(r.medals[i]).I32(r.medalDevices[i]);
    w.I32(r.wingsBadge);
    Words(w, r.enemyKills);
    w.I32(r.campaignKills);
    Words(w, r.creditRibbons);
    Words(w, r.killRibbons);
    // Appending is what lets BuildPilotFile chain records; a refused name returns earlier and adds
    // nothing.
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}

bool BuildPilotFile(const std::vector<PilotFileRecord>& records, std::vector<uint8_t>& out, std::string& error) {
    std::vector<uint8_t> bytes;
    for (const PilotFileRecord& r : records)
        if (!BuildPilotRecord(r, bytes, error)) return false;
    out = std::move(bytes);
    return true;
}
