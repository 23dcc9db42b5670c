#pragma once
// Boats in a scene of the test's own models (plain instances, so the boats hit with their own
// zones), with a boats archive and a carrier member written by the data kit's writers, and
// listeners of the director's and the gun manager's groups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/kernel/address_book.h"
#include "app/kernel/blast_report.h"
#include "app/kernel/mission_event.h"
#include "render/model/model.h"
#include "sim/boat/boat_object.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/sim/scene_fixture.h"
#include "tools/kit/aero/aero_data_writer.h"
#include "tools/kit/boat/boat_file_writer.h"
#include "tools/kit/boat/carrier_boat_reading.h"

namespace fixtures {

// What reached a listener: the message, and its record taken over.
struct Heard {
    PostedMessage message;
    std::shared_ptr<void> record;
};

class BoatScene : public SimScene {
protected:
    void SetUp() override {
        SimScene::SetUp();
        for (uint32_t type = 26; type <= 33; ++type) AddModel(type);
        AddModel(kModelOrdnance);
        AddModel(kModelSmoke);
        director =
            std::make_unique<RecordingProcess>(k, kTypeMissionDirector, "director", nullptr, kGroupMissionDirector);
        guns = std::make_unique<RecordingProcess>(k, kTypeGunManager, "guns", nullptr, kGroupGuns);
        sounds = std::make_unique<RecordingProcess>(k, kTypeSoundManager, "sounds", nullptr, kGroupSound);
        k.world.view3DOn = 1;
        carrier.viewDistance = 450.0f;
        carrier.emptyMass = 2.5e6f;
        carrier.baseInertia[0] = 1e9f;
        carrier.baseInertia[1] = 2e9f;
        carrier.baseInertia[2] = 3e9f;
    }
    void TearDown() override {
        director.reset();
        guns.reset();
        sounds.reset();
        SimScene::TearDown();
    }

    // The boats archive with `boat` as the member of every visual type and the template.
    void WriteBoats(const KitBoatData& boat) {
        std::vector<std::pair<std::string, std::string>> members;
        for (const char* name : {"US_Attack.txt", "US_Freighter.txt", "US_Patrol.txt", "DaduzAttack.txt",
                                 "DaduzFreighter.txt", "DaduzPatrol.txt", "DaduzTank.txt", "BoatTemplate.txt"})
            members.emplace_back(name, BoatText(boat));
        WriteArchive("SkyrendData/BoatsData.hrk", members);
    }
    static std::string BoatText(const KitBoatData& boat) {
        std::string text, error;
        EXPECT_TRUE(BuildBoatFileText(boat, text, error)) << error;
        return text;
    }
    // The carrier member as the data kit writes it, for the aircraft and the boats.
    void WriteCarrier() { WriteArchive("SkyrendData/AeroData.hrk", {{kCarrierAeroMember, CarrierText()}}); }
    std::string CarrierText() const {
        std::string text, error;
        EXPECT_TRUE(BuildAeroDataText(carrier, text, error)) << error;
        EXPECT_TRUE(AddBoatReading(carrier.emptyMass, carrier.baseInertia, text, error)) << error;
        return text;
    }

    CBoatObject* Make(uint32_t visualType = 29) {
        return new CBoatObject(&k.world, &k.executeList, &k.postOffice, scene, visualType);
    }

    static std::vector<Heard> Drain(RecordingProcess& listener) {
        std::vector<Heard> out;
        for (const PostedMessage& m : listener.Drain()) {
            std::shared_ptr<void> record;
            if (m.group == kGroupMissionDirector) record.reset(WordPtr<MissionEvent>(m.p3));
            if (m.group == kGroupGuns) record.reset(WordPtr<BlastReport>(m.p3));
            out.push_back({m, record});
        }
        return out;
    }

    KitAeroData carrier;
    std::unique_ptr<RecordingProcess> director, guns, sounds;
};

}  // namespace fixtures
