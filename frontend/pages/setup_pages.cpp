// The joystick page (3) with its 28 function boxes, and the settings page (70), whose slots
// stay empty because it takes its clicks without a hit test.
#include <cstdio>

#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/setup_layout.h"

void InitJoystickPage(CMenuPage* page, CGameWorld*) {
    BuildPageHeader(page, 3);
    FrameStrip strip(kJoystickStripTop);
    // Each of the first five elements is followed by its hot-spot.
    BeginElement(page, 0, "confirm", kConfirmAt.x, kConfirmAt.y);
    for (int32_t i = 0; i < kConfirmCells; ++i) AddFrame(page, 0, ConfirmCell(i));
    page->frameDelay[0] = 100;
    const ArtRect confirm = ConfirmCell(0).At(kConfirmAt.x, kConfirmAt.y);
    AddRectSpot(page, 0, "confirm", "comfirm", confirm, 70);
    constexpr int32_t kTargets[4] = {70, 4, 0, 0};
    for (int32_t i = 0; i < 4; ++i) {
        BuildTableElement(page, 1 + i, kJoystickButtons[i], strip);
        AddRectSpot(page, 1 + i, kJoystickButtons[i].name, kJoystickButtons[i].name, kJoystickButtons[i].rest,
                    kTargets[i]);
    }
    // Every box shows the one empty box at rest; position 2 carries the binding mark beside it.
    for (int32_t n = 0; n < kJoystickBoxes; ++n) {
        char name[kElementNameSize];
        std::snprintf(name, sizeof name, "box%d", n);
        const ArtPoint at = JoystickBox(n);
        const int32_t e = 5 + n;
        BeginElement(page, e, name, at.x, at.y);
        for (const ArtRect& frame : {kEmptyBox, kSelectionMark, kBindingMark}) AddFrame(page, e, frame);
        AddPosition(page, e, at.x, at.y);
        AddPosition(page, e, at.x + kBindingOffset, at.y);
    }
    for (int32_t n = 0; n < kJoystickBoxes; ++n) {
        const int32_t e = 5 + n;
        AddRectSpot(page, e, page->elementNames[e], page->elementNames[e], JoystickBand(n), 0);
    }
}

void InitSetupPage(CMenuPage* page, CGameWorld*) { BuildPageHeader(page, 70); }
