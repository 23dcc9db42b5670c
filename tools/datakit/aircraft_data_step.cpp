// The aircraft's per-type data files: data/Aircraft/aero_data.txt becomes the members of
// "SkyrendData\AeroData.hrk" and data/Aircraft/ai_data.txt those of "SkyrendData\AIData.hrk",
// every member a scrambled text.
#include <string>

#include "tools/datakit/text_archive.h"
#include "tools/kit/aero/aero_data_writer.h"
#include "tools/kit/ai/ai_data_writer.h"
#include "tools/kit/boat/carrier_boat_reading.h"

bool BuildAeroData(const DataKitContext& context) {
    // Every boat reads the carrier's member too, in its own order.
    auto build = [](const KitAeroMember& m, std::string& text, std::string& error) {
        return BuildAeroDataText(m.data, text, error) &&
               (m.name != kCarrierAeroMember || AddBoatReading(m.data.emptyMass, m.data.baseInertia, text, error));
    };
    return BuildTextArchive<KitAeroMember>(context, "Aircraft/aero_data.txt", "SkyrendData/AeroData.hrk",
                                           ParseAeroSource, build);
}

bool BuildAIData(const DataKitContext& context) {
    auto build = [](const KitAIMember& m, std::string& text, std::string& error) {
        return BuildAIDataText(m.data, text, error);
    };
    return BuildTextArchive<KitAIMember>(context, "Aircraft/ai_data.txt", "SkyrendData/AIData.hrk", ParseAISource,
                                         build);
}
