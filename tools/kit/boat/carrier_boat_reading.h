#pragma once
// Every boat's force model reads the carrier's aero data member (written for the aircraft
// reader, one token a line) in an order of its own: a label and the view distance, two tokens,
// a bare gun-station count, eight station blocks of ten label/value pairs, two tokens, a bare
// number, then label/value pairs for a second coefficient, the mass, three inertia values and
// nineteen coefficients. Where that order takes an aircraft label as a value, the label reads as
// 0. This fits the member to both readers: the tokens the boats take as their mass and inertia
// become those numbers. The mass lands on the aircraft's AI tuning entry 8, which no aircraft
// behaviour reads; the inertia on three of its labels.
#include <string>
#include <vector>

// The member both readers read.
inline constexpr const char* kCarrierAeroMember = "USCarrier_apd.txt";

// Indices (from 0) of the tokens the boat model reads as values, in its order: the view
// distance, the station count, the 80 station values, the two coefficients, the mass, the three
// inertia values and the nineteen coefficients.
std::vector<size_t> BoatReadingValueTokens();

// Rewrites the member's mass and inertia tokens of the boats' reading; false when the text is too
// short for it or a value is not finite.
bool AddBoatReading(float mass, const float (&inertia)[3], std::string& aeroText, std::string& error);
