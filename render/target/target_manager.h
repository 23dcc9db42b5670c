#pragma once
// The ground targets of a mission: the one world object that holds every target group of the
// target database, places the groups on the terrain, answers the munitions' hit tests, applies
// direct and area damage, turns destroyed elements into wrecks and reports destroyed groups to
// the mission director and the gun emplacements, wakes defending aircraft, and in network games
// reports element damage. Each group's target instance draws it.
#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

#include "render/scene/world_object.h"
#include "render/target/target_group.h"

class DefenderAircraft;
class ElementExplosions;

// An element by its number in the online index.
struct OnlineIndexEntry {
    CTargetGroup* group = nullptr;
    TargetElement* element = nullptr;
};

class TargetManager : public CWorldObject {
public:
    TargetManager(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* scene,
                  uint32_t mask);
    // Removes every group's instance from the scene's target list.
    ~TargetManager() override;

    // Drains the queue; the online damage messages go to OnOnlineIndexMessage, whose 0 stops
    // the simulation. 0 also when the process is in error.
    int Run() override;
    // Tests the munition's step against each group in turn: a direct hit damages the element
    // and, by area, the rest of its group and ends the test; a burst within a group's sphere at
    // or below its base damages the group by area. 1 when either happened.
    int CheckHit(const float* endPoint, float radius, int32_t shooterId, const float* startPoint, int32_t damage,
                 float* hitPoint) override;
    // Damage taken by one element, with what follows from it: the alert, the network report,
    // the wreck, the explosion and the blast report, and the group's destruction at 75 percent
    // of its counted total. Negative damage counts as none.
    void ApplyDamage(CTargetGroup& group, TargetElement& element, int32_t damage, int32_t shooter);
    // Damage falling off with the square of the distance within `radius` of the centre, to
    // every element of the group but `excluded`; nothing with a radius at or below 0.
    void AreaDamage(CTargetGroup& group, const Vector3& centre, float radius, int32_t damage, int32_t shooter,
                    const TargetElement* excluded);
    // Takes the percentage (0 to 100; others limited, non-finite ignored) as the element's whole
    // damage. 0 after a report when no online index exists (outside network games); an index
    // outside it is ignored.
    int OnOnlineIndexMessage(MsgWord index, MsgWord percent);

    // The munitions' maker of element explosions; without one none is made.
    void SetElementExplosions(ElementExplosions* explosions) { explosions_ = explosions; }
    // The same with a maker the manager keeps for its own life (the mission's).
    void KeepElementExplosions(std::shared_ptr<ElementExplosions> explosions) {
        ownedExplosions_ = std::move(explosions);
        explosions_ = ownedExplosions_.get();
    }

    // The world's peer-session or online-arena flag: element damage is numbered and reported.
    bool NetworkGame() const;

    std::vector<std::unique_ptr<CTargetGroup>> groups;
    std::vector<OnlineIndexEntry> onlineIndex;  // only in network games
    bool onlineIndexBuilt = false;

private:
    void AlertDefenders(int32_t shooter);
    void DestroyElement(CTargetGroup& group, TargetElement& element);
    void DestroyGroup(CTargetGroup& group, const TargetElement& element, int32_t shooter);
    void ReportBlast(uint32_t id, int32_t groupType, const Vector3& at);

    ElementExplosions* explosions_ = nullptr;
    std::shared_ptr<ElementExplosions> ownedExplosions_;
};

// Reads the target database after its magic, loads its meshes as models 200 and up, and makes
// and places the groups; 1, or 0 after a report (the groups made so far stay).
int TargetManagerLoad(TargetManager& manager, std::istream& in);
