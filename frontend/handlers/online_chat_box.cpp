/*
 * Draws the online pages' chat box and call sign box into work surfaces. Each draw first copies a
 * clean background over the box, then writes text on it, and marks the work element once text has
 * been drawn. The surfaces must be loaded beforehand, as the drawing itself loads none;
 * LoadOnlineWorkSurface does this for the chat box. The chat's NameEntry state decides which of
 * the two boxes shows the cursor.
 */
#include "frontend/handlers/online_chat_box.h"

#include <algorithm>
#include <string>

#include "app/kernel/radio_chat_lines.h"
#include "app/report/message_report.h"
#include "app/surfaces/surface_drawing.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_surfaces.h"

namespace {

constexpr int32_t kRowHeight = 14;
constexpr int32_t kFontHeight = 14, kFontWidth = 7, kFontWeight = 343;
constexpr RadioChatLines::Colour kWhite{255, 255, 255};

// The surface of the element's first frame, or null when it is not loaded.
platform::Surface* FrameSurface(CMenuPage* page, int32_t e) {
    const int32_t slot = page->frameSurface[e][0];
    return slot >= 0 && slot < kPageSurfaceSlots ? page->surfaces[slot].get() : nullptr;
}

// The box's place in the work surface (the first frame of `work`) and the clean copy over it.
struct Box {
    int32_t e = -1;
    platform::Surface* surface = nullptr;
    int32_t left = 0, top = 0, right = 0;
};

// Fills in the box's place, then wipes the last text with the clean copy; without the wipe, new
// text would land on top of old. False when an element or surface is absent or the copy fails.
bool Restore(CMenuPage* page, const char* blank, const char* work, Box* box) {
    const int32_t b = PageElement(page, blank), w = PageElement(page, work);
    if (b < 0 || w < 0) return false;
    box->e = w;
    box->surface = FrameSurface(page, w);
    box->left = page->srcLeft[w][0];
    box->top = page->srcTop[w][0];
    box->right = page->srcRight[w][0];
    platform::Surface* clean = FrameSurface(page, b);
    return box->surface && clean &&
           BltFastRetry(clean, box->surface, page->srcLeft[b][0], page->srcTop[b][0], page->srcRight[b][0],
                        page->srcBottom[b][0], box->left, box->top) == platform::kVideoOk;
}

// Row 2 spans 28 to 42 pixels below the box's top. The bottom edge is not checked, so callers
// choose rows that fit.
bool DrawRow(const Box& box, int32_t row, const std::string& text, RadioChatLines::Colour colour, bool left) {
    const int32_t top = box.top + kRowHeight * row;
    return SurfaceDrawText(box.surface, box.left, top, box.right, top + kRowHeight, text.c_str(), kFontHeight,
                           kFontWidth, kFontWeight, colour.red, colour.green, colour.blue, left ? 1 : 0) != 0;
}

// The off phase is a space, not an empty string, so an otherwise empty line still counts as drawn
// and the blink reaches the screen.
std::string Cursor(const RadioChatLines& chat) { return chat.CursorOn() ? "_" : " "; }

}  // namespace

bool LoadOnlineWorkSurface(CMenuPage* page, const char* failure) {
    const int32_t e = PageElement(page, "chat box work");
    const int32_t slot = e < 0 ? -1 : page->frameSurface[e][0];
    if (slot >= 0 && slot < kPageSurfaceSlots && (page->surfaces[slot] || dd_load_assc_surf(page, slot))) return true;
    MessageReport("%s", failure);
    return false;
}

// Returns 0 after reporting a failure, otherwise 1; a null chat leaves the box wiped.
int DrawOnlineChatBox(CMenuPage* page, const RadioChatLines* chat, int32_t rows, const char* blankFailure) {
    Box box;
    if (!Restore(page, "chat box blank", "chat box work", &box)) {
        MessageReport("%s", blankFailure);
        return 0;
    }
    if (!chat) return 1;
    const int32_t n = std::clamp(chat->HistoryCount(), 0, RadioChatLines::kLines - 1);
    const int32_t first = n >= rows ? n - (rows - 1) : 0;
    bool drawn = false;
    auto row = [&](int32_t k, const std::string& text, RadioChatLines::Colour colour) {
        // An empty line succeeds but leaves its row blank and does not count as drawn.
        if (text.empty()) return true;
        if (!DrawRow(box, k, text, colour, true)) {
            MessageReport("sel_online:  Error blitting chat text box!");
            return false;
        }
        drawn = true;
        return true;
    };
    for (int32_t k = 0; k < rows - 1 && first + k < n; ++k)
        if (!row(k, chat->Line(first + k), chat->LineColour(first + k))) return 0;
    std::string typed = chat->InputLine();
    // While a name is being entered the cursor belongs to the call sign box.
    if (chat->Typing() && !chat->NameEntry()) typed += Cursor(*chat);
    if (!row(rows - 1, typed, chat->InputColour())) return 0;
    if (drawn) MarkElement(page, "chat box work", 0);
    return 1;
}

int DrawCallSignBox(CMenuPage* page, const RadioChatLines* chat) {
    Box box;
    if (!Restore(page, "call sign blank", "call sign work", &box)) {
        MessageReport("sel_online_comm:  Error blitting clean callsign surface!");
        return 0;
    }
    if (!chat) return 1;
    std::string name = chat->Addressee();
    if (chat->Typing() && chat->NameEntry()) name += Cursor(*chat);
    if (name.empty()) return 1;
    if (!DrawRow(box, 0, name, kWhite, false)) {
        MessageReport("sel_online:  Error blitting callsign text box!");
        return 0;
    }
    MarkElement(page, "call sign work", 0);
    return 1;
}
