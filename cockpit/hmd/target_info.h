#pragma once
// The helmet display's target-information block: the designated target's picture and pilot
// skill, its damage bar, point value, airspeed, distance and elevation, and the TSD's range, all
// from the aircraft's through-the-window record. Shown only while the pilot looks from the
// cockpit (the view code's cockpit-view flag).
#include <cstdint>
#include <utility>
#include <vector>

class CBltManager;
class CGameWorld;
class CPlaneObject;
namespace platform {
class Surface;
}

class CTgtInfo {
public:
    explicit CTgtInfo(CGameWorld* world);
    void SetPlane(CPlaneObject* p) { plane = p; }
    // A picture index outside its table is reported once per mission and shows the table's
    // default picture.
    bool UpdateDevice(platform::Surface* art, platform::Surface* pictures, int32_t mode);

    CBltManager* blits;
    CPlaneObject* plane = nullptr;
    std::vector<std::pair<int32_t, int32_t>> reported;  // picture kind, index

private:
    void Picture(platform::Surface* pictures, int32_t mode);
    // The picture entry of an index of one kind's table: the kind's default below 0, and after a
    // report above the table.
    int32_t Entry(int32_t kind, int32_t index);
    void Digit(platform::Surface* art, int32_t x, int32_t y, int32_t digit, int32_t mode) const;
    // The digits of n at the given places, most significant first; leading zeros are left out
    // but the units digit is always drawn.
    void Number(platform::Surface* art, int32_t n, const int32_t* xs, int32_t places, int32_t y,
                int32_t mode) const;
};
