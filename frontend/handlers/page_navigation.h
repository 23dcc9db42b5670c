#pragma once
// What handlers write into their page to move on: a switch to a target, or back to the page
// that led here; and the menu sounds of a choice.
#include <cstdint>

struct CMenuPage;

// The next page is the target; the target's back page becomes this page.
void SwitchToPage(CMenuPage* page, int32_t target);
// The next page is this page's back page, which keeps its own back page.
void SwitchBack(CMenuPage* page);
// The next page is the target, which keeps its own back page.
void SwitchKeepingBack(CMenuPage* page, int32_t target);
// A menu sound on the sound group (kSoundMenuClick, kSoundMenuButton, kSoundMenuChoice).
void PlayMenuSound(uint32_t sound);
// The element of that name marked for redraw at the frame; nothing when the page has none.
void MarkElement(CMenuPage* page, const char* name, int32_t frame);
// The element of that name, or -1.
int32_t PageElement(const CMenuPage* page, const char* name);
