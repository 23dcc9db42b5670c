/*
 * Reads the values of an aero data file by position alone: the layout says how many labels precede
 * a value, its kind and the rule it must pass, and a ValueTable says which field receives it.
 * Callers bind their fields first and then run ReadValues, which walks every position in file
 * order, consuming labels and unbound values on the way.
 */
#include "sim/moving/aero_data_file.h"

#include <cassert>

#include "app/report/message_report.h"
#include "sim/typedata/positional_reader.h"

namespace aero {

namespace {

std::array<Position, kValueCount> MakeLayout() {
    std::array<Position, kValueCount> layout{};
    auto at = [&layout](int position) -> Position& { return layout[static_cast<size_t>(position - 1)]; };
    at(kTypeCode).kind = Kind::Int;
    at(kGunStationCount) = {2, Kind::Int, Rule::GunStationCount, "gunStationCount"};
    for (int station = 0; station < kGunStationsInFile; ++station) {
        const int block = kGunBlocks + kGunBlockSize * station;
        for (int offset : {6, 9, 10}) at(block + offset).kind = Kind::Int;
    }
    // The first value of each store block carries the block's heading as well.
    at(kStoreBlocks).labels = 3;
    // Only the label count changes here, while the brace form below replaces a whole entry, so it
    // would wipe a label count set earlier for the same position.
    for (int type = 2; type <= kStoreTypesInFile; ++type) at(kStoreBlocks + kStoreBlockSize * (type - 1)).labels = 2;
    at(kPushLoadGain).labels = 3;
    at(kEmptyMass) = {1, Kind::Float, Rule::Positive, "emptyMass"};
    for (int axis = 0; axis < 3; ++axis) at(kBaseInertia + axis) = {1, Kind::Float, Rule::Positive, "baseInertia"};
    at(kDamageLimit) = {1, Kind::Float, Rule::Positive, "damageLimit"};
    return layout;
}

// A value bound nowhere is read and dropped, unchecked.
void ReadFloatValue(PositionalReader& in, const Position& p, float* field, const char* member) {
    float value = field ? *field : 0.0f;
    in.ReadFloat(value);
    if (!field) return;
    // The negated test refuses NaN along with 0 and negative values, since NaN compares false with
    // everything.
    if (p.rule == Rule::Positive && !(value > 0.0f)) {
        MessageReport("CForce:  %s gives %s a value of 0 or below; it keeps its default", member, p.name);
        return;
    }
    *field = value;
}

void ReadIntValue(PositionalReader& in, const Position& p, int32_t* field, const char* member) {
    int32_t value = field ? *field : 0;
    in.ReadInt(value);
    if (!field) return;
    if (p.rule == Rule::GunStationCount && (value < 0 || value > kGunStationsInFile)) {
        const int32_t clamped = value < 0 ? 0 : kGunStationsInFile;
        MessageReport("CForce:  %s gives %s as %d; it is taken as %d, the file having 8 gun stations", member, p.name,
                      value, clamped);
        value = clamped;
    }
    *field = value;
}

}  // namespace

const std::array<Position, kValueCount>& Layout() {
    static const std::array<Position, kValueCount> layout = MakeLayout();
    return layout;
}

// Positions count from 1. The table keeps the field's address, so the field must outlive the
// reading, and its type must match the layout's kind.
void ValueTable::Bind(int position, float& field) {
    assert(Layout()[static_cast<size_t>(position - 1)].kind == Kind::Float);
    targets_[static_cast<size_t>(position - 1)] = &field;
}

void ValueTable::Bind(int position, int32_t& field) {
    assert(Layout()[static_cast<size_t>(position - 1)].kind == Kind::Int);
    targets_[static_cast<size_t>(position - 1)] = &field;
}

void ValueTable::BindFloats(int position, float* fields, int count) {
    for (int i = 0; i < count; ++i) Bind(position + i, fields[i]);
}

void ReadValues(PositionalReader& in, const ValueTable& table, const char* member) {
    for (int position = 1; position <= kValueCount; ++position) {
        const Position& p = Layout()[static_cast<size_t>(position - 1)];
        in.SkipLabels(p.labels);
        const ValueTable::Target& target = table.At(position);
        if (p.kind == Kind::Float) {
            // A target that holds no float pointer gives null here, and the value is still read
            // and dropped, which keeps the following positions in step.
            float* const* field = std::get_if<float*>(&target);
            ReadFloatValue(in, p, field ? *field : nullptr, member);
        } else {
            int32_t* const* field = std::get_if<int32_t*>(&target);
            ReadIntValue(in, p, field ? *field : nullptr, member);
        }
    }
}

}  // namespace aero
