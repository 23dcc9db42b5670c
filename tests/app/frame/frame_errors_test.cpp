// The readable texts of result codes and the last error text.
#include <string>
#include <utility>

#include "frame_fixture.h"

namespace {

namespace d3d = platform::device3d;

class FrameErrors : public FrameRules {};

}  // namespace

TEST_F(FrameErrors, ErrorTexts) {
    EXPECT_STREQ(D3DAppErrorToString(0), "No error.");
    EXPECT_STREQ(D3DAppErrorToString(platform::kErrSurfaceLost),
                 "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface "
                 "object representing this surface should have Restore called on it.");
    EXPECT_STREQ(D3DAppErrorToString(platform::kErrInvalidArg),
                 "One or more of the parameters passed to the function are incorrect.");
    // The 3-D device's codes by their names; those it shares with the display layer in its words.
    const std::pair<d3d::Result, const char*> device[] = {
        {d3d::Result::TextureLoadFailed, "D3DERR_TEXTURE_LOAD_FAILED"},
        {d3d::Result::SceneInScene, "D3DERR_SCENE_IN_SCENE"},
        {d3d::Result::SceneNotInScene, "D3DERR_SCENE_NOT_IN_SCENE"},
        {d3d::Result::NoViewport, "D3DERR_NOCURRENTVIEWPORT"},
        {d3d::Result::InvalidHandle, "D3DERR_INVALIDHANDLE"},
        {d3d::Result::ZBufferMismatch, "D3DERR_ZBUFFER_MISMATCH"},
        {d3d::Result::InvalidParams, "One or more of the parameters passed to the function are incorrect."},
        {d3d::Result::Unsupported, "Action not supported."},
        {d3d::Result::OutOfMemory, "DirectDraw does not have enough memory to perform the operation."},
        {d3d::Result::SurfaceLost, D3DAppErrorToString(platform::kErrSurfaceLost)},
        {d3d::Result::OutOfVideoMemory, D3DAppErrorToString(platform::kErrOutOfVideoMemory)},
    };
    for (const auto& [result, text] : device) EXPECT_STREQ(D3DAppErrorToString(D3DResultCode(result)), text);
    EXPECT_STREQ(D3DAppErrorToString(12345), "Unrecognized error value.");
    EXPECT_STREQ(D3DAppErrorToString(D3DResultCode(d3d::Result::Ok) | int32_t(0x8A57FFFF)),
                 "Unrecognized error value.");

    // A text longer than the buffer is cut, and still ends with its line break.
    const std::string longText(400, 'x');
    const std::string got = SetD3DErrorString("%s", longText.c_str());
    EXPECT_EQ(got.size(), 255u);
    EXPECT_EQ(got.substr(got.size() - 2), "\r\n");
}
