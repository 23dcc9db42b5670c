// The boats and the gun emplacements of the missions: data/Boats/boats.txt becomes the boat
// files of "SkyrendData\BoatsData.hrk", data/Targets/guns.txt the gun data files of
// "SkyrendData\TargetData.hrk", every member a scrambled text.
#include <string>

#include "tools/datakit/text_archive.h"
#include "tools/kit/boat/boat_file_writer.h"
#include "tools/kit/guns/gun_data_writer.h"

bool BuildBoatsData(const DataKitContext& context) {
    auto build = [](const KitBoatMember& m, std::string& text, std::string& error) {
        return BuildBoatFileText(m.data, text, error);
    };
    return BuildTextArchive<KitBoatMember>(context, "Boats/boats.txt", "SkyrendData/BoatsData.hrk", ParseBoatSource,
                                           build);
}

bool BuildGunData(const DataKitContext& context) {
    auto build = [](const KitGunMember& m, std::string& text, std::string& error) {
        return BuildGunDataText(m.preamble, m.guns, text, error);
    };
    return BuildTextArchive<KitGunMember>(context, "Targets/guns.txt", "SkyrendData/TargetData.hrk", ParseGunSource,
                                          build);
}
