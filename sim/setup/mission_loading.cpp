#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "app/archive/stream_readers.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "platform/base/paths.h"
#include "render/target/target_manager.h"
#include "sim/setup/setup_object.h"

int CSetupObject::LoadTargetDatabase(CSceneObject* scene) {
    const std::string path = std::string(World()->dataRoot) + targetDatabaseName;
    std::ifstream in(platform::ResolveGamePath(path), std::ios::binary);
    if (!in) {
        MessageReport("Could not find %s in the Models Directory.", path.c_str());
        return 0;
    }
    char magic[256] = {};
    StreamReadString(in, magic);
    if (std::strcmp(magic, "TDB") != 0) {
        MessageReport("%s is not a target database", path.c_str());
        return 0;
    }
    auto* targets = new TargetManager(World(), ExecuteList(), PostOffice(), scene, 0);
    return TargetManagerLoad(*targets, in);
}

void CSetupObject::PlayLaunchAnimation(int32_t type) {
    const char* video = "Anim_USA_ZireLaunch.avi";
    if (type >= 0 && type <= 2) video = "Anim_USA_OdodLaunch.avi";
    else if (type >= 11 && type <= 13) video = "Anim_ZIN_Launch.avi";
    std::snprintf(launchVideoName, sizeof launchVideoName, "Animations\\%s", video);
}
