// The missions: every data/Missions/<path>.mission becomes "Missions\<path>.ssv", placed by
// the theatre's islands and the runways of data/Missions/airbases.txt; every mission of the
// campaign table must have its source. The test mission is also "testin.ssv" at the root of the
// tree, which the game opens in campaign mode without pilot saving and in the modes past the
// table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/datakit/datakit.h"
#include "tools/kit/airbase/airbase_file_writer.h"
#include "tools/kit/mission/campaign_table.h"
#include "tools/kit/mission/mission_source.h"
#include "tools/kit/mission/mission_writer.h"
#include "tools/kit/terrain/theatre.h"

namespace {

bool Fail(const std::string& where, const std::string& why) {
    std::fprintf(stderr, "datakit: %s: %s\n", where.c_str(), why.c_str());
    return false;
}

bool Whole(float v, int32_t& out) {
    if (v != std::trunc(v) || std::fabs(v) > 2147483647.0f) return false;
    out = int32_t(v);
    return true;
}

// A record of the airbase file as a mission holds it: without its heading, since the world
// makes every mission area run north. Only records running north or south keep their ground.
bool MissionAirbaseFrom(const AirbaseFileRecord& r, kit::MissionAirbase& out) {
    if (r.heading != 360.0f && r.heading != 180.0f) return false;
    out.owner = r.owner;
    out.kind = r.kind;
    out.baseId = r.baseId;
    out.approach = r.hasApproach;
    bool whole =
        Whole(r.width, out.width) && Whole(r.length, out.length) && Whole(r.approachDistance, out.approachDistance);
    const float* from[4] = {r.refPoint, r.taxiPoint, r.pointB, r.pointC};
    int32_t* to[4] = {out.centre, out.taxiPoint, out.pointB, out.pointC};
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 3; ++i) whole = whole && Whole(from[p][i], to[p][i]);
    return whole;
}

bool Context(const DataKitContext& context, kit::MissionSourceContext& out) {
    std::string text, error;
    Theatre theatre;
    if (!context.ReadSource("Terrain/theatre.txt", text)) return false;
    if (!ParseTheatre(text, theatre, error)) return Fail(context.Source("Terrain/theatre.txt"), error);
    for (const TheatreIsland& island : theatre.islands) out.places[island.name] = {island.north, island.east, 0.0};

    std::vector<AirbaseFileRecord> records;
    if (!context.ReadSource("Missions/airbases.txt", text)) return false;
    if (!ParseAirbaseSource(text, records, error)) return Fail(context.Source("Missions/airbases.txt"), error);
    std::vector<int32_t> crosswise;
    for (const AirbaseFileRecord& r : records) {
        if (r.hasApproach != 0)
            out.places["runway" + std::to_string(r.baseId)] = {r.refPoint[0], r.refPoint[1], r.refPoint[2]};
        kit::MissionAirbase base;
        if (MissionAirbaseFrom(r, base))
            out.bases[r.baseId].push_back(base);
        else
            crosswise.push_back(r.baseId);
    }
    // A base is offered to the missions whole or not at all.
    for (int32_t id : crosswise) out.bases.erase(id);
    return true;
}

// Every mission of the campaign table has its source: the brief a pilot reads is a mission the
// game can load. The c-th area of the table is campaign c.
bool CheckCampaign(const DataKitContext& context, const kit::MissionSourceContext& places,
                   const std::vector<std::filesystem::path>& sources) {
    constexpr const char* kTable = "Missions/USA/campaign.txt";
    std::string text, error;
    std::vector<kit::CampaignMission> missions;
    if (!context.ReadSource(kTable, text)) return false;
    if (!kit::ParseCampaignTable(text, places, missions, error)) return Fail(context.Source(kTable), error);
    int32_t campaign = 0;
    std::string area;
    for (const kit::CampaignMission& m : missions) {
        if (m.area != area) ++campaign, area = m.area;
        const std::string name = "Cmp" + std::to_string(campaign) + "_Msn" + std::to_string(m.inArea) + ".mission";
        const bool found = std::any_of(sources.begin(), sources.end(), [&](const std::filesystem::path& p) {
            return p.filename() == name && p.parent_path().filename() == "USA";
        });
        if (!found) return Fail(context.Source(kTable), "mission " + std::to_string(m.number) + " has no source " + name);
    }
    return true;
}

}  // namespace

bool BuildMissions(const DataKitContext& context) {
    kit::MissionSourceContext places;
    if (!Context(context, places)) return false;
    const std::filesystem::path root = std::filesystem::path(context.sourceDir) / "Missions";
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".mission") sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    if (!CheckCampaign(context, places, sources)) return false;
    for (const std::filesystem::path& source : sources) {
        const std::string relative = std::filesystem::relative(source, context.sourceDir).generic_string();
        std::string text, error;
        if (!context.ReadSource(relative, text)) return false;
        kit::MissionWriter writer;
        if (!kit::ParseMissionSource(text, places, writer, error)) return Fail(context.Source(relative), error);
        std::vector<std::string> outputs = {std::filesystem::path(relative).replace_extension(".ssv").generic_string()};
        if (relative == "Missions/Testin.mission") outputs.push_back("testin.ssv");
        for (const std::string& out : outputs)
            if (!writer.Write(context.Out(out), error)) return Fail(context.Source(relative), error);
    }
    return true;
}
