#include "app/kernel/game_world.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/archive/harrik_file.h"
#include "app/kernel/player_data.h"
#include "app/kernel/process.h"
#include "app/report/message_report.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"

namespace {

constexpr float kDegToRad = 0.01745329f;

// a + b as float arithmetic gives it; false where that sum would be infinite (finite values
// from the file can still be too large to add: 3.4e38 twice). Two floats added in double and
// rounded once give the float sum itself, and nothing overflows on the way.
bool AddFloats(float a, float b, float& sum) {
    const double wide = double(a) + double(b);
    // The least magnitude that rounds to infinity, halfway between the largest float and 2^128.
    if (std::fabs(wide) >= 0x1.ffffffp+127) return false;
    sum = float(wide);
    return true;
}

// Approach axes of a base at `heading` degrees and the glide vector towards `aim`; false when
// the glide vector leaves the float range.
bool SetApproach(AirbaseRecord& r, float heading, const float aim[3]) {
    float h = heading * kDegToRad;
    float h90 = (heading + 90.0f) * kDegToRad;
    r.axisForward[0] = std::cos(h);
    r.axisForward[1] = std::sin(h);
    r.axisForward[2] = 0.0f;
    r.axisRight[0] = std::cos(h90);
    r.axisRight[1] = std::sin(h90);
    r.axisRight[2] = 0.0f;
    const float* a = r.axisForward;
    const float* b = r.axisRight;
    r.axisUp[0] = a[1] * b[2] - b[1] * a[2];
    r.axisUp[1] = b[0] * a[2] - a[0] * b[2];
    r.axisUp[2] = a[0] * b[1] - b[0] * a[1];
    float t = std::tan(3.0f * kDegToRad);
    float d = r.approachDistance;
    // glideVector = aim - (refPoint - (d, 0, t * d))
    float back0 = 0.0f, back2 = 0.0f;
    return AddFloats(r.refPoint[0], -d, back0) && AddFloats(aim[0], -back0, r.glideVector[0]) &&
           AddFloats(aim[1], -r.refPoint[1], r.glideVector[1]) && AddFloats(r.refPoint[2], -(t * d), back2) &&
           AddFloats(aim[2], -back2, r.glideVector[2]);
}

// The axis-aligned area: at headings of exactly 180 or 360 the length lies along x,
// at every other heading the width does. False when an edge leaves the float range.
bool SetArea(AirbaseRecord& r) {
    bool lengthAlongX = r.heading == 180.0f || r.heading == 360.0f;
    float alongX = (lengthAlongX ? r.length : r.width) / 2.0f;
    float alongY = (lengthAlongX ? r.width : r.length) / 2.0f;
    return AddFloats(r.refPoint[0], alongX, r.xMax) && AddFloats(r.refPoint[0], -alongX, r.xMin) &&
           AddFloats(r.refPoint[1], alongY, r.yMax) && AddFloats(r.refPoint[1], -alongY, r.yMin);
}

bool ReadPoint(std::istream& in, float p[3]) { return static_cast<bool>(in >> p[0] >> p[1] >> p[2]); }

}  // namespace

NetPlayers::NetPlayers() {
    for (auto& p : positions) {
        p[0] = 52800.0f;
        p[1] = -422400.0f;
        p[2] = -10000.0f;
    }
}

CGameWorld::CGameWorld() {
    currentPilot = new CPlayerData();
    joystickPresent = platform::JoystickGetCaps(platform::kJoystick1, joyCaps) ? 1 : 0;
    SetDefaultButtonMap();
}

void CGameWorld::SetDefaultButtonMap() { FillDefaultButtonMap(buttonMap); }

void CGameWorld::FillDefaultButtonMap(uint8_t (&map)[kButtonMapSize]) {
    // The first eight buttons: fire, next target, speed brake, cockpit view, internal guns,
    // centre station, left and right wing.
    static constexpr struct {
        uint8_t code, command;
    } kFactory[] = {{1, 1}, {2, 3}, {4, 4}, {8, 10}, {16, 21}, {32, 23}, {64, 12}, {128, 22}};
    std::fill(std::begin(map), std::end(map), uint8_t{0});
    for (const auto& b : kFactory) map[b.code] = b.command;
}

CGameWorld::~CGameWorld() {
    if (pageList) {
        if (teardown.destroyPageList)
            teardown.destroyPageList(pageList);
        else
            platform::LogLine("CGameWorld: menu pages left without their tear-down hook\n");
        pageList = nullptr;
    }
    delete artworkArchive;
    artworkArchive = nullptr;
    FreeAirbases();
    if (forceFeedback) {
        if (teardown.destroyForceFeedback)
            teardown.destroyForceFeedback(forceFeedback);
        else
            platform::LogLine("CGameWorld: force-feedback stick left without its tear-down hook\n");
        forceFeedback = nullptr;
    }
    if (teardown.dplayShutdown) teardown.dplayShutdown(this);
    // The shut-down normally deletes the pilot record first; one left over is still ours.
    delete currentPilot;
    currentPilot = nullptr;
    objectList.Clear();
}

PtrNode<CProcess>* CGameWorld::AddObject(CProcess* process) { return objectList.AddTail(process); }

void CGameWorld::RemoveObject(PtrNode<CProcess>* node) {
    if (node) objectList.Remove(node);
}

CProcess* CGameWorld::FindObjectByType(int32_t type) const {
    for (CProcess* process : objectList)
        if (process->Type() == type) return process;
    return nullptr;
}

void CGameWorld::CollectObjectsByType(PtrList<CProcess>& out, int32_t type) const {
    for (CProcess* process : objectList)
        if (process->Type() == type) out.AddTail(process);
}

void CGameWorld::AddObjectSerial(uint32_t serial, CProcess* object) { serials_[serial] = object; }

void CGameWorld::RemoveObjectSerial(uint32_t serial) { serials_.erase(serial); }

CProcess* CGameWorld::FindObjectBySerial(uint32_t serial) const {
    const auto it = serials_.find(serial);
    return it == serials_.end() ? nullptr : it->second;
}

void CGameWorld::ReleaseDeviceObjects() {
    for (CProcess* process : objectList) process->ReleaseDeviceObjects();
}

int CGameWorld::InitDeviceObjects() {
    for (CProcess* process : objectList)
        if (!process->InitDeviceObjects()) return 0;
    return 1;
}

int CGameWorld::RestoreSurfaces() {
    for (CProcess* process : objectList)
        if (!process->RestoreSurfaces()) return 0;
    return 1;
}

void CGameWorld::DeleteAllObjects() {
    CProcess* scene = nullptr;
    CProcess* blt = nullptr;
    CProcess* viewport = nullptr;
    CProcess* sound = nullptr;
    for (PtrNode<CProcess>* node = objectList.head; node;) {
        PtrNode<CProcess>* next = node->next;
        CProcess* process = node->data;
        switch (process->Type()) {
            case kTypeViewport: viewport = process; break;
            case kTypeScene: scene = process; break;
            case kTypeSoundManager: sound = process; break;
            case kTypeBltManager: blt = process; break;
            default: delete process; break;
        }
        node = next;
    }
    delete scene;
    delete blt;
    delete viewport;
    delete sound;
    delete artworkArchive;
    artworkArchive = nullptr;
}

void CGameWorld::ReadAirbaseFile(const char* path) {
    // Read once per run into an empty list, so a missing file is reported only once.
    if (airbaseFileTried_ || !airbases.Empty()) return;
    airbaseFileTried_ = true;
    const std::string diskPath = platform::ResolveGamePath(path ? path : "");
    std::ifstream in(diskPath);
    if (!in) {
        MessageReport("Cant find airbase file: %s, ", path ? path : "");
        platform::LogOpenFailure(diskPath);
        return;
    }
    for (;;) {
        auto r = std::make_unique<AirbaseRecord>();
        if (!(in >> r->owner)) break;
        bool whole = static_cast<bool>(in >> r->kind >> r->baseId >> r->hasApproach >> r->heading >> r->length >>
                                       r->width >> r->approachDistance) &&
                     ReadPoint(in, r->refPoint) && ReadPoint(in, r->taxiPoint) && ReadPoint(in, r->pointB) &&
                     ReadPoint(in, r->pointC);
        // A record cut short by a read error ends the file; the records before it stay.
        if (!whole) break;
        const bool fits = (!r->hasApproach || SetApproach(*r, r->heading, r->pointC)) && SetArea(*r);
        if (r->length == 0.0f && r->width == 0.0f) break;
        // A record whose area or glide vector leaves the float range is dropped, as one with a
        // value that does not read is; the records after it are whole and stay.
        if (!fits) continue;
        if (airbases.AddTail(r.get())) r.release();
    }
}

void CGameWorld::LoadBasePoints(const MissionBaseData& mission) {
    uint32_t count = 0;
    for (; count < kMaxBasePoints; ++count) {
        const MissionBasePointEntry& e = mission.basePoints[count];
        if (e.x == 0 && e.y == 0 && e.z == 0 && e.radiusMiles == 0) break;
        basePoints[count] = BasePoint{static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.z),
                                      static_cast<float>(e.radiusMiles) * 5280.0f, static_cast<uint32_t>(e.owner)};
    }
    basePointCount = count;
    for (uint32_t i = count; i < kMaxBasePoints; ++i) basePoints[i] = BasePoint{};
}

void CGameWorld::BuildAirbases(const MissionBaseData& mission) {
    // The previous mission's bases would shadow this mission's: take them away first.
    RemoveMissionAirbases();
    for (const MissionAirbaseEntry& e : mission.airbases) {
        if (e.length == 0 || e.width == 0) continue;
        auto r = std::make_unique<AirbaseRecord>();
        r->owner = e.owner;
        r->kind = e.kind;
        r->baseId = e.baseId;
        r->hasApproach = e.hasApproach;
        r->heading = 360.0f;
        r->length = static_cast<float>(e.length);
        r->width = static_cast<float>(e.width);
        r->approachDistance = static_cast<float>(e.approachDistance);
        for (int i = 0; i < 3; ++i) {
            r->refPoint[i] = static_cast<float>(e.refPoint[i]);
            r->taxiPoint[i] = static_cast<float>(e.taxiPoint[i]);
            r->pointB[i] = static_cast<float>(e.pointB[i]);
            r->pointC[i] = static_cast<float>(e.pointC[i]);
        }
        // Whole 32-bit numbers: their sums always fit a float.
        if (r->hasApproach) SetApproach(*r, r->heading, r->taxiPoint);
        SetArea(*r);
        r->fromMission = true;
        if (airbases.AddTail(r.get())) r.release();
    }
}

void CGameWorld::RemoveMissionAirbases() {
    for (PtrNode<AirbaseRecord>* node = airbases.head; node;) {
        PtrNode<AirbaseRecord>* next = node->next;
        if (node->data->fromMission) {
            delete node->data;
            airbases.Remove(node);
        }
        node = next;
    }
}

void CGameWorld::FreeAirbases() {
    for (AirbaseRecord* record : airbases) delete record;
    airbases.Clear();
}
