#pragma once
// The campaign missions' brief maps from the campaign table (data/Missions/USA/campaign.txt) and
// the general one, drawn top-down from the sample theatre around each mission.
#include <vector>

#include "tools/datakit/datakit.h"
#include "tools/kit/archive/hrk_writer.h"

bool BuildBriefMaps(const DataKitContext& context, std::vector<HrkMember>& out);
