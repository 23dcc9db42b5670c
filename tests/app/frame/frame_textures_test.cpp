// The frame's own texture list.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "frame_fixture.h"

namespace fs = std::filesystem;

// The list is empty in the game; given a name it loads, hands out a handle and survives a loss.
TEST_F(FrameTest, TextureListLoadsAndReloads) {
    const fs::path picture = fs::temp_directory_path() / "vz_frame_list.ppm";
    std::ofstream(picture, std::ios::binary) << "P6 2 2 255\n" << std::string(12, '\x40');
    ASSERT_EQ(Create(D3DAPP_ONLYEMULATION), 1) << D3DAppLastErrorString();
    EXPECT_EQ(info->NumUsableTextures, 0);
    std::strcpy(info->ImageFile[0], picture.c_str());
    info->NumTextures = 1;
    ASSERT_EQ(D3DAppChangeTextureFormat(app.opaqueTextureFormat), 1) << D3DAppLastErrorString();
    EXPECT_EQ(info->NumUsableTextures, 1);
    EXPECT_EQ(info->lpTexture[0]->Width(), 2);
    EXPECT_NE(info->TextureHandle[0], 0u);
    D3DAppDisableTextures(true);
    EXPECT_EQ(info->TextureHandle[0], 0u);
    D3DAppDisableTextures(false);
    EXPECT_EQ(info->TextureHandle[0], Frame().SavedTextureHandle[0]);
    info->lpTextureSurf[0]->MarkLost();
    ASSERT_EQ(D3DAppCheckForLostSurfaces(), 1) << D3DAppLastErrorString();
    EXPECT_EQ(info->lpTextureSurf[0]->IsLost(), platform::kVideoOk);
    fs::remove(picture);
}
