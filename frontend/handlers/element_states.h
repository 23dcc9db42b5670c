#pragma once
// The element changes the set-up and data pages make most: shown or hidden, shown at a frame,
// a button made live or dead, a press animation played. Each marks the element for redraw
// and does nothing for a name the page does not have.
#include <cstdint>

struct CMenuPage;

// Shown or hidden alone: SetElementVisible (page_navigation.h).
void ShowElementFrame(CMenuPage* page, const char* name, int32_t frame);
// Shown at a frame and at one of its screen positions.
void ShowElementAt(CMenuPage* page, const char* name, int32_t frame, int32_t position);
// Shown and enabled, or hidden and disabled.
void SetButtonLive(CMenuPage* page, const char* name, int32_t live);
// 1 when the page has the element and it is shown.
int32_t IsElementShown(const CMenuPage* page, const char* name);
// The element's frame, or -1 when the page does not have it.
int32_t ElementFrame(const CMenuPage* page, const char* name);
// A button's press: its action element shows frame 1 until its one-frame animation ends,
// then hides again.
void PlayPress(CMenuPage* page, const char* action);
