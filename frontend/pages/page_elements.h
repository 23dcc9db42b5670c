#pragma once
// Element groups that several pages share: the disc animation and the weapon buttons and
// placement marks of the configuration pages.
#include <cstdint>

#include "frontend/pages/page_layout.h"

struct CMenuPage;

// Makes elements 0 and 1 the "cd anim" and "lite anim" sprites: eight frames at 175 ms,
// lit on the odd frames (cut from below the page), hidden until started.
void InitCdAnimElement(CMenuPage* page);
// The same pair in slots first and first + 1 with lit cells of the page's own.
void InitDiscAnimations(CMenuPage* page, int32_t first, const ArtRect& cdLit, const ArtRect& liteLit);
// Plays both once: frames 1 to 7, then back to the unlit frame 0.
void SetCdAnimState(CMenuPage* page);
void SetWeaponButtons(CMenuPage* page, int32_t on);
// Button 1 "EPSP btn", 2 "ACP btn", 3 "ML-50 btn", 4 "APL-25 btn"; another number does nothing.
void SetUSWeaponButton(CMenuPage* page, int32_t button, int32_t on);
void SetDaduzWeaponButtons(CMenuPage* page, int32_t on);
void HideWeaponPictures(CMenuPage* page);
// "wings" or "center" shows or hides that slot's marks and its return button; another name
// with on clear hides every mark and both return buttons.
void SetWeaponPlacement(CMenuPage* page, const char* slot, int32_t on);
