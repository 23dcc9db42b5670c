#pragma once
// The menu-event list: ten slots through which one page hands a choice to a later page. It
// lives for the whole run, across page records and menu processes; the first page record
// built in the run empties it.
#include <cstdint>

inline constexpr int kMenuEventSlots = 10;
inline constexpr int kMenuEventTextSize = 50;
inline constexpr int32_t kMenuEventLastType = 6;

struct MenuEvent {
    int32_t types[kMenuEventSlots];  // 0 to 6; -1 an empty slot
    char texts[kMenuEventSlots][kMenuEventTextSize];
    int32_t valuesA[kMenuEventSlots];
    int32_t valuesB[kMenuEventSlots];
    int32_t count;  // slots 0 to count - 1 are filled
    int32_t clearRequest;
};

// Empties the list when its clear request is still set, and clears the request.
void ClearMenuEvents();
// Fills the next slot; a full list or a type outside 0 to 6 drops the event. The text is cut
// to 49 bytes.
void AddMenuEvent(int32_t type, const char* text, int32_t valueA, int32_t valueB);
// The lowest filled slot of the type, or -1.
int32_t FindMenuEvent(int32_t type);
// A slot outside 0 to count - 1 reads as an empty text and 0.
const char* GetMenuEventText(int32_t slot);
int32_t GetMenuEventValueA(int32_t slot);
int32_t GetMenuEventValueB(int32_t slot);
// Moves the later slots down one place; a slot outside 0 to count - 1 does nothing.
void RemoveMenuEvent(int32_t slot);

// The list as it stands at program start: every slot empty, the clear request set.
MenuEvent StartMenuEvents();
