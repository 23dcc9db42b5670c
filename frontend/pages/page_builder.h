#pragma once
// The steps every page builder takes: the header from the page catalogue, elements from the
// layout table, rectangle hot-spots and video paths. Every text is copied bounded into its
// fixed field.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "frontend/pages/page_layout.h"

class CGameWorld;
struct CMenuPage;

// Copies text into a field of `size` bytes, always terminated; what does not fit is cut.
void CopyField(char* field, size_t size, const char* text);
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
    CopyField(field, N, text);
}

// Stores the catalogue's label, background, back and next page and table sizes for the page
// id, and clears each element's frame, position index and animation.
void BuildPageHeader(CMenuPage* page, int32_t pageId);
// Names surface slot k (1 to 34) as the artwork member.
void SetPageSurface(CMenuPage* page, int32_t slot, const char* member);
// Video path i: the world's data root, "Animations\" and the file.
void SetVideoPath(CMenuPage* page, int32_t i, const CGameWorld* world, const char* file);

// Element e with a name and no frames yet, drawn at (x, y).
void BeginElement(CMenuPage* page, int32_t e, const char* name, int32_t x, int32_t y);
// Appends a frame cut from surface slot `surface` (0 the background).
void AddFrame(CMenuPage* page, int32_t e, const ArtRect& source, int32_t surface = 0);
// A still patch of the background at its own position: showing it leaves the page unchanged.
void BuildPatch(CMenuPage* page, int32_t e, const char* name, const ArtRect& rest);
// An enabled button: its rest patch, its lit frame and, for three frames, its chosen one.
void BuildButton(CMenuPage* page, int32_t e, const ButtonArt& button);
// Elements first..first+3: the navigation strip.
void BuildNavStrip(CMenuPage* page, int32_t first);

// A hot-spot over a screen rectangle, corners in the hit test's order (top-left, top-right,
// bottom-right, bottom-left).
void AddRectSpot(CMenuPage* page, int32_t h, const char* name, const char* label, const ArtRect& area,
                 int32_t target);
// A hot-spot over a button, named and labelled after it.
void AddButtonSpot(CMenuPage* page, int32_t h, const ButtonArt& button, int32_t target);
// Hot-spots first..first+3: the navigation strip, "config" to configTarget, "prev" to 0, "main"
// to mainTarget, "exit" to exitTarget.
void AddNavSpots(CMenuPage* page, int32_t first, int32_t mainTarget, int32_t configTarget = 70,
                 int32_t exitTarget = 46);

// Lays the frames of a table-built page into the strips below its page rows, left to right in
// shelves from a first row that lies below every fixed frame of the page.
class FrameStrip {
public:
    explicit FrameStrip(int32_t top) : y_(top) {}
    ArtRect Place(int32_t width, int32_t height);
    // The first of ten digit cells of that size, side by side; placed once per size and key.
    ArtRect Digits(int32_t width, int32_t height, bool keyed);

private:
    struct DigitSet {
        int32_t width, height;
        bool keyed;
        ArtRect first;
    };
    int32_t x_ = 0, y_, shelf_ = 0;
    std::array<DigitSet, 8> digits_{};
    size_t digitCount_ = 0;
};

// Element e from its table entry: name, frames, attributes and its one position.
void BuildTableElement(CMenuPage* page, int32_t e, const ElementArt& art, FrameStrip& strip);
// Elements first.. from consecutive table entries.
void BuildTableElements(CMenuPage* page, int32_t first, std::span<const ElementArt> table, FrameStrip& strip);
// Appends every frame of element `from` to element e: rows of elements that show the same
// pictures cut them once.
void ShareFrames(CMenuPage* page, int32_t e, int32_t from);
// Further positions of element e (position 0 stays its spot).
void AddPosition(CMenuPage* page, int32_t e, int32_t x, int32_t y);
// The hot-spots of the list; an empty area takes the spot of the label's element in the table.
void AddTableSpots(CMenuPage* page, std::span<const SpotArt> spots, std::span<const ElementArt> table);
// The table entry of that name, or null.
const ElementArt* FindElementArt(std::span<const ElementArt> table, const char* name);
