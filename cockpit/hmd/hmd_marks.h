#pragma once
// The helmet display's smaller elements: the status panel (damage, endurance, store counts and
// warning marks), one mark per internal gun, the boresight mark and the legend of the view.
#include <cstdint>
#include <vector>

class CBltManager;
class CExecuteList;
class CGameWorld;
class CPlaneObject;
namespace platform {
class Surface;
}

class CHMDStatusPanel {
public:
    CHMDStatusPanel(CGameWorld* world, CExecuteList* executeList);
    void SetPlane(CPlaneObject* p) { plane = p; }
    // The endurance blinks on the one-second tick below a fifth of the full endurance.
    bool UpdateDevice(platform::Surface* art, int32_t mode);

    CExecuteList* executeList;
    CBltManager* blits;
    CPlaneObject* plane = nullptr;
    uint32_t blink = 0;

private:
    void Digit(platform::Surface* art, int32_t x, int32_t y, int32_t mode, int32_t digit) const;
    // The two digits of a store count; `leadingUnits` draws the units digit even when 0.
    void Count(platform::Surface* art, int32_t mode, int32_t n, int32_t tensX, bool leadingUnits) const;
    void WingCount(platform::Surface* art, int32_t mode, int32_t armed, int32_t count, int32_t tensX) const;
    void Endurance(platform::Surface* art, int32_t mode);
};

class CHMDGunMarks {
public:
    explicit CHMDGunMarks(CGameWorld* world);
    void SetPosition(int32_t refX, int32_t refY);
    void SetPlane(CPlaneObject* p) { plane = p; }
    bool UpdateDevice(platform::Surface* art, int32_t mode);

    int32_t x = 0, y = 0;
    CPlaneObject* plane = nullptr;
    uint32_t positioned = 0;
    CBltManager* blits;
};

class CHMDFixedMark {
public:
    explicit CHMDFixedMark(CGameWorld* world);
    void SetPosition(int32_t pointX, int32_t pointY);
    void SetPlane(CPlaneObject* p) { plane = p; }
    // Not drawn in landing mode; kept on the upper 480 x 400 of the screen.
    bool UpdateDevice(platform::Surface* art, int32_t mode);

    int32_t x = 0, y = 0;
    CPlaneObject* plane = nullptr;
    CBltManager* blits;
};

class CViewLegend {
public:
    explicit CViewLegend(CGameWorld* world);
    void SetPosition(int32_t pointX, int32_t pointY);
    void SetPlane(CPlaneObject* p) { plane = p; }
    // A page outside 0 to 15 is reported once per value and shows no legend.
    bool UpdateDevice(platform::Surface* art, int32_t page, int32_t mode);

    int32_t x = 0, y = 0;
    CPlaneObject* plane = nullptr;
    CBltManager* blits;
    std::vector<int32_t> reportedPages;
};
