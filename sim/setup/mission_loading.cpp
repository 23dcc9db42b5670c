#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "app/archive/stream_readers.h"
#include "app/frame/d3d_app.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "app/surfaces/bitmap_surfaces.h"
#include "platform/base/paths.h"
#include "render/target/target_manager.h"
#include "sim/setup/setup_object.h"

namespace {
constexpr int32_t kLoadingSteps = 6;
}  // namespace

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
    if (type >= 0 && type <= 2)
        video = "Anim_USA_OdodLaunch.avi";
    else if (type >= 11 && type <= 13)
        video = "Anim_ZIN_Launch.avi";
    std::snprintf(launchVideoName, sizeof launchVideoName, "Animations\\%s", video);
}

int CSetupObject::LoadingScreen(int32_t step) {
    EndLoadingScreen();
    CGameWorld* world = World();
    loadingPicture_ = LoadBitmapSurface(world->ddraw, loadingPictureName, 0, 0, world->artworkArchive);
    if (!loadingPicture_) {
        MessageReport("SetupObject: Error loading bitmap %s index was %d", loadingPictureName, 0);
        return 0;
    }
    progressStrip_ = LoadBitmapSurface(world->ddraw, progressStripName, 0, 0, world->artworkArchive);
    if (!progressStrip_) {
        MessageReport("SetupObject: Error loading watch %s, index was %d", progressStripName, step);
        EndLoadingScreen();
        return 0;
    }
    platform::Surface* back = world->backBuffer;
    const platform::Rect page{0, 0, 640, 400};
    if (!back || back->BltFast(0, 0, loadingPicture_.get(), &page, 0) != platform::kVideoOk) {
        MessageReport("CSetupObj: loadpage failed");
        EndLoadingScreen();
        return 0;
    }
    // A step outside the six strips draws none rather than rows past the picture.
    const int32_t strip = step >= 0 && step < kLoadingSteps ? step : 0;
    const platform::Rect stripRect{0, 480 + 24 * strip, 640, 504 + 24 * strip};
    if (back->BltFast(0, 274, progressStrip_.get(), &stripRect, 0) != platform::kVideoOk) {
        MessageReport("CSetupObj: loadpage Watch failed");
        EndLoadingScreen();
        return 0;
    }
    if (!D3DAppFlip()) {
        MessageReport("CSetupObj: simpleflip failed.");
        EndLoadingScreen();
        return 0;
    }
    return 1;
}

void CSetupObject::EndLoadingScreen() {
    loadingPicture_.reset();
    progressStrip_.reset();
}
