/*
 * Turns the kit's description of a cockpit family into the overlay text of its members, in two
 * steps. ParseCockpitSource reads statements line by line into one list of members and one of
 * views, and joins them at the end, so that each member carries its own copy of the views.
 * BuildCockpitOverlayText takes one such member, checks it whole and then writes it token by
 * token. Both steps use the same label tables, and NumbersOf and WriteDevice must agree on which
 * device takes which numbers.
 */
#include "tools/kit/cockpit/cockpit_overlay_writer.h"

#include <algorithm>
#include <sstream>

const std::vector<std::string> kKitCockpitLabels = {
    "VORURODOD",  "VORURODODB", "VORURODOD2", "RIDEZIRE", "RIDEZIREDELTA",     "SUPERRIDEZIRE",
    "VURERAVODE", "DOZIZE",     "DIDUREZIRI", "DURIDEV",  "VURERAVODE_GUNNER", "DURIDEV_GUNNER"};
const std::vector<std::string> kKitViewLabels = {
    "FRONT",    "FRONT_DOWN", "FRONT_UP",      "RIGHT_FRONT", "RIGHT_FRONT_UP", "RIGHT",
    "RIGHT_UP", "RIGHT_REAR", "RIGHT_REAR_UP", "LEFT_FRONT",  "LEFT_FRONT_UP",  "LEFT",
    "LEFT_UP",  "LEFT_REAR",  "LEFT_REAR_UP",  "MAP",         "COM_PANEL"};
const std::vector<std::string> kKitDeviceLabels = {"RADAR",   "TSD_MAP", "TTW_INFO",        "TSD_OWNSHIP",
                                                   "COCKPIT", "DAMAGE",  "COM_PANEL_DEVICE"};

namespace {

constexpr size_t kMaxToken = 255;
// Counted with the picture name against kMaxToken, which leaves 255 - 16 = 239 characters for the
// name.
constexpr size_t kArtworkFolderLength = 16;  // "RealTimeArtWork\"
constexpr int kDamageTokens = 16;

// The match is exact, case included: "radar" is not "RADAR".
bool Listed(const std::vector<std::string>& table, const std::string& word) {
    return std::find(table.begin(), table.end(), word) != table.end();
}

// Spaces inside a token pass. A line break would make two tokens of one and shift those after it,
// since the text holds one token a line.
bool PlainToken(const std::string& t) {
    return !t.empty() && t.size() <= kMaxToken && t.find_first_of("\t\r\n") == std::string::npos;
}

// How many numbers follow a device label in the source.
size_t NumbersOf(const std::string& label) {
    // DAMAGE counts as 0 although the file holds 16 tokens for it: WriteDevice writes those as
    // zeros, so the source gives none.
    if (label == "TSD_MAP" || label == "COCKPIT" || label == "COM_PANEL_DEVICE") return 1;
    if (label == "TSD_OWNSHIP") return 6;
    return 0;
}

class Tokens {
public:
    void Add(const std::string& t) { out_ += t + "\r\n"; }
    void Add(int32_t v) { Add(std::to_string(v)); }
    // The caption and each value take a line of their own: "Position" with 10 and 20 gives three
    // lines.
    void Caption(const std::string& caption, std::initializer_list<int32_t> values) {
        Add(caption);
        for (int32_t v : values) Add(v);
    }
    std::string& Text() { return out_; }

private:
    std::string out_;
};

// Reports the first check that fails, the devices last. The result is read from `error` itself, so
// it must come in empty: text left in it would refuse a good view. BuildCockpitOverlayText clears
// it beforehand and stops at the first failure.
bool CheckView(const KitOverlayView& v, std::string& error) {
    if (!Listed(kKitViewLabels, v.label))
        error = "no view is labelled " + v.label;
    else if (!PlainToken(v.picture) || v.picture.size() + kArtworkFolderLength > kMaxToken)
        error = "the picture name \"" + v.picture + "\" is not a token that fits below RealTimeArtWork";
    else if (v.panel && (v.width <= 0 || v.height <= 0))
        error = "the panel has no size";
    else if (v.pictureRows <= 0)
        error = "the 3-D picture has no rows";
    for (const KitOverlayDevice& d : v.devices)
        if (error.empty() && !Listed(kKitDeviceLabels, d.label)) error = "no device is labelled " + d.label;
    if (!error.empty()) error = "view " + v.label + ": " + error;
    return error.empty();
}

// The label decides which fields are written; the device's other fields are ignored. RADAR and
// TTW_INFO match no branch and stay a bare label. So would an unknown label, which is why
// CheckView has to run first.
void WriteDevice(Tokens& t, const KitOverlayDevice& d) {
    t.Add(d.label);
    if (NumbersOf(d.label) == 1) {
        t.Caption(d.label == "COCKPIT" ? "LayoutMode" : d.label == "TSD_MAP" ? "Placement" : "Value", {d.number});
    } else if (d.label == "TSD_OWNSHIP") {
        t.Caption("Point", {d.point[0], d.point[1]});
        t.Caption("Rectangle", {d.rectangle[0], d.rectangle[1], d.rectangle[2], d.rectangle[3]});
    } else if (d.label == "DAMAGE") {
        for (int i = 0; i < kDamageTokens; ++i) t.Add(0);
    }
}

}  // namespace

bool BuildCockpitOverlayText(const KitCockpitMember& member, std::string& out, std::string& error) {
    out.clear();
    error.clear();
    // "Begin" is refused even inside a longer word such as "Beginning", because that token ends
    // the free text.
    for (const std::string& line : member.preamble)
        if (line.find("Begin") != std::string::npos || line.find_first_of("\t\r\n") != std::string::npos) {
            error = "the preamble line \"" + line + "\" holds Begin or a separator";
            return false;
        }
    if (!Listed(kKitCockpitLabels, member.cockpit)) {
        error = "no cockpit is labelled " + member.cockpit;
        return false;
    }
    // Every view is checked before the first token is written, so a refusal leaves `out` empty.
    for (const KitOverlayView& v : member.views)
        if (!CheckView(v, error)) return false;
    Tokens t;
    for (const std::string& line : member.preamble) t.Add(line);
    t.Add("Begin");
    t.Add("Cockpit");
    t.Add(member.cockpit);
    t.Caption("ViewCount", {int32_t(member.views.size())});
    // A view without a panel still writes its picture name, place and size, so the run of tokens
    // before the devices has the same length for each view.
    for (const KitOverlayView& v : member.views) {
        t.Add(v.label);
        t.Add("Artwork");
        t.Add(v.panel ? "TRUE" : "FALSE");
        t.Add("ArtworkFile");
        t.Add(v.picture);
        t.Caption("Position", {v.x, v.y});
        t.Caption("Size", {v.width, v.height});
        t.Caption("Devices", {int32_t(v.devices.size())});
        // The viewport starts at 0, 0: a width of 640 with 300 picture rows gives 0, 0, 640, 300.
        t.Caption("Viewport", {0, 0, v.width, v.pictureRows});
        for (const KitOverlayDevice& d : v.devices) WriteDevice(t, d);
    }
    out = std::move(t.Text());
    return true;
}

// Members and views may come in any order, but a device goes to the last view read. `out` is
// filled after the last line, so a refusal leaves it empty.
bool ParseCockpitSource(const std::string& source, std::vector<KitCockpitMember>& out, std::string& error) {
    out.clear();
    std::vector<std::pair<std::string, std::string>> members;
    std::vector<KitOverlayView> views;
    std::istringstream lines(source);
    std::string line;
    // Blank and comment lines are counted too, so the number in an error is the line's place in
    // the source.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream in(line.substr(0, line.find('#')));
        std::string word, extra;
        if (!(in >> word)) continue;
        const std::string where = "cockpit source line " + std::to_string(number) + ": ";
        auto fail = [&](const std::string& what) {
            error = where + what;
            return false;
        };
        if (word == "member") {
            std::string name, label;
            // A word left over is refused just as a missing one is.
            if (!(in >> name >> label) || (in >> extra)) return fail("a member needs its file name and cockpit label");
            if (!Listed(kKitCockpitLabels, label)) return fail("no cockpit is labelled " + label);
            for (const auto& m : members)
                if (m.first == name) return fail("the member " + name + " is listed twice");
            members.emplace_back(name, label);
        } else if (word == "view") {
            KitOverlayView v;
            if (!(in >> v.label >> v.picture >> v.x >> v.y >> v.width >> v.height >> v.pictureRows) || (in >> extra))
                return fail("a view needs its label, picture, x, y, width, height and picture rows");
            if (!Listed(kKitViewLabels, v.label)) return fail("no view is labelled " + v.label);
            // "none" stays in place as the picture name and is written as such. Sizes are not
            // checked here but in CheckView.
            v.panel = v.picture != "none";
            views.push_back(std::move(v));
        } else if (word == "device") {
            KitOverlayDevice d;
            if (!(in >> d.label) || !Listed(kKitDeviceLabels, d.label)) return fail("a device needs a device label");
            if (views.empty()) return fail("a device must follow its view");
            int32_t numbers[6] = {};
            const size_t count = NumbersOf(d.label);
            for (size_t i = 0; i < count; ++i)
                if (!(in >> numbers[i])) return fail(d.label + " takes " + std::to_string(count) + " numbers");
            if (in >> extra) return fail(d.label + " takes " + std::to_string(count) + " numbers");
            // Fills the fields whatever the label; numbers not given are 0. "TSD_OWNSHIP 10 20 1 2
            // 3 4" gives the point 10, 20 and the rectangle 1, 2, 3, 4, and also sets `number` to
            // 10, which WriteDevice does not write for that label.
            d.number = numbers[0];
            std::copy(numbers, numbers + 2, d.point);
            std::copy(numbers + 2, numbers + 6, d.rectangle);
            views.back().devices.push_back(d);
        } else {
            return fail("unknown statement " + word);
        }
    }
    if (members.empty() || views.empty()) {
        error = "a cockpit family needs members and views";
        return false;
    }
    for (const auto& [name, label] : members) {
        KitCockpitMember m;
        m.name = name;
        m.cockpit = label;
        // The file name becomes part of the preamble, so a name holding "Begin" parses here but is
        // refused by BuildCockpitOverlayText.
        m.preamble = {"Cockpit overlay of " + name};
        m.views = views;
        out.push_back(std::move(m));
    }
    return true;
}
