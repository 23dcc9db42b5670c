/*
 * Keeps the boat pointer with its own type beside the base's.
 */
#include "sim/boat/boat_control.h"

#include "sim/boat/boat_object.h"

CBoatControl::CBoatControl(CBoatObject* boat) : CControl(boat), Boat(boat) {}

void CBoatControl::Update() {}
