#pragma once
// What handlers write into their page to move on: a switch to a target, or back to the page
// that led here; and the menu sounds of a choice.
#include <cstdint>

struct CMenuPage;
struct HotSpotHit;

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
// The same with the frame held to the frames the element has, for frames taken from the
// pilot's record.
void MarkElementHeld(CMenuPage* page, const char* name, int32_t frame);
// The element of that name, or -1.
int32_t PageElement(const CMenuPage* page, const char* name);
// The element of that name shown or hidden and marked for redraw; nothing when the page has none.
void SetElementVisible(CMenuPage* page, const char* name, bool visible);
// The element of that name plays frames 0 to lastFrame from the next frame on, looping or once.
void PlayElement(CMenuPage* page, const char* name, int32_t lastFrame, bool loop);
// A hit of the hot-spot of that name.
bool HitNamed(const HotSpotHit* hit, const char* name);
// Whether the hit is on the navigation strip: config, prev, main or exit.
bool OnNavigationStrip(const HotSpotHit* hit);
// A click on the navigation strip: config, main and exit go to their target, prev goes back,
// each with the click sound. False, with nothing done, for any other hot-spot.
bool FollowNavigationStrip(CMenuPage* page, const HotSpotHit* hit);
