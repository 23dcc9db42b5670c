/*
 * Turns aero data into the labelled text of an archive member, and reads the line-based source
 * from which such data is made. On the way out, Entries lays the fields down as one flat list
 * through Builder, and BuildAeroDataText checks that list and prints it. On the way in,
 * ParseAeroSource collects statements into families, then gives each member a copy of its family's
 * values. A value's position in the list is its meaning, so the order of calls in Entries, the
 * numbers in the force table and the positions checked before printing must change together.
 */
#include "tools/kit/aero/aero_data_writer.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// One value of the file with the labels before it.
struct Entry {
    // Printed in this order, one a line, ahead of the value. The value's own label stays last, as
    // error messages name a value by it.
    std::vector<std::string> labels;
    bool integer = false;
    // A double holds each int32_t and each float exactly, so one field serves both kinds.
    double value = 0.0;
};

// Appends values in file order; the position of a value, counted from 1, is the size of the list
// just after it was added.
class Builder {
public:
    void Real(std::string label, float v) { entries.push_back({{std::move(label)}, false, v}); }
    void Int(std::string label, int32_t v) { entries.push_back({{std::move(label)}, true, double(v)}); }
    void Vector(const std::string& label, const float (&v)[3]) {
        static const char* const kAxes[3] = {"forward", "right", "down"};
        for (int i = 0; i < 3; ++i) Real(label + " " + kAxes[i], v[i]);
    }
    // Keeps the place of a value that has no field, so that later ones don't shift. The position
    // appears only in the label; the caller must pass the true one.
    void Unused(int position) { Real("Value " + std::to_string(position) + " (not used)", 0.0f); }
    // Puts further labels before the value `back` places from the end (1: the last).
    void Heading(std::vector<std::string> labels, size_t back = 1) {
        // The value must already have been added: back has to lie between 1 and the number of
        // entries. The new labels go in front, so Count under the heading Gun stations prints as
        // Gun stations, Count, then the number.
        std::vector<std::string>& own = entries[entries.size() - back].labels;
        labels.insert(labels.end(), own.begin(), own.end());
        own = std::move(labels);
    }

    std::vector<Entry> entries;
};

// Nine significant digits are enough to bring a float back unchanged: 0.2f prints as 0.200000003.
// Integers are printed without a point or an exponent.
std::string Number(const Entry& e) {
    char text[48];
    if (e.integer)
        std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(e.value));
    else
        std::snprintf(text, sizeof text, "%.9g", e.value);
    return text;
}

// Writes eight stations of 11 values whatever the station count, since the values after them have
// fixed positions. Gun i starts at value 88 + 11 * i, so gun 7 takes 165 to 175.
void AddGuns(Builder& b, const KitAeroData& d) {
    for (int i = 0; i < 8; ++i) {
        const KitGunStation& g = d.guns[i];
        const std::string station = "Gun " + std::to_string(i) + " ";
        b.Vector(station + "position (ft)", g.position);
        b.Vector(station + "direction", g.direction);
        b.Int(station + "turret (1 = yes)", g.turret);
        b.Real(station + "cone cosine", g.coneCos);
        b.Real(station + "muzzle speed (ft/s)", g.muzzleSpeed);
        b.Int(station + "munition kind", g.kind);
        b.Int(station + "helmet mark", g.hmdMark);
    }
}

// Each type takes nine vectors, 27 values, so type t starts at 176 + 27 * (t - 1) and type 7 ends
// at 364. Types count from 1, the array from 0.
void AddStores(Builder& b, const KitAeroData& d) {
    for (int t = 1; t <= 7; ++t) {
        const KitStoreGeometry& s = d.stores[t - 1];
        const std::string type = "Type " + std::to_string(t) + " ";
        b.Vector(type + "left mount (ft)", s.leftMount);
        // The block's first value, the mount's forward component, carries the headings.
        if (t == 1)
            b.Heading({"Store geometry", "Weapon type 1"}, 3);
        else
            b.Heading({"Weapon type " + std::to_string(t)}, 3);
        b.Vector(type + "left launch offset (ft)", s.leftLaunchOffset);
        b.Vector(type + "right mount (ft)", s.rightMount);
        b.Vector(type + "right launch offset (ft)", s.rightLaunchOffset);
        b.Vector(type + "centre mount (ft)", s.centerMount);
        b.Vector(type + "centre launch offset (ft)", s.centerLaunchOffset);
        b.Vector(type + "left launch direction", s.leftLaunchDirection);
        b.Vector(type + "right launch direction", s.rightLaunchDirection);
        b.Vector(type + "centre launch direction", s.centerLaunchDirection);
    }
}

// The order of these calls is the file format. The fixed positions it must meet include the gun
// count at 87, the empty mass at 367, the force block at 371 to 405 and the last hit box value at
// 409.
std::vector<Entry> Entries(const KitAeroData& d) {
    Builder b;
    b.Real("View distance (ft)", d.viewDistance);
    b.Int("Type code", d.typeCode);
    for (int p = 3; p <= 6; ++p) b.Unused(p);
    b.Real("Wheel height (ft)", d.wheelHeight);
    for (int p = 8; p <= 18; ++p) b.Unused(p);
    b.Real("AI reference speed (ft/s)", d.aiReferenceSpeed);
    b.Unused(20);
    b.Real("Cruise speed (kt)", d.cruiseSpeed);
    b.Real("Cruise fuel flow (lb/s)", d.cruiseFuelFlow);
    b.Real("Fuel flow per throttle (lb/s)", d.fuelFlowNormal);
    b.Real("Fuel flow above 0.875 throttle (lb/s)", d.fuelFlowHigh);
    static const char* const kAutopilot[6] = {"altitude gain (per ft)",    "climb gain (per ft/s)",
                                              "pitch damping (per rad/s)", "heading gain (per rad)",
                                              "bank gain (per rad)",       "roll damping (per rad/s)"};
    for (int i = 0; i < 6; ++i) b.Real(std::string("Autopilot ") + kAutopilot[i], d.autopilot[i]);
    for (int i = 0; i < 48; ++i) b.Real("FAD coefficient " + std::to_string(i), d.fadCoefficients[i]);
    // Entry 2 is left out but the labels keep the array's index, so the eight values at 79 to 86
    // are labelled 0, 1 and 3 to 8.
    for (int i = 0; i < 9; ++i)
        if (i != 2) b.Real("AI tuning " + std::to_string(i), d.aiTuning[i]);
    b.Int("Count", d.gunStationCount);
    b.Heading({"Gun stations"});
    AddGuns(b, d);
    AddStores(b, d);
    b.Real("Push load gain (g)", d.pushLoadGain);
    b.Heading({"Force model", "Load factors"});
    b.Real("Pull load gain (g)", d.pullLoadGain);
    b.Real("Empty mass (slug)", d.emptyMass);
    b.Real("Inertia forward (slug ft2)", d.baseInertia[0]);
    b.Real("Inertia right (slug ft2)", d.baseInertia[1]);
    b.Real("Inertia down (slug ft2)", d.baseInertia[2]);
    // The number in the label is the value's real position in the list, which holds only while
    // exactly 370 values come before it.
    for (int i = 0; i < 35; ++i) b.Real("Force coefficient " + std::to_string(371 + i), d.forceBlock[i]);
    b.Real("Damage limit", d.damageLimit);
    b.Real("Hit box half length (ft)", d.hitBoxHalfExtent[0]);
    b.Real("Hit box half width (ft)", d.hitBoxHalfExtent[1]);
    b.Real("Hit box half height (ft)", d.hitBoxHalfExtent[2]);
    return b.entries;
}

// The force model's values 371 to 405 by name, as positions.
struct NamedPosition {
    const char* name;
    // Counted from 1 over the whole file; less 371 it is the index in forceBlock, so
    // brakeDragFactor at 403 is entry 32.
    int position;
};
// Positions without a name here, such as 379 and 386, cannot be set by SetAeroValue and keep their
// defaults.
constexpr NamedPosition kForceValues[] = {
    {"wingArea", 371},     {"extraDragArea", 372},    {"seaLevelPower", 373},      {"powerLapse", 374},
    {"zeroLiftDrag", 375}, {"extraDragFactor", 376},  {"inducedDragDivisor", 377}, {"sideForceGain", 378},
    {"rollGain", 380},     {"rollPressureLow", 381},  {"rollRateLow", 382},        {"rollPressureHigh", 383},
    {"rollRateHigh", 384}, {"sideslipRollGain", 385}, {"liftAtZeroAlpha", 387},    {"ratedAltitude", 388},
    {"baseMaxLift", 389},  {"brakeDragFactor", 403},  {"topSpeed", 405},
};

// The AI's steering constants among the FAD coefficients (values 31 on), by name.
constexpr const char* kSteeringValues[26] = {
    "steerLeadTime",          "steerNearRange",      "steerLateralGain",       "steerFarBlend",
    "steerRollLevelGain",     "steerBankMatchGain",  "steerRollDamping",       "steerVerticalGain",
    "steerPitchLevelGain",    "steerPitchMatchGain", "steerPitchDamping",      "steerYawMatchGain",
    "steerRudderSpeedGain",   "steerYawDamping",     "steerThrottleRangeGain", "steerClosureGain",
    "steerThrottleAccelGain", "steerThrottleTrim",   "steerThrottleTrimRate",  nullptr,
    "steerPitchBoost",        "steerPitchBoostLowQ", "steerPitchBoostHighQ",   "steerRollBoost",
    "steerRollBoostLowQ",     "steerRollBoostHighQ",
};

}  // namespace

// Looks through the force table, the plain fields, the steering names and last the one guidance
// name. The match is exact, case included, and the value is stored unchecked; BuildAeroDataText
// does the range checks later.
bool SetAeroValue(KitAeroData& d, const std::string& name, float value) {
    for (const NamedPosition& n : kForceValues)
        if (name == n.name) {
            d.forceBlock[n.position - 371] = value;
            return true;
        }
    const std::pair<const char*, float*> own[] = {
        {"wheelHeight", &d.wheelHeight},     {"emptyMass", &d.emptyMass},       {"inertiaRoll", &d.baseInertia[0]},
        {"inertiaPitch", &d.baseInertia[1]}, {"inertiaYaw", &d.baseInertia[2]}, {"pushLoadGain", &d.pushLoadGain},
        {"pullLoadGain", &d.pullLoadGain},
    };
    for (const auto& [field, target] : own)
        if (name == field) {
            *target = value;
            return true;
        }
    // The index in the name table is the index in fadCoefficients. The null at 19 holds the place
    // of an entry without a name and must be skipped, as a string may not be compared with a null
    // pointer.
    for (int i = 0; i < 26; ++i)
        if (kSteeringValues[i] && name == kSteeringValues[i]) {
            d.fadCoefficients[i] = value;
            return true;
        }
    if (name == "fadSideClosureTime") {
        d.fadCoefficients[kFadSideClosureEntry] = value;
        return true;
    }
    return false;
}

bool BuildAeroDataText(const KitAeroData& data, std::string& out, std::string& error) {
    out.clear();
    // Checked before the list is built, as the count is written as it stands beside eight
    // stations. Refusals here and below leave the output empty.
    if (data.gunStationCount < 0 || data.gunStationCount > 8) {
        error = "the gun-station count " + std::to_string(data.gunStationCount) + " is not 0 to 8";
        return false;
    }
    const std::vector<Entry> entries = Entries(data);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // Has to come before the test for positive values: a NaN compares false with <= 0 and
        // would pass it.
        if (!std::isfinite(e.value)) {
            error = "value " + std::to_string(i + 1) + " (" + e.labels.back() + ") is not a finite number";
            return false;
        }
    }
    // The game divides by these.
    const std::pair<int, const char*> positive[] = {{367, "the empty mass"},
                                                    {368, "the inertia"},
                                                    {369, "the inertia"},
                                                    {370, "the inertia"},
                                                    {406, "the damage limit"}};
    // These positions count from 1 as in the file, so 367 reads entries[366]. Adding or dropping a
    // value in Entries would make them point at other fields without an error.
    for (const auto& [position, what] : positive)
        if (entries[size_t(position - 1)].value <= 0.0) {
            error = std::string(what) + " must be above 0";
            return false;
        }
    for (const Entry& e : entries) {
        for (const std::string& label : e.labels) out += label + "\r\n";
        out += Number(e) + "\r\n";
    }
    out += "AllDone\r\n";
    return true;
}

namespace {

// What the statements of one family add up to. The data starts from the defaults, so a source
// needs to give only what differs; the members wait here with their type codes until the source
// has been read.
struct Family {
    KitAeroData data;
    std::vector<std::pair<std::string, int32_t>> members;
};

// The formation guidance's twenty coefficients, in its own order: each stands in its FAD entry
// but the sideways-closure time, whose entry 1 is the steering's near range.
constexpr size_t kFadSourceCoefficients = 20;
// Coefficients 0 and 2 to 19 share their entries with the steering, so of a fad line and a
// steering value for the same entry, the later one in the family wins. Coefficient 1 goes to entry
// 26 and leaves steerNearRange alone.
int FadEntry(size_t coefficient) { return coefficient == 1 ? kFadSideClosureEntry : int(coefficient); }

// The numbers after the statement's word; false unless there are exactly `count`.
bool Numbers(std::istringstream& in, size_t count, std::vector<double>& out) {
    // Reads until a number fails, then asks whether the line's end was the cause: 20 passes for a
    // count of 1, while 20 x stops at the x and is refused.
    out.clear();
    double v;
    while (in >> v) out.push_back(v);
    return in.eof() && out.size() == count;
}

void Copy3(float (&to)[3], const std::vector<double>& v, size_t from) {
    for (int i = 0; i < 3; ++i) to[i] = float(v[from + size_t(i)]);
}

// "N" or "A-B" within 1 to 7.
bool StoreTypes(const std::string& text, int& first, int& last) {
    const size_t dash = text.find('-');
    try {
        // For 2-5 this gives 2 and 5, and for 3 alone both ends are 3. A leading dash leaves an
        // empty first part, on which stoi throws, so -3 is refused.
        first = std::stoi(text.substr(0, dash));
        last = dash == std::string::npos ? first : std::stoi(text.substr(dash + 1));
    } catch (const std::exception&) {
        return false;
    }
    // The three tests together keep both ends within 1 to 7 and refuse a reversed range such as
    // 5-2, so the caller's loop runs at least once.
    return first >= 1 && last <= 7 && first <= last;
}

// Applies one line to the family. On false, why keeps the caller's general text about wrong
// numbers unless a more exact reason is set here. Values are stored only after the whole line has
// been counted, and a repeated statement overwrites the earlier one, except gun, which adds a
// station.
bool Statement(const std::string& word, std::istringstream& in, Family& f, std::string& why) {
    std::vector<double> v;
    if (word == "damage") {
        if (!Numbers(in, 1, v)) return false;
        f.data.damageLimit = float(v[0]);
    } else if (word == "hitbox") {
        if (!Numbers(in, 3, v)) return false;
        Copy3(f.data.hitBoxHalfExtent, v, 0);
    } else if (word == "gun") {
        if (!Numbers(in, 11, v)) return false;
        if (f.data.gunStationCount == 8) {
            why = "a family has at most 8 guns";
            return false;
        }
        // The old count is the index of the new station and the raised count goes into the file,
        // so the first gun line fills guns[0] and leaves a count of 1.
        KitGunStation& g = f.data.guns[f.data.gunStationCount++];
        Copy3(g.position, v, 0);
        Copy3(g.direction, v, 3);
        // The whole-number fields are read as doubles like the rest and cut towards zero, so 1.9
        // becomes 1.
        g.turret = int32_t(v[6]);
        g.coneCos = float(v[7]);
        g.muzzleSpeed = float(v[8]);
        g.kind = int32_t(v[9]);
        g.hmdMark = int32_t(v[10]);
    } else if (word == "store") {
        std::string types, side;
        int first = 0, last = 0;
        if (!(in >> types >> side) || !StoreTypes(types, first, last)) {
            why = "a store line needs its types (1 to 7) and its side";
            return false;
        }
        if (!Numbers(in, 9, v)) return false;
        // One line fills the same nine numbers into each type of the range: 2-4 writes stores[1]
        // to stores[3]. An unknown side is refused on the first pass, before anything is stored.
        for (int t = first; t <= last; ++t) {
            KitStoreGeometry& s = f.data.stores[t - 1];
            auto place = [&v](float(&mount)[3], float(&offset)[3], float(&direction)[3]) {
                Copy3(mount, v, 0);
                Copy3(offset, v, 3);
                Copy3(direction, v, 6);
            };
            if (side == "left") {
                place(s.leftMount, s.leftLaunchOffset, s.leftLaunchDirection);
            } else if (side == "right") {
                place(s.rightMount, s.rightLaunchOffset, s.rightLaunchDirection);
            } else if (side == "centre") {
                place(s.centerMount, s.centerLaunchOffset, s.centerLaunchDirection);
            } else {
                why = "the side " + side + " is not left, right or centre";
                return false;
            }
        }
    } else if (word == "aero") {
        std::string name;
        // The name must be taken off the stream first, so that only the number is left for Numbers
        // to count.
        if (!(in >> name) || !Numbers(in, 1, v)) return false;
        if (!SetAeroValue(f.data, name, float(v[0]))) {
            why = "unknown aero value " + name;
            return false;
        }
    } else if (word == "fad") {
        if (!Numbers(in, kFadSourceCoefficients, v)) return false;
        for (size_t i = 0; i < v.size(); ++i) f.data.fadCoefficients[FadEntry(i)] = float(v[i]);
    } else {
        why = "unknown statement " + word;
        return false;
    }
    return true;
}

}  // namespace

// Works in two passes: the lines fill the families, then the families become members. A bad line
// therefore returns before any member is made; after a duplicate name the output may hold the
// members before it. An empty source succeeds with no members.
bool ParseAeroSource(const std::string& source, std::vector<KitAeroMember>& out, std::string& error) {
    out.clear();
    std::vector<Family> families;
    std::istringstream lines(source);
    std::string line;
    // The number rises for blank and comment lines too, so errors give the line as an editor shows
    // it.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream in(line.substr(0, line.find('#')));
        std::string word;
        if (!(in >> word)) continue;
        std::string why = "wrong numbers";
        bool ok = true;
        if (word == "family") {
            std::string name;
            ok = static_cast<bool>(in >> name);
            // Starts a fresh set of defaults; nothing carries over from the family before. The
            // name is required but not kept.
            families.emplace_back();
        } else if (families.empty()) {
            why = "a statement before the first family";
            ok = false;
        } else if (word == "member") {
            std::string name;
            int32_t typeCode = 0;
            std::string extra;
            // The second read must fail: any further word on a member line refuses it.
            ok = (in >> name >> typeCode) && !(in >> extra);
            families.back().members.emplace_back(name, typeCode);
        } else {
            ok = Statement(word, in, families.back(), why);
        }
        if (!ok) {
            error = "aero source line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    // Copying the data only now lets a statement apply to members listed above it: a damage line
    // after a member line still reaches that member.
    for (const Family& f : families)
        for (const auto& [name, typeCode] : f.members) {
            // The search runs over the members made so far from any family, so a name must be
            // unique in the whole source.
            for (const KitAeroMember& m : out)
                if (m.name == name) {
                    error = "aero source: the member " + name + " is listed twice";
                    return false;
                }
            out.push_back({name, f.data});
            // The type code belongs to the member, so it is set on the copy; the members of a
            // family otherwise have equal values.
            out.back().data.typeCode = typeCode;
        }
    return true;
}
