/*
 * Gives a menu page record its starting values and takes page lists down again. Constructing a
 * page also calls ClearMenuEvents, through InitElementStates. Destroy releases what a record holds
 * and deletes the records after it, but leaves the record itself to the caller, so DestroyPageList
 * deletes the head afterwards. A record's hot-spot strings go only with that delete, in the
 * table's destructor.
 */
#include "frontend/pages/menu_page.h"

#include <algorithm>
#include <iterator>

#include "frontend/pages/menu_events.h"
#include "platform/video/surface.h"

CHotSpotTable::CHotSpotTable() = default;

CHotSpotTable::~CHotSpotTable() {
    for (int h = 0; h < kMaxHotSpots; ++h) {
        // Each name and label must be its own new[] array, never one shared pointer; unused slots
        // are null, which delete[] accepts.
        delete[] names[h];
        delete[] labels[h];
        names[h] = labels[h] = nullptr;
    }
}

CMenuPage::CMenuPage() {
    InitElementStates();
    // Not part of InitElementStates, so a later call of that leaves the loop flags as they are.
    std::fill(std::begin(loopFlag), std::end(loopFlag), 1);
}

void CMenuPage::InitElementStates() {
    ClearMenuEvents();
    InitHeader();
    backSkipOnce = backInherit = transitionLock = switchDelay = 0;
    videoPlaying = 0;
    std::fill(std::begin(layer), std::end(layer), 0);
    std::fill(std::begin(visible), std::end(visible), 1);
    std::fill(std::begin(colorKey), std::end(colorKey), ElementColorKey{});
    lockedHotSpot = -1;
}

void CMenuPage::InitHeader() {
    hasVideo = fullScreenVideo = 0;
    videoX = videoY = 0;
    for (auto& path : videoPaths) path[0] = '\0';
}

void CMenuPage::Destroy() {
    // Unlink the rest of the list first and end it front to back, without recursion.
    CMenuPage* rest = next;
    next = nullptr;
    while (rest) {
        CMenuPage* following = rest->next;
        // With next cleared, the nested Destroy finds no list to walk.
        rest->next = nullptr;
        rest->Destroy();
        delete rest;
        rest = following;
    }
    screenData.reset();
    bitmap.reset();
    for (auto& slot : surfaces) slot.reset();
}

void InitNameEntry(NameEntry* entry) {
    entry->state = 0;
    entry->text[0] = '\0';
    std::fill(std::begin(entry->words), std::end(entry->words), 0);
}

void ClearNameEntry(NameEntry* entry) {
    entry->text[0] = '\0';
    entry->words[0] = 0;
}

void DestroyPageList(CMenuPage* head) {
    if (!head) return;
    head->Destroy();
    delete head;
}
