#pragma once
// What the external views need to know of a viewed aircraft beyond its world-object fields.
// The aircraft implements it; a viewed object with the aircraft's category that does not is
// taken as flown by the computer and far above the ground.
class AircraftView {
public:
    // Flown by a player (here or on another machine) rather than by the computer.
    virtual bool IsHuman() const = 0;
    // Feet above the ground under the aircraft.
    virtual float HeightAboveGround() const = 0;

protected:
    ~AircraftView() = default;
};
