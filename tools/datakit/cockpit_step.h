#pragma once
// The cockpit families of data/Cockpits/: their overlay files (the cockpit step) and their panel
// pictures, which join the members of the flight's artwork archive.
#include <string>
#include <vector>

#include "tools/datakit/datakit.h"
#include "tools/kit/archive/hrk_writer.h"

// The 640 x 400 panel pictures every family's views name, once each; false after a message.
bool BuildCockpitPanels(const DataKitContext& context, std::vector<HrkMember>& out);
