/*
 * Keeps a small packed list of events in Menu(), oldest first. AddMenuEvent appends at count,
 * FindMenuEvent turns a type into a slot for the getters, and RemoveMenuEvent closes the gap. A
 * slot number holds only until the next removal or clearing.
 */
#include "frontend/pages/menu_events.h"

#include <cstring>

#include "frontend/pages/menu_module.h"

MenuEvent StartMenuEvents() {
    MenuEvent list{};
    // Zero is a valid type, so zeroed slots would not read as empty. The list is built as a local
    // value because it initialises a member of the object that Menu() returns.
    for (int32_t& type : list.types) type = -1;
    list.clearRequest = 1;
    return list;
}

namespace {

// Rejects the -1 of a failed FindMenuEvent, so its result can go straight to the getters or to
// RemoveMenuEvent.
bool Filled(int32_t slot) { return slot >= 0 && slot < Menu().events.count; }

}  // namespace

void ClearMenuEvents() {
    MenuEvent& events = Menu().events;
    if (!events.clearRequest) return;
    for (int32_t& type : events.types) type = -1;
    events.count = 0;
    events.clearRequest = 0;
}

void AddMenuEvent(int32_t type, const char* text, int32_t valueA, int32_t valueB) {
    MenuEvent& events = Menu().events;
    if (events.count >= kMenuEventSlots || type < 0 || type > kMenuEventLastType) return;
    const int32_t slot = events.count++;
    events.types[slot] = type;
    char* dest = events.texts[slot];
    // Null and empty text both give length 0 and skip the copy, leaving just the terminator.
    const size_t length = text ? strnlen(text, kMenuEventTextSize - 1) : 0;
    if (length) std::memcpy(dest, text, length);
    dest[length] = '\0';
    events.valuesA[slot] = valueA;
    events.valuesB[slot] = valueB;
}

int32_t FindMenuEvent(int32_t type) {
    MenuEvent& events = Menu().events;
    for (int32_t slot = 0; slot < events.count; ++slot)
        if (events.types[slot] == type) return slot;
    return -1;
}

// The pointer leads into the slot itself, so a later removal can change the text behind it.
const char* GetMenuEventText(int32_t slot) { return Filled(slot) ? Menu().events.texts[slot] : ""; }
int32_t GetMenuEventValueA(int32_t slot) { return Filled(slot) ? Menu().events.valuesA[slot] : 0; }
int32_t GetMenuEventValueB(int32_t slot) { return Filled(slot) ? Menu().events.valuesB[slot] : 0; }

void RemoveMenuEvent(int32_t slot) {
    MenuEvent& events = Menu().events;
    if (!Filled(slot)) return;
    // With three events, removing slot 1 moves slot 2 into it and empties slot 2. A loop that
    // removes while counting up must look at the same slot again.
    for (int32_t i = slot; i + 1 < events.count; ++i) {
        events.types[i] = events.types[i + 1];
        std::memcpy(events.texts[i], events.texts[i + 1], kMenuEventTextSize);
        events.valuesA[i] = events.valuesA[i + 1];
        events.valuesB[i] = events.valuesB[i + 1];
    }
    --events.count;
    events.types[events.count] = -1;
}
