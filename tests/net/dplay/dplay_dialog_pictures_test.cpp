// The session dialogs as a player sees them, saved as dplay_frames/NAME.png in the folder the
// test runs in; each shows its rows and buttons inside its frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "net/dplay/dplay_dialogs.h"
#include "net/dplay/dplay_session.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialog_template.h"
#include "platform/video/display_device.h"
#include "platform/video/png_writer.h"
#include "platform/video/surface.h"
#include "platform/video/text.h"

using namespace platform;

namespace {

// Builds the session dialogs of its table from their registered templates, fills in a list or an
// edit field where there is one, and draws each on an offscreen surface of 640 by 480. The picture
// is saved for the eye, while the test itself checks that the dialog fits the surface and that its
// client area holds enough black pixels. The table drives the loop, so another dialog needs only
// another entry.
struct Shown {
    int32_t templateId;
    int32_t list;  // 0: none
    std::vector<std::string> rows;
    const char* name;
};

TEST(DPlayDialogPictures, EveryDialogDrawsItsRowsInsideItsFrame) {
    // FindDialogTemplate below looks the templates up by number, so they are registered first.
    DPlayRegisterDialogs();
    const Shown shown[] = {
        {kDPlayProviderDialog, kDPlayProviderList, {"Локальная сеть", "Нуль-модемный кабель (СОМ-порт)", "Модем"}, "provider"},
        {kDPlayLanDialog, kDPlayLanSessionList, {"pilot - Vavezurodu Multi-Player", "Other game"}, "local_network"},
        {kDPlaySessionNameDialog, 0, {}, "session_name"},
        {kDPlayModemDialog, kDPlayModemSessionList, {"pilot - Vavezurodu"}, "modem_sessions"},
        {kDPlayRoleDialog, 0, {}, "call_or_answer"},
        {kDPlayNumberDialog, 0, {}, "number"},
    };
    DisplayDevice device;
    std::filesystem::create_directories("dplay_frames");
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.name);
        const DialogTemplate* t = FindDialogTemplate(s.templateId);
        ASSERT_TRUE(t);
        std::unique_ptr<Dialog> dialog = Dialog::Create(*t, {});
        ASSERT_TRUE(dialog);
        if (s.list) {
            dialog->AddListColumn(s.list, dialog->ClientBounds().right - dialog->ClientBounds().left);
            for (const std::string& row : s.rows) dialog->AddListDataItem(s.list, row, {1});
            dialog->SetSelection(s.list, 0);
        }
        if (s.templateId == kDPlaySessionNameDialog) dialog->SetText(kDPlaySessionNameEdit, "pilot - Vavezurodu Multi-Player");
        // The fields word names the members that are filled in. No pixel format is asked for, and
        // the ink count below relies on two bytes a pixel.
        SurfaceDesc d;
        d.fields = kDescCaps | kDescWidth | kDescHeight;
        d.caps = kCapsOffscreenPlain | kCapsSystemMemory;
        d.width = 640;
        d.height = 480;
        std::shared_ptr<Surface> frame;
        ASSERT_EQ(device.CreateSurface(d, &frame), kVideoOk);
        std::unique_ptr<DeviceContext> dc;
        ASSERT_EQ(frame->GetDC(&dc), kVideoOk);
        dialog->Draw(*dc);
        // Drawing ends here, before the surface's pixels are saved and read directly.
        frame->ReleaseDC(dc);
        std::string error;
        EXPECT_TRUE(SaveSurfacePng(*frame, std::string("dplay_frames/") + s.name + ".png", &error)) << error;
        // The dialog lies inside the frame, and its client area holds ink: its texts.
        const Rect bounds = dialog->Bounds();
        // Right and bottom lie one past the last pixel, so 640 and 480 still fit.
        EXPECT_TRUE(bounds.left >= 0 && bounds.top >= 0 && bounds.right <= 640 && bounds.bottom <= 480);
        const Rect client = dialog->ClientBounds();
        int32_t ink = 0;
        for (int32_t y = client.top; y < client.bottom; ++y) {
            // The pitch is a row's length in bytes and may exceed 1280, two bytes for each of 640
            // pixels, so the offset is taken in bytes before the cast.
            const auto* row = reinterpret_cast<const uint16_t*>(frame->Pixels() + size_t(y) * size_t(frame->Pitch()));
            // Each pixel of value 0 adds one. Only the client area is counted, so the dialog's
            // border cannot make up for missing texts.
            for (int32_t x = client.left; x < client.right; ++x) ink += row[x] == 0;
        }
        EXPECT_GT(ink, 100);
    }
}

}  // namespace
