#pragma once
// The helmet display's number readouts: a frame copied from the artwork with glyphs on it, laid
// out from the display's reference point. The digits change only when the shown value does.
#include <cstdint>

#include "cockpit/hmd/hmd_glyphs.h"

class CPlaneObject;

// What every readout holds; its aircraft is shared by all five.
class CHMDReadout {
public:
    explicit CHMDReadout(CGameWorld* world, const platform::Rect& frameSource);
    void SetPlane(CPlaneObject* p) { plane = p; }

    platform::Rect frame;
    int32_t x = 0, y = 0;
    CPlaneObject* plane = nullptr;
    int32_t lastValue = 0;
    uint32_t positioned = 0;
    CBltManager* blits;

protected:
    void PlaceFrame(int32_t frameX, int32_t frameY);
    void QueueFrame(platform::Surface* art, int32_t mode) const;
};

// Three large digits in the readouts' colour, shown from the hundreds down.
class CHMDThreeDigits : public CHMDReadout {
public:
    CHMDThreeDigits(CGameWorld* world, const platform::Rect& frameSource, int32_t firstDigitX);

    CHMDDigit digits[3];

protected:
    void Place(int32_t frameX, int32_t frameY);
    // Queues the frame and the digits of `value` (0 to 999).
    bool Show(platform::Surface* art, int32_t mode, int32_t value);

private:
    int32_t firstDigitX_;
};

class CHMDHeading : public CHMDThreeDigits {
public:
    explicit CHMDHeading(CGameWorld* world);
    void SetPosition(int32_t refX, int32_t refY);
    // Degrees 1 to 360; north reads 360.
    bool UpdateDevice(platform::Surface* art, int32_t mode);
};

class CHMDAirspeed : public CHMDThreeDigits {
public:
    explicit CHMDAirspeed(CGameWorld* world);
    void SetPosition(int32_t refX, int32_t refY);
    // Knots 0 to 999, or the density form while the pilot's speed scaling is on.
    bool UpdateDevice(platform::Surface* art, int32_t mode);
};

class CHMDAltitude : public CHMDReadout {
public:
    explicit CHMDAltitude(CGameWorld* world);
    void SetPosition(int32_t refX, int32_t refY);
    // Feet in steps of ten, five digits with leading zeros.
    bool UpdateDevice(platform::Surface* art, int32_t mode);

    CHMDDigit digits[5];
    CHMDLetter letter;
};

// A readout shown only in landing mode; its frame has a shown and a hidden form.
class CHMDLandingReadout : public CHMDReadout {
public:
    CHMDLandingReadout(CGameWorld* world, const platform::Rect& shownFrame, const platform::Rect& hiddenFrame);
    void SetFrame(bool shown);

    uint32_t shown = 0;

protected:
    // False (and nothing queued) outside landing mode; else the frame is queued.
    bool Begin(platform::Surface* art, int32_t mode);

private:
    platform::Rect shownFrame_, hiddenFrame_;
};

class CHMDAoAReadout : public CHMDLandingReadout {
public:
    explicit CHMDAoAReadout(CGameWorld* world);
    void SetPosition(int32_t refX, int32_t refY);
    // Degrees -75 to 75, coloured by the margin to the force model's limit angle.
    bool UpdateDevice(platform::Surface* art, int32_t mode);

    CHMDDigit digits[2];
    int32_t row = hmd::kRowNormal;
};

class CHMDVerticalSpeed : public CHMDLandingReadout {
public:
    explicit CHMDVerticalSpeed(CGameWorld* world);
    void SetPosition(int32_t refX, int32_t refY);
    // Feet per minute -9999 to 9999, climb positive; a sink beyond 6000 turns it red.
    bool UpdateDevice(platform::Surface* art, int32_t mode);

    CHMDDigit digits[4];
    int32_t row = hmd::kRowNormal;
};

// The force model's limit angle of attack (radians): the third of its thirteen coefficients;
// 90 degrees without a force model.
float LimitAngleOfAttack(const CPlaneObject& plane);
