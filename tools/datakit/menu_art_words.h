#pragma once
// The readable words of the menu artwork: button captions, panel texts and the lines of the
// history and debriefing pages.
#include <cstdint>
#include <string>

#include "frontend/pages/career_layout.h"

namespace menu_art {

// The printed caption of a button or painted area, from the layout tables; the name otherwise.
std::string Caption(const char* name);
// The text of frame f of a message panel or picture set, by element name, or null.
const char* FrameText(const std::string& name, int32_t f);
bool StartsWith(const std::string& text, const char* prefix);

// What each message panel of the two menus says about its choice.
extern const char* const kMenuMessages[2][4];
extern const char* const kStories[5];
// The six comment lines of the main debriefing page and the six repair lines of the summary.
extern const char* const kDebriefComments[kDebriefLines];
extern const char* const kRepairLines[kDebriefLines];

}  // namespace menu_art
