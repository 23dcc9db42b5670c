#pragma once
// The through-the-window target selection: fills the aircraft's one designated-target record
// each frame by its master mode (the selected air contact, the selected boat, the landing
// approach, or a ground-target group it picks itself) and hands the aircraft its address. For
// ground targets it also steps the TSD range out until the target fits and walks the
// candidates on the pilot's request. It draws nothing.
//
// Where the record's fields come from, by the track records' names:
//   picture index = modelId, distance = distance (miles), elevation = -position[2],
//   airspeed = speed, damage = damagePercent, side = side, pilot skill = pilotSkill (-1 for a
//   surface track), point value = the tracked object's scoreValue unless that object (resolved
//   first) is of the aircraft's side.
// Of a target group: picture index = type, id = groupId, hits taken = damage, hit limit =
// damageTotal, point value = scoreValue, active = shown.
#include <cstdint>
#include <vector>

#include "sim/aircraft/ttw_record.h"

class CExecuteList;
class CGameWorld;
class CPlaneObject;
class TargetManager;
struct CTargetGroup;

class CTSDScale {
public:
    static constexpr int32_t kMaxCandidates = 40;
    static constexpr int32_t kNone = -1;

    CTSDScale(CGameWorld* world, CExecuteList* executeList);
    void SetPlane(CPlaneObject* p) { plane = p; }
    // Fills the record and writes its address into the aircraft; always true.
    bool UpdateDevice(int32_t page);

    // The TSD picture the designated ground target's place is given on, by page.
    struct TsdWindow {
        int32_t centreX = 0, centreY = 0, left = 0, top = 0, right = 0, bottom = 0;
    };

    CExecuteList* executeList;
    CGameWorld* world;
    TTWRecord record;
    CPlaneObject* plane = nullptr;
    // The designated ground target and the candidates, as indices of the manager's groups: a
    // group is only ever read after its index is checked against the manager of this frame.
    int32_t designated = kNone;
    std::vector<int32_t> candidates;
    int32_t lastScale = 1;
    int32_t lastFilter = 0;
    TsdWindow window;

private:
    TargetManager* FindTargetManager() const;
    const CTargetGroup* Group(const TargetManager* manager, int32_t index) const;
    void FillFromAirTrack();
    void FillFromBoat();
    void FillFromApproach();
    void DesignateGround();
    void Collect(const TargetManager* manager);
    float MilesTo(const CTargetGroup& group) const;
    void FillFromGroup(const CTargetGroup* group);
};
