#pragma once
// Every menu page id with what its builder stores in the page header and the sizes of its
// element and hot-spot tables.
#include <cstdint>
#include <span>

inline constexpr int32_t kNoLink = -1;  // the builder leaves the back or next page as constructed

struct PageCatalogueEntry {
    int32_t pageId;
    const char* label;       // the page's name field; nullptr stores nothing
    const char* background;  // the artwork member as stored, "" for none
    int32_t elements;
    int32_t hotSpots;
    int32_t back;
    int32_t next;
};

std::span<const PageCatalogueEntry> PageCatalogue();
// The entry of a page id, or null for an id without a page.
const PageCatalogueEntry* FindCatalogueEntry(int32_t pageId);
