/*
 * Reads a mission source text and fills a MissionWriter from it. Each line is split into words and
 * handed to one parser object, which tries the mission-wide statements first and then those of the
 * vehicle started last. That state carries over from line to line, so order matters: a vehicle's
 * statements follow its "vehicle" line and an arrival follows its waypoint. The first failure
 * stops the reading and gives the error text; a check after the last line settles what no single
 * line can show.
 */
#include "tools/kit/mission/mission_source.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace kit {

namespace {

using Words = std::vector<std::string>;

// Splits a line into words; a word in double quotes may hold blanks. Text after '#' outside
// quotes is a comment.
bool Split(const std::string& line, Words& words, std::string& why) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // The closing quote ends the word, so "a b"c gives two words and "" gives an empty one. A
        // quote inside an unquoted word is kept as a plain character.
        if (c == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                why = "a quoted word is not closed";
                return false;
            }
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const size_t end = line.find_first_of(" \t\r#", i);
        words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? line.size() : end;
    }
    return true;
}

// Carries the reading state from one statement to the next. It keeps references to the context and
// the writer, so both must outlive it, and it serves one text only, as the record of vehicles seen
// is not cleared.
class Parser {
public:
    Parser(const MissionSourceContext& context, MissionWriter& out) : context_(context), out_(out) {}

    bool Statement(const Words& w);
    bool Finish();
    // Empty until the first failure and not cleared afterwards; it also tells a keyword that was
    // not recognised from a statement that was recognised but wrong.
    std::string why;

private:
    bool Fail(const std::string& text) {
        why = text;
        return false;
    }
    // The statement takes `least` to `most` values after its keyword.
    bool Count(const Words& w, size_t least, size_t most) {
        // The keyword is not counted, so `w` must hold at least that word; the subtraction would
        // wrap round on an empty list.
        const size_t n = w.size() - 1;
        if (n >= least && n <= most) return true;
        return Fail("\"" + w[0] + "\" takes " +
                    (least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most)) +
                    " values, not " + std::to_string(n));
    }
    bool Int(const std::string& text, int32_t& v) {
        // from_chars stops at the first character that cannot belong to the number, so 12x leaves
        // p short of the end and is refused; a value beyond 32 bits comes back as an error code.
        const char* end = text.data() + text.size();
        const auto [p, ec] = std::from_chars(text.data(), end, v);
        return (ec == std::errc() && p == end) || Fail("\"" + text + "\" is not a whole 32-bit number");
    }
    bool Real(const std::string& text, double& v) {
        char* end = nullptr;
        // An empty word needs its own test, since strtod then reads nothing and `end` already
        // equals the end of the text. The 3.4e38 limit lies just under the largest float, so Float
        // can narrow the value without overflow.
        v = std::strtod(text.c_str(), &end);
        return (!text.empty() && end == text.c_str() + text.size() && std::isfinite(v) && std::fabs(v) <= 3.4e38) ||
               Fail("\"" + text + "\" is not a number");
    }
    bool Float(const std::string& text, float& v) {
        double d;
        if (!Real(text, d)) return false;
        v = float(d);
        return true;
    }
    bool Index(const std::string& text, int32_t count, const char* what, int32_t& v) {
        if (!Int(text, v)) return false;
        return (v >= 0 && v < count) ||
               Fail(std::string(what) + " " + text + " is not 0 to " + std::to_string(count - 1));
    }
    // PLACE NORTH EAST DOWN from word `at` on.
    bool Position(const Words& w, size_t at, double out[3]) {
        // Four words are read from `at` on without a length check, so callers count the words
        // first.
        MissionPlace origin;
        if (w[at] != "world") {
            const auto found = context_.places.find(w[at]);
            if (found == context_.places.end()) return Fail("no place is named \"" + w[at] + "\"");
            origin = found->second;
        }
        double offset[3];
        for (int i = 0; i < 3; ++i)
            if (!Real(w[at + 1 + size_t(i)], offset[i])) return false;
        out[0] = origin.north + offset[0];
        out[1] = origin.east + offset[1];
        out[2] = origin.down + offset[2];
        return true;
    }
    bool WholeFeet(double v, int32_t& out) {
        // The sum of place and offset is tested, not the typed number: a place at 100.5 plus 0.5
        // passes as 101, while 100.25 is refused. The range test must precede the cast, which is
        // undefined for values outside int32_t.
        if (v != std::trunc(v) || std::fabs(v) > 2147483647.0) return Fail("a base point lies off whole 32-bit feet");
        out = int32_t(v);
        return true;
    }
    bool MissionStatement(const Words& w);
    bool VehicleStatement(const Words& w);

    const MissionSourceContext& context_;
    MissionWriter& out_;
    // The vehicle started last; null until the first "vehicle" line.
    MissionVehicle* vehicle_ = nullptr;
    int32_t vehicleIndex_ = -1;
    bool defined_[MissionWriter::kVehicles] = {};
    int32_t eyepoint_ = -1;
    size_t arrivals_ = 0;  // of the last waypoint
    int tailRows_[MissionWriter::kVehicles] = {};
};

// Switches the current vehicle or passes the words on; `w` must not be empty. A mission-wide
// statement may stand between a vehicle's lines, as it leaves the current vehicle unchanged.
bool Parser::Statement(const Words& w) {
    if (w[0] == "vehicle") {
        if (!Count(w, 1, 1) || !Index(w[1], MissionWriter::kVehicles, "vehicle", vehicleIndex_)) return false;
        if (defined_[vehicleIndex_]) return Fail("vehicle " + w[1] + " is described twice");
        defined_[vehicleIndex_] = true;
        vehicle_ = &out_.Vehicle(vehicleIndex_);
        return true;
    }
    if (MissionStatement(w)) return true;
    // Text in `why` means a mission statement was recognised and refused; when it is empty, the
    // keyword may still belong to the vehicle.
    if (!why.empty()) return false;
    if (!vehicle_) return Fail("\"" + w[0] + "\" is no mission statement, and no vehicle was started");
    return VehicleStatement(w);
}

// False with `why` empty when the keyword is not a mission statement.
bool Parser::MissionStatement(const Words& w) {
    const std::string& key = w[0];
    if (key == "eyepoint") {
        if (!Count(w, 1, 1) || !Index(w[1], MissionWriter::kVehicles, "eyepoint", eyepoint_)) return false;
        out_.settings.eyepoint = eyepoint_;
        return true;
    }
    if (key == "gundata") {
        if (!Count(w, 1, 1)) return false;
        if (w[1].empty() || w[1].size() >= 255) return Fail("the gun data name must be 1 to 254 characters");
        out_.settings.gunDataName = w[1];
        return true;
    }
    if (key == "area") {
        if (!Count(w, 4, 4)) return false;
        if (out_.settings.targetAreas.size() == 10) return Fail("a mission holds at most 10 target areas");
        double p[3];
        // Position also reads a down value, which an area does not have, so a 0 is supplied; w[4]
        // is the radius.
        Words at = {w[0], w[1], w[2], w[3], "0"};
        MissionTargetArea area;
        if (!Position(at, 1, p) || !Float(w[4], area.radiusMiles)) return false;
        // Tested after narrowing to float, so a tiny radius such as 1e-60, which becomes 0, is
        // refused too.
        if (!(area.radiusMiles > 0.0f)) return Fail("a target area's radius must be above 0");
        area.north = float(p[0]);
        area.east = float(p[1]);
        out_.settings.targetAreas.push_back(area);
        return true;
    }
    if (key == "basepoint") {
        if (!Count(w, 6, 6)) return false;
        if (out_.basePoints.size() == size_t(MissionWriter::kBasePoints)) return Fail("at most 10 base points");
        double p[3];
        MissionBasePoint b;
        if (!Position(w, 1, p) || !WholeFeet(p[0], b.north) || !WholeFeet(p[1], b.east) || !WholeFeet(p[2], b.down) ||
            !Int(w[5], b.radiusMiles) || !Int(w[6], b.side))
            return false;
        if (b.radiusMiles <= 0) return Fail("a base point's radius must be above 0");
        out_.basePoints.push_back(b);
        return true;
    }
    if (key == "airbase") {
        int32_t id;
        if (!Count(w, 1, 1) || !Int(w[1], id)) return false;
        const auto found = context_.bases.find(id);
        if (found == context_.bases.end()) return Fail("the airbase file has no base " + w[1]);
        // One base may bring several records, and they go in together or not at all: 97 held plus
        // 4 more is refused.
        if (out_.airbases.size() + found->second.size() > size_t(MissionWriter::kAirbases))
            return Fail("a mission holds at most 100 airbase records");
        out_.airbases.insert(out_.airbases.end(), found->second.begin(), found->second.end());
        return true;
    }
    if (key == "goal") {
        // With fewer than four values this Count fails and supplies the message.
        if (w.size() < 5) return Count(w, 4, 13);
        if (out_.goals.size() == size_t(MissionWriter::kGoals)) return Fail("a mission holds at most 50 goals");
        MissionGoal g;
        if (!Int(w[1], g.kind) || !Int(w[2], g.subject) || !Int(w[3], g.actor)) return false;
        for (size_t i = 4; i < w.size(); ++i) {
            const size_t colon = w[i].find(':');
            int32_t list, flag;
            // The word 2:5 sets list 2 to flag 5, and a list named twice keeps the last flag. Only
            // a missing colon leaves `why` empty here, as Index and Int fill it when they fail.
            if (colon == std::string::npos || !Index(w[i].substr(0, colon), kMissionGoalLists, "goal list", list) ||
                !Int(w[i].substr(colon + 1), flag))
                return why.empty() ? Fail("\"" + w[i] + "\" is not LIST:FLAG") : false;
            g.lists[list] = flag;
        }
        out_.goals.push_back(g);
        return true;
    }
    if (key == "message") {
        if (!Count(w, 5, 5)) return false;
        if (out_.messages.size() == size_t(MissionWriter::kTimedMessages)) return Fail("at most 10 timed messages");
        MissionTimedMessage m;
        float p2;
        if (!Float(w[1], m.time) || !Int(w[2], m.group) || !Int(w[3], m.id) || !Int(w[4], m.p1) || !Float(w[5], p2))
            return false;
        // The field keeps the float's bit pattern, not a converted number: 1.0 is stored as
        // 0x3F800000.
        std::memcpy(&m.p2, &p2, 4);
        out_.messages.push_back(m);
        return true;
    }
    return false;
}

// Needs `vehicle_` to be set, which Statement checks before the call. Keywords with a single whole
// number go through a table of member pointers; the others have branches of their own.
bool Parser::VehicleStatement(const Words& w) {
    MissionVehicle& v = *vehicle_;
    const std::string& key = w[0];
    struct Word {
        const char* key;
        int32_t MissionVehicle::*field;
    };
    static const Word kWords[] = {
        {"pilot", &MissionVehicle::pilotKind},     {"side", &MissionVehicle::side},
        {"type", &MissionVehicle::visualType},     {"skill", &MissionVehicle::skillLevel},
        {"group", &MissionVehicle::groupId},       {"target", &MissionVehicle::targetIndex},
        {"fad", &MissionVehicle::fadLevel},        {"word18", &MissionVehicle::headerWord18},
        {"word21", &MissionVehicle::headerWord21}, {"pilotlink", &MissionVehicle::pilotLinkIndex},
    };
    for (const Word& entry : kWords)
        if (key == entry.key) return Count(w, 1, 1) && Int(w[1], v.*entry.field);
    if (key == "gear" || key == "invulnerable") {
        if (!Count(w, 0, 0)) return false;
        (key == "gear" ? v.gearDown : v.invulnerable) = 1;
        return true;
    }
    if (key == "speed") return Count(w, 1, 1) && Float(w[1], v.initialSpeed);
    if (key == "attitude")
        return Count(w, 3, 3) && Float(w[1], v.roll) && Float(w[2], v.pitch) && Float(w[3], v.heading);
    if (key == "at") {
        double p[3];
        if (!Count(w, 4, 4) || !Position(w, 1, p)) return false;
        v.north = p[0], v.east = p[1], v.down = p[2];
        return true;
    }
    if (key == "stores") return Count(w, 2, 2) && Int(w[1], v.wingStoreType) && Int(w[2], v.centerStoreType);
    if (key == "formation") return Count(w, 2, 2) && Int(w[1], v.formationSlot) && Int(w[2], v.formationMode);
    if (key == "link") {
        int32_t pair, index, slot;
        if (!Count(w, 3, 3) || !Int(w[1], pair) || !Int(w[2], index) || !Int(w[3], slot)) return false;
        std::string error;
        // The writer decides whether the pair can be placed, and its error text becomes the reason
        // here.
        return out_.PlaceLinkPair(vehicleIndex_, pair, index, slot, error) || Fail(error);
    }
    if (key == "waypoint") {
        if (!Count(w, 4, 15)) return false;
        if (v.waypoints.size() == 10) return Fail("a vehicle has at most 10 waypoints");
        MissionWaypoint p;
        if (!Int(w[1], p.maneuver) || !Int(w[2], p.word1) || !Int(w[3], p.word2) || !Float(w[4], p.limit)) return false;
        // Words 5 to 15 fill params 0 to 10; those left out keep their initial values.
        for (size_t i = 5; i < w.size(); ++i)
            if (!Real(w[i], p.params[i - 5])) return false;
        v.waypoints.push_back(p);
        // The limit of two arrival messages is per waypoint, so the count restarts with each one.
        arrivals_ = 0;
        return true;
    }
    if (key == "arrival") {
        if (!Count(w, 4, 4)) return false;
        if (v.waypoints.empty()) return Fail("an arrival message needs a waypoint before it");
        if (arrivals_ == 2) return Fail("a waypoint has at most two arrival messages");
        MissionMessage& m = arrivals_++ == 0 ? v.waypoints.back().arrivalA : v.waypoints.back().arrivalB;
        return Int(w[1], m.group) && Int(w[2], m.id) && Int(w[3], m.p1) && Int(w[4], m.p2);
    }
    if (key == "route") {
        // Only 4, 5 or 9 values are complete: a position, a position with its param, or both with
        // all four message words. Sizes include the keyword, so 7 to 9 are messages cut short.
        if (!Count(w, 4, 9) || w.size() == 7 || w.size() == 8 || w.size() == 9)
            return why.empty() ? Fail("a route point is PLACE NORTH EAST DOWN [PARAM [GROUP ID P1 P2]]") : false;
        if (v.route.size() == 100) return Fail("a vehicle has at most 100 route points");
        MissionRoutePoint p;
        double at[3];
        if (!Position(w, 1, at)) return false;
        p.north = at[0], p.east = at[1], p.down = at[2];
        if (w.size() > 5 && !Float(w[5], p.param)) return false;
        if (w.size() == 10 && !(Int(w[6], p.message.group) && Int(w[7], p.message.id) && Int(w[8], p.message.p1) &&
                                Int(w[9], p.message.p2)))
            return false;
        v.route.push_back(p);
        return true;
    }
    if (key == "tail") {
        if (!Count(w, 4, 4)) return false;
        if (tailRows_[vehicleIndex_] == 5) return Fail("a tail table has five rows");
        int32_t a, b, c;
        float d;
        if (!Int(w[1], a) || !Int(w[2], b) || !Int(w[3], c) || !Float(w[4], d)) return false;
        // A row is four words: the third "tail" line finds a row count of 2 and writes words 8 to
        // 11. The last word of a row holds the bits of a float.
        uint32_t* row = &v.tailTable[4 * tailRows_[vehicleIndex_]++];
        row[0] = uint32_t(a), row[1] = uint32_t(b), row[2] = uint32_t(c);
        std::memcpy(&row[3], &d, 4);
        return true;
    }
    return Fail("\"" + key + "\" is no statement of a mission or a vehicle");
}

bool Parser::Finish() {
    // Checked at the end because the eyepoint may be named before its vehicle is described.
    if (eyepoint_ < 0) return Fail("the mission names no eyepoint");
    const MissionVehicle& eye = out_.Vehicle(eyepoint_);
    if (!defined_[eyepoint_] || eye.pilotKind < 0 || eye.visualType < 0)
        return Fail("the eyepoint " + std::to_string(eyepoint_) + " is no vehicle of the mission");
    return true;
}

}  // namespace

// Fills `out` as it goes and does not empty it first, so after a failure it keeps what the earlier
// lines wrote.
bool ParseMissionSource(const std::string& text, const MissionSourceContext& context, MissionWriter& out,
                        std::string& error) {
    Parser parser(context, out);
    std::istringstream lines(text);
    std::string line;
    Words words;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::string why;
        // Split reports through the local `why` and the parser through its own, so the one that
        // was filled is used. A line without words skips Statement, which reads w[0].
        if (!Split(line, words, why) || (!words.empty() && !parser.Statement(words))) {
            error = "line " + std::to_string(number) + ": " + (why.empty() ? parser.why : why);
            return false;
        }
    }
    if (!parser.Finish()) {
        error = parser.why;
        return false;
    }
    return true;
}

}  // namespace kit
