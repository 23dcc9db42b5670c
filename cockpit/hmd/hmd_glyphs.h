#pragma once
// Single characters of the helmet display copied from the artwork's glyph strip: a digit with
// an optional minus sign in front, and a letter. A glyph recomputes its source only when its
// value, colour or size changed, and queues itself every frame the display is on.
#include <cstdint>

#include "cockpit/hmd/hmd_artwork.h"

class CBltManager;
class CGameWorld;
namespace platform {
class Surface;
}

class CHMDDigit {
public:
    explicit CHMDDigit(CGameWorld* world);

    void SetDigit(int32_t value);  // 0 to 9; others are taken modulo 10
    void SetColor(int32_t row);
    void SetSmall(bool small);
    void SetPrefix(bool shown);  // the minus sign 5 pixels to the left
    void SetPosition(int32_t newX, int32_t newY);
    void UpdateSourceRect();
    // A glyph with a negative y is hidden. Always true.
    bool Draw(platform::Surface* art, int32_t mode);

    int32_t digit = 0;
    int32_t row = hmd::kRowNormal;
    uint32_t small = 0;
    platform::Rect source, sign;
    int32_t x = 0, y = 0;
    uint32_t dirty = 1, signDirty = 0, signShown = 0;
    CBltManager* blits;
};

class CHMDLetter {
public:
    explicit CHMDLetter(CGameWorld* world);

    // 'a' to 'z' fold to upper case; anything but 'A' to 'Z' shows the blank.
    void SetChar(char c);
    void SetColor(int32_t row);
    void SetSmall(bool small);
    void SetPosition(int32_t newX, int32_t newY);
    bool Draw(platform::Surface* art, int32_t mode);

    char character = ' ';
    int32_t letterIndex = ' ' - 'A';
    int32_t row = hmd::kRowNormal;
    uint32_t small = 0;
    int32_t x = 0, y = 0;
    uint32_t dirty = 1;
    platform::Rect source = hmd::kBlankLargeLetter;
    CBltManager* blits;

private:
    void UpdateSourceRect();
};
