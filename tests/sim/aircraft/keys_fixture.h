#pragma once
// The player's aircraft with a pilot of its own, reading its keys, characters and stick
// through its message queue as in flight; the director's kill events and the group-0x100
// view messages are collected for the tests.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_event.h"
#include "render/scene/view_camera.h"
#include "tests/sim/aircraft/systems_fixture.h"
#include "tests/sim/test_pilot.h"

namespace fixtures {

struct KeyCommands : PilotSystems {
    void SetUp() override {
        PilotSystems::SetUp();
        plane->control = new TestPilot(plane);
        plane->control->Vehicles[0] = plane;
        cockpit = new RecordingProcess(k, kTypeCockpitOverlay, "cockpit", nullptr, kGroupCockpit);
        // The messages show for the aircraft whose view is on screen.
        if (scene->camera1) scene->camera1->owner = plane;
        std::snprintf(plane->overlayMessages[1], kOverlayTextBytes, "autopilot off");
        std::snprintf(plane->overlayMessages[5], kOverlayTextBytes, "lock off");
        std::snprintf(plane->overlayMessages[6], kOverlayTextBytes, "fixed step");
        std::snprintf(plane->overlayMessages[7], kOverlayTextBytes, "fixed step off");
    }
    void Down(uint32_t vk) { Read(kInputKeyDown, vk, 0); }
    // A keyboard key-up carries the window's key data, never the float 0.0.
    void Up(uint32_t vk) { Read(kInputKeyUp, vk, 0xC0000001u); }
    void Press(uint32_t vk) {
        Down(vk);
        Up(vk);
    }
    // Shift, the key, then both key-ups.
    void ShiftPress(uint32_t vk) {
        Down(0x10);
        Down(vk);
        Up(vk);
        Up(0x10);
    }
    void Char(uint32_t c) { Read(kInputChar, c, 0); }
    void Read(uint32_t id, MsgWord p1, MsgWord p2) {
        plane->PostMessage(kGroupInput, id, p1, p2, 0);
        EXPECT_EQ(plane->ReadMessages(), 1);
    }
    // A second aircraft of the mission with its own pilot, in the player's list.
    CPlaneObject* Listed(int32_t id, int32_t side, uint32_t type = 3) {
        auto* other = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, type, 0);
        other->objectId = id;
        other->side = side;
        other->position = {1000.0f * static_cast<float>(id), 0.0f, -5000.0f};
        other->control = new TestPilot(other);
        plane->control->Vehicles[id] = other;
        return other;
    }
    // The director's messages since the last call (the events freed here): id, p1 and the
    // event, when one came with it.
    struct DirectorMessage {
        uint32_t id;
        MsgWord p1;
        float p2;
        bool withEvent;
        MissionEvent event;
    };
    std::vector<DirectorMessage> Director() {
        std::vector<DirectorMessage> out;
        for (PostedMessage m{}; director->GetMessage(m), m.group != 0;) {
            std::unique_ptr<MissionEvent> event(m.id == kDirectorDestroyed ? WordPtr<MissionEvent>(m.p3) : nullptr);
            out.push_back({m.id, m.p1, WordFloat(m.p2), event != nullptr, event ? *event : MissionEvent{}});
        }
        return out;
    }
    std::vector<MissionEvent> Kills() {
        std::vector<MissionEvent> kills;
        for (const DirectorMessage& m : Director())
            if (m.id == kDirectorDestroyed && m.withEvent) kills.push_back(m.event);
        return kills;
    }
    std::vector<uint32_t> CockpitIds() { return Drain(cockpit); }
    // For the tables of cases, which reach the fixture from outside.
    CGameWorld& World() { return k.world; }
    std::vector<std::string> ReportLines() const { return Reports(); }
    void ClearReports() { reports.Clear(); }

    RecordingProcess* cockpit = nullptr;
};

}  // namespace fixtures
