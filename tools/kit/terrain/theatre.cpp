/*
 * Reads a theatre from text and works out its ground: heights at the corners of 3300 ft cells and
 * a ground kind for each cell. ParseTheatre fills the theatre, AddRunways appends the strips of
 * the airbases, and Build then makes the grids, so the calls must come in that order. Build shapes
 * islands first, lays runways over them and tests the probes last, against the finished ground.
 * The lookups at the end read those grids and take whatever lies off the map as sea at height 0.
 */
#include "tools/kit/terrain/theatre.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "platform/base/float_convert.h"
#include "tools/kit/airbase/airbase_file_writer.h"

namespace {

constexpr double kCellFeet = 3300.0;
constexpr int64_t kCellsPerTile = 8;
constexpr double kTileFeet = 26400.0;
constexpr double kFeetPerMile = 5280.0;
constexpr double kDegrees = 0.017453292519943295;
// Looked up by the number of the GroundKind, both to print a kind and to read one, so the order
// must follow the enum.
constexpr const char* kKindNames[kGroundKinds] = {"sea", "beach", "jungle", "runway"};

// Returns false so that callers can report and leave in one statement. A line of 0 gives the
// message without a line number, for faults of the text as a whole.
bool Fail(std::string& error, int line, const std::string& why) {
    error = line > 0 ? "line " + std::to_string(line) + ": " + why : why;
    return false;
}

// The cell of a coordinate, `cells` of 3300 ft from `origin`; -1 for one that is not finite.
int64_t CellOf(double feet, double origin) {
    // The floor matters west and south of the origin: -10 ft gives cell -1, where plain truncation
    // would give 0 and put the point on the map.
    return platform::TruncateOr<int64_t>(std::floor((feet - origin) / kCellFeet), -1);
}

// Reads `count` finite numbers after the statement's word; nothing may follow them.
bool Numbers(std::istringstream& in, double* out, int count) {
    for (int i = 0; i < count; ++i)
        if (!(in >> out[i]) || !std::isfinite(out[i])) return false;
    // A further word makes the statement fail, so a surplus value is reported instead of dropped.
    std::string extra;
    return !(in >> extra);
}

bool KindOf(const std::string& word, GroundKind& kind) {
    for (int k = 0; k < kGroundKinds; ++k)
        if (word == kKindNames[k]) {
            kind = GroundKind(k);
            return true;
        }
    return false;
}

double Distance(double n1, double e1, double n2, double e2) { return std::hypot(n1 - n2, e1 - e2); }

// A hill's rise at `d` feet from its top: smooth, flat at the top and at its foot.
double HillRise(const TheatreHill& h, double d) {
    if (d >= h.radius) return 0;
    // At half the radius s is 1 - 0.25 = 0.75, and a 400 ft hill rises 400 x 0.5625 = 225 ft.
    const double s = 1 - (d / h.radius) * (d / h.radius);
    return h.height * s * s;
}

}  // namespace

const char* GroundKindName(GroundKind kind) { return kKindNames[int(kind)]; }

// Reads one statement a line and stops at the first bad one, leaving `out` partly filled. The
// reset at the start also drops runways added earlier. The map and all the grounds are required,
// while islands, hills and probes may be absent.
bool ParseTheatre(const std::string& text, Theatre& out, std::string& error) {
    out = Theatre{};
    std::istringstream lines(text);
    std::string line;
    bool haveMap = false, haveGround[kGroundKinds] = {};
    for (int number = 1; std::getline(lines, line); ++number) {
        // Text from a '#' on is a comment; a line with nothing before it is skipped but still
        // counted, so the numbers in errors match the text.
        std::istringstream in(line.substr(0, line.find('#')));
        std::string word;
        if (!(in >> word)) continue;
        double v[6];
        if (word == "map") {
            if (haveMap || !Numbers(in, v, 4)) return Fail(error, number, "map EAST NORTH COLUMNS ROWS, once");
            // Five miles are 26400 ft, one tile. The limit of 1e5 miles keeps the values well
            // inside 32 bits, and a tile corner within it is exact as a float in feet.
            if (std::fmod(v[0], 5) != 0 || std::fmod(v[1], 5) != 0 || std::fabs(v[0]) > 1e5 || std::fabs(v[1]) > 1e5)
                return Fail(error, number, "the map's corner lies on whole tiles: miles in multiples of 5");
            if (v[2] < 1 || v[3] < 1 || v[2] > 256 || v[3] > 256 || std::trunc(v[2]) != v[2] ||
                std::trunc(v[3]) != v[3])
                return Fail(error, number, "the map has 1 to 256 columns and rows");
            out.mapEastMiles = int32_t(v[0]);
            out.mapNorthMiles = int32_t(v[1]);
            out.columns = uint32_t(v[2]);
            out.rows = uint32_t(v[3]);
            haveMap = true;
        } else if (word == "ground") {
            std::string kindWord, texture;
            GroundKind kind;
            if (!(in >> kindWord) || !KindOf(kindWord, kind))
                return Fail(error, number, "ground sea|beach|jungle|runway ...");
            if (haveGround[int(kind)]) return Fail(error, number, "ground " + kindWord + " is given twice");
            if (!(in >> texture) || !Numbers(in, v, 3))
                return Fail(error, number, "ground KIND TEXTURE RED GREEN BLUE");
            TheatreGroundStyle& g = out.grounds[size_t(kind)];
            g.texture = texture;
            for (int i = 0; i < 3; ++i) {
                // Range and wholeness are tested before the cast to a byte, which would otherwise
                // cut 12.5 to 12 without a word.
                if (v[i] < 0 || v[i] > 255 || std::trunc(v[i]) != v[i])
                    return Fail(error, number, "colours are 0 to 255");
                g.colour[size_t(i)] = uint8_t(v[i]);
            }
            haveGround[int(kind)] = true;
        } else if (word == "island") {
            TheatreIsland island;
            if (!(in >> island.name) || !Numbers(in, v, 5))
                return Fail(error, number, "island NAME NORTH EAST RADIUS BEACH HEIGHT");
            // IslandHeight divides by the beach width, so it must be above 0. A beach narrower
            // than the radius leaves some plain inside it.
            if (!(v[2] > 0) || !(v[3] > 0) || !(v[3] < v[2]) || v[4] < 0)
                return Fail(error, number,
                            "an island's beach is narrower than its radius, its plain not below the sea");
            island.north = float(v[0]);
            island.east = float(v[1]);
            island.radius = float(v[2]);
            island.beach = float(v[3]);
            island.height = float(v[4]);
            // Kept because Build finds the faults between islands later, when the text is gone,
            // and still names the line.
            island.line = number;
            out.islands.push_back(island);
        } else if (word == "hill") {
            // Hills go to the island read last, so moving a hill line below another island changes
            // its owner.
            if (out.islands.empty()) return Fail(error, number, "a hill belongs to the island above it");
            if (!Numbers(in, v, 4) || !(v[2] > 0) || v[3] < 0)
                return Fail(error, number, "hill NORTH EAST RADIUS HEIGHT, a radius above 0");
            out.islands.back().hills.push_back({float(v[0]), float(v[1]), float(v[2]), float(v[3])});
        } else if (word == "probe") {
            std::string kindWord;
            TheatreProbe probe;
            if (!(in >> kindWord) || !Numbers(in, v, 2)) return Fail(error, number, "probe sea|beach|hill NORTH EAST");
            // "hill" asks for the jungle kind, which Build gives to the ground inside the beach.
            // There is no word for a runway probe.
            if (kindWord == "hill")
                probe.kind = GroundKind::Jungle;
            else if (kindWord == "sea")
                probe.kind = GroundKind::Sea;
            else if (kindWord == "beach")
                probe.kind = GroundKind::Beach;
            else
                return Fail(error, number, "a probe is sea, beach or hill");
            probe.north = float(v[0]);
            probe.east = float(v[1]);
            probe.line = number;
            out.probes.push_back(probe);
        } else {
            return Fail(error, number, "unknown statement \"" + word + "\"");
        }
    }
    if (!haveMap) return Fail(error, 0, "no map statement");
    for (int k = 0; k < kGroundKinds; ++k)
        if (!haveGround[k]) return Fail(error, 0, std::string("no ground ") + kKindNames[k]);
    return true;
}

// Appends to the runways already there. The third coordinate changes sign: a refPoint[2] of -20
// becomes a height of 20 ft.
void AddRunways(const std::vector<AirbaseFileRecord>& airbases, Theatre& theatre) {
    for (const AirbaseFileRecord& a : airbases)
        theatre.runways.push_back(
            {a.baseId, a.refPoint[0], a.refPoint[1], a.heading, a.length, a.width, -a.refPoint[2]});
}

// Works from the theatre Build was given, before runways flatten anything. Hills add up where they
// overlap, on top of the plain.
float TheatreGround::IslandHeight(float north, float east) const {
    double h = 0;
    for (const TheatreIsland& island : theatre_->islands) {
        const double d = Distance(north, east, island.north, island.east);
        if (d >= island.radius) continue;
        const double inland = island.radius - island.beach;
        // The beach falls in a straight line to 0 at the shore. With radius 10000, beach 2000 and
        // height 50, a point 9000 ft out is at 50 x 1000 / 2000 = 25 ft.
        double here = d > inland ? island.height * (island.radius - d) / island.beach : island.height;
        for (const TheatreHill& hill : island.hills)
            here += HillRise(hill, Distance(north, east, hill.north, hill.east));
        h = std::fmax(h, here);
    }
    // Heights are kept to a hundredth of a foot, so that every reader of the data sees the same.
    return float(std::round(h * 100) / 100);
}

// Returns false at the first fault, with the grids possibly half made.
bool TheatreGround::Build(const Theatre& theatre, std::string& error) {
    // The address is kept, not a copy, so the theatre must outlive later calls of IslandHeight.
    theatre_ = &theatre;
    west_ = float(theatre.mapEastMiles * kFeetPerMile);
    south_ = float(theatre.mapNorthMiles * kFeetPerMile);
    cellColumns_ = int64_t(theatre.columns) * kCellsPerTile;
    cellRows_ = int64_t(theatre.rows) * kCellsPerTile;
    const double east = west_ + theatre.columns * kTileFeet, north = south_ + theatre.rows * kTileFeet;

    // Each pair of islands is compared once, and circles may touch. As they do not overlap, a
    // point lies inside one island at most, and the order of the islands does not change the
    // ground.
    for (size_t i = 0; i < theatre.islands.size(); ++i) {
        const TheatreIsland& a = theatre.islands[i];
        if (a.east - a.radius < west_ || a.east + a.radius > east || a.north - a.radius < south_ ||
            a.north + a.radius > north)
            return Fail(error, a.line, "island " + a.name + " reaches off the map");
        for (size_t j = 0; j < i; ++j) {
            const TheatreIsland& b = theatre.islands[j];
            if (Distance(a.north, a.east, b.north, b.east) < a.radius + b.radius)
                return Fail(error, a.line, "island " + a.name + " runs into island " + b.name);
        }
        // Hills stay wholly on the plain, so the beach keeps its even slope and the shore stays at
        // 0.
        for (const TheatreHill& h : a.hills)
            if (Distance(a.north, a.east, h.north, h.east) + h.radius > a.radius - a.beach)
                return Fail(error, a.line, "a hill of island " + a.name + " reaches off its plain");
    }

    // Points are one more than cells each way: a map of one tile has 8 x 8 cells and 9 x 9 points.
    const int64_t points = (cellColumns_ + 1) * (cellRows_ + 1);
    heights_.assign(size_t(points), 0.0f);
    // NaN marks a point no runway has claimed; 0 would not do, being a height a runway may have.
    runwayHeight_.assign(size_t(points), std::numeric_limits<float>::quiet_NaN());
    for (int64_t r = 0; r <= cellRows_; ++r)
        for (int64_t c = 0; c <= cellColumns_; ++c)
            heights_[size_t(r * (cellColumns_ + 1) + c)] =
                IslandHeight(float(south_ + r * kCellFeet), float(west_ + c * kCellFeet));

    // Each cell takes the kind of the ground under its centre.
    kinds_.assign(size_t(cellColumns_ * cellRows_), GroundKind::Sea);
    for (int64_t r = 0; r < cellRows_; ++r)
        for (int64_t c = 0; c < cellColumns_; ++c) {
            const double n = south_ + (r + 0.5) * kCellFeet, e = west_ + (c + 0.5) * kCellFeet;
            for (const TheatreIsland& island : theatre.islands) {
                const double d = Distance(n, e, island.north, island.east);
                if (d < island.radius)
                    kinds_[size_t(r * cellColumns_ + c)] =
                        d > island.radius - island.beach ? GroundKind::Beach : GroundKind::Jungle;
            }
        }
    // Comes after the kinds are set, because MarkRunway accepts a strip by the kinds of the cells
    // under it.
    for (const TheatreRunway& runway : theatre.runways)
        if (!MarkRunway(runway, error)) return false;
    // Runway heights replace the land's once all strips are marked. Cells beside a strip share its
    // corner points, so they slope to meet it.
    for (size_t p = 0; p < heights_.size(); ++p)
        if (!std::isnan(runwayHeight_[p])) heights_[p] = runwayHeight_[p];
    for (const TheatreProbe& probe : theatre.probes)
        if (!CheckProbe(probe, error)) return false;
    return true;
}

bool TheatreGround::MarkRunway(const TheatreRunway& runway, std::string& error) {
    const std::string which = "runway of base " + std::to_string(runway.baseId);
    // The negated tests also refuse NaN. A height of exactly 0 passes.
    if (!(runway.length > 0) || !(runway.width > 0) || !(runway.height >= 0)) {
        error = which + ": a runway needs a length and a width, and lies above the sea";
        return false;
    }
    // Every cell the strip touches, found by walking it in steps well below a cell.
    const double along[2] = {std::cos(runway.heading * kDegrees), std::sin(runway.heading * kDegrees)};
    const double across[2] = {-along[1], along[0]};
    // A length above 0 gives at least one step, so the division by `steps` below is sound. A strip
    // of 8000 ft takes 160 steps of 50 ft.
    const int steps = int(std::ceil(runway.length / 50.0));
    for (int s = 0; s <= steps; ++s)
        for (int w = -2; w <= 2; ++w) {
            // Both offsets are from the strip's centre: l goes from minus to plus half the length,
            // t from minus to plus half the width. A width of 150 is tried at -75, -37.5, 0, 37.5
            // and 75.
            const double l = runway.length * (double(s) / steps - 0.5), t = runway.width * w / 4.0;
            const double n = runway.north + l * along[0] + t * across[0],
                         e = runway.east + l * along[1] + t * across[1];
            const int64_t c = CellOf(e, west_), r = CellOf(n, south_);
            if (c < 0 || r < 0 || c >= cellColumns_ || r >= cellRows_) {
                error = which + " reaches off the map";
                return false;
            }
            GroundKind& kind = kinds_[size_t(r * cellColumns_ + c)];
            // A runway cell is accepted too, since neighbouring steps land in the same cell and
            // strips may cross.
            if (kind != GroundKind::Jungle && kind != GroundKind::Runway) {
                error = which + " leaves the plain of its island";
                return false;
            }
            kind = GroundKind::Runway;
            // All four corners take the runway's height, which makes the whole cell level. Strips
            // in neighbouring cells share corners, so they need equal heights even where they do
            // not cross.
            for (int64_t dr = 0; dr <= 1; ++dr)
                for (int64_t dc = 0; dc <= 1; ++dc) {
                    float& h = runwayHeight_[size_t((r + dr) * (cellColumns_ + 1) + c + dc)];
                    if (!std::isnan(h) && h != runway.height) {
                        error = which + " meets another runway at a different height";
                        return false;
                    }
                    h = runway.height;
                }
        }
    return true;
}

bool TheatreGround::CheckProbe(const TheatreProbe& probe, std::string& error) const {
    const GroundKind kind = KindAt(probe.north, probe.east);
    // A cell's kind comes from its centre, so a sea cell can still have a corner on a beach and
    // slope upwards. A sea probe therefore also needs height 0; the others compare the kind alone.
    const bool ok = probe.kind == GroundKind::Sea ? kind == GroundKind::Sea && HeightAt(probe.north, probe.east) == 0
                                                  : kind == probe.kind;
    if (ok) return true;
    return Fail(error, probe.line,
                std::string("the probe finds ") + GroundKindName(kind) + " at height " +
                    std::to_string(HeightAt(probe.north, probe.east)));
}

// The last column and row are valid here, unlike in CellKind, because points outnumber cells by
// one. The 0 beyond them lets GridNormal ask for neighbours past the edge.
float TheatreGround::GridHeight(int64_t column, int64_t row) const {
    if (column < 0 || row < 0 || column > cellColumns_ || row > cellRows_) return 0;
    return heights_[size_t(row * (cellColumns_ + 1) + column)];
}

// Takes the slope from the neighbours on both sides, 6600 ft apart. A rise of 660 ft to the east
// gives (-660, 6600, 0), which leans west and is then made unit length.
Vector3 TheatreGround::GridNormal(int64_t column, int64_t row) const {
    const float dx = GridHeight(column + 1, row) - GridHeight(column - 1, row);
    const float dz = GridHeight(column, row + 1) - GridHeight(column, row - 1);
    Vector3 n;
    return VecNormalize(n, Vector3{-dx, float(2 * kCellFeet), -dz});
}

GroundKind TheatreGround::CellKind(int64_t column, int64_t row) const {
    if (column < 0 || row < 0 || column >= cellColumns_ || row >= cellRows_) return GroundKind::Sea;
    return kinds_[size_t(row * cellColumns_ + column)];
}

float TheatreGround::HeightAt(float north, float east) const {
    const double x = (double(east) - west_) / kCellFeet, z = (double(north) - south_) / kCellFeet;
    // The cell comes from the same floor KindAt uses, so height and kind agree on the cell at a
    // border.
    const int64_t c = CellOf(east, west_), r = CellOf(north, south_);
    if (c < 0 || r < 0 || c >= cellColumns_ || r >= cellRows_) return 0;
    // The place within the cell, 0 to 1 eastwards and northwards; v >= u picks the north-west
    // face.
    const double u = x - double(c), v = z - double(r);
    // Corner heights are named column first. With h00 0, h10 10, h01 20 and h11 40, the point u
    // 0.25, v 0.5 is at 0.5 x 20 + 0.25 x 20 = 15. The split must match kFaces in the tile
    // builder, or heights would differ from the faces built there.
    const double h00 = GridHeight(c, r), h10 = GridHeight(c + 1, r), h01 = GridHeight(c, r + 1),
                 h11 = GridHeight(c + 1, r + 1);
    // The cell's faces share the diagonal from its south-west corner to its north-east one.
    return float(v >= u ? h00 + v * (h01 - h00) + u * (h11 - h01) : h00 + u * (h10 - h00) + v * (h11 - h10));
}

// Takes north before east, while CellKind takes the column, from east, before the row.
GroundKind TheatreGround::KindAt(float north, float east) const {
    return CellKind(CellOf(east, west_), CellOf(north, south_));
}
