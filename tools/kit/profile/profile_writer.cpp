/*
 * Checks a motion profile and writes it as INI text. A first pass over the elements collects their
 * section names, which the later steps need to resolve references; then the motions, the elements
 * and the zones are written in that order into one ProfileText. Names pass through CheckName, and
 * lists through JoinList, before they reach the text. The first failure ends the build with a
 * message, and the caller's string is filled only after everything has passed.
 */
#include "tools/kit/profile/profile_writer.h"

#include <set>

#include "platform/base/runtime.h"

namespace {

// The index is the motion kind, so the order matters: kind 1 is "GearDown" and kind 9 "Rudder".
// Entry 0 cannot be chosen by a motion, but IsFixedSection still reserves its name.
constexpr const char* kKindSections[] = {"UserDefined", "GearDown", "GearUp",  "FlapsDown", "FlapsUp",
                                         "BrakeOn",     "BrakeOff", "Aileron", "Elevator",  "Rudder"};
constexpr size_t kListLimit = 254;

bool SameName(const std::string& a, const std::string& b) { return platform::StrICmp(a.c_str(), b.c_str()) == 0; }

// A name is safe in a list when it has no separator and cannot open a section or a comment.
bool CheckName(const std::string& name, bool inList, const std::string& where, std::string& error) {
    // The empty test comes first because front() and back() need a character. Inner spaces pass in
    // both modes; a comma or tab is refused only in a list, so "Left,Gear" may name an element's
    // part but not a zone's part.
    bool bad = name.empty() || name.find_first_of("\r\n=[]") != std::string::npos || name.front() == ';' ||
               name.front() == ' ' || name.back() == ' ' || (inList && name.find_first_of(", \t") != std::string::npos);
    if (bad) error = where + ": the name \"" + name + "\" cannot be written in a profile";
    return !bad;
}

bool JoinList(const std::vector<std::string>& names, const std::string& where, std::string& value, std::string& error) {
    value.clear();
    for (const std::string& name : names) {
        if (!CheckName(name, true, where, error)) return false;
        // Empty names were refused above, so an empty value means this is the first name and takes
        // no comma.
        value += (value.empty() ? "" : ",") + name;
    }
    // The commas count too: 51 names of four characters give 204 + 50 = 254 and just pass. An
    // empty list also succeeds, with an empty value.
    if (value.size() > kListLimit) {
        error = where + ": the list is longer than " + std::to_string(kListLimit) + " characters";
        return false;
    }
    return true;
}

bool IsFixedSection(const std::string& name) {
    for (const char* fixed : kKindSections)
        if (SameName(name, fixed)) return true;
    return SameName(name, "Bounding Boxes");
}

class ProfileText {
public:
    // Puts a blank line before each section except the first.
    void Section(const std::string& name) { text_ += (text_.empty() ? "[" : "\r\n[") + name + "]\r\n"; }
    void Key(const char* key, const std::string& value) { text_ += std::string(key) + "=" + value + "\r\n"; }
    void Key(const char* key, int value) { Key(key, std::to_string(value)); }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

bool WriteElement(const ProfileElement& e, const std::set<std::string>& sections, ProfileText& text,
                  std::string& error) {
    const std::string where = "element " + e.section;
    if (!CheckName(e.part, false, where, error)) return false;
    if (e.rotationRange < 0) {
        error = where + ": the rotation range is negative";
        return false;
    }
    if (e.rotationAxisRule < 0 || e.rotationAxisRule > 6 || e.linearAxisRule < 0 || e.linearAxisRule > 6) {
        error = where + ": an axis rule is outside 0 to 6";
        return false;
    }
    // An empty marker is valid and means the default axis; its key is then left out below.
    for (const std::string* marker : {&e.rotationAxis, &e.linearAxis})
        if (!marker->empty() && !CheckName(*marker, false, where, error)) return false;
    for (const std::string& child : e.next) {
        // The set compares with case, so a reference must spell the section exactly as declared,
        // although two sections differing only in case count as duplicates.
        if (!sections.count(child)) {
            error = where + ": \"Next\" names the missing section " + child;
            return false;
        }
    }
    std::string next;
    if (!JoinList(e.next, where, next, error)) return false;
    text.Section(e.section);
    text.Key("Element", e.part);
    text.Key("RotationRange", e.rotationRange);
    text.Key("LinearRange", e.linearRange);
    text.Key("Tenths", e.tenths);
    text.Key("RotationDirection", e.rotationDirection);
    text.Key("LinearDirection", e.linearDirection);
    if (!e.rotationAxis.empty()) text.Key("RotationAxis", e.rotationAxis);
    text.Key("RotationAxisRule", e.rotationAxisRule);
    if (!e.linearAxis.empty()) text.Key("LinearAxis", e.linearAxis);
    text.Key("LinearAxisRule", e.linearAxisRule);
    text.Key("ElementInStartingPosition", e.inStartingPosition ? 1 : 0);
    text.Key("DisableElementAfterMotion", e.disableAfterMotion ? 1 : 0);
    if (!next.empty()) text.Key("Next", next);
    return true;
}

// No zones means no section at all. Otherwise zones numbered 3 and 5 give "ZoneList=3,5" followed
// by the keys "Zone_3" and "Zone_5", in the order of the source.
bool WriteZones(const std::vector<ProfileZone>& zones, ProfileText& text, std::string& error) {
    if (zones.empty()) return true;
    std::vector<std::string> numbers;
    std::set<int> seen;
    for (const ProfileZone& zone : zones) {
        // The insertion fails for a number already seen, which would otherwise write the same key
        // twice.
        if (!seen.insert(zone.zone).second || zone.parts.empty()) {
            error = "zone " + std::to_string(zone.zone) + " is given twice or has no parts";
            return false;
        }
        numbers.push_back(std::to_string(zone.zone));
    }
    std::string list;
    if (!JoinList(numbers, "the zone list", list, error)) return false;
    text.Section("Bounding Boxes");
    text.Key("ZoneList", list);
    for (const ProfileZone& zone : zones) {
        const std::string key = "Zone_" + std::to_string(zone.zone);
        // JoinList clears its output first, so the string that held the zone list can be reused
        // for each zone's parts.
        if (!JoinList(zone.parts, key, list, error)) return false;
        text.Key(key.c_str(), list);
    }
    return true;
}

}  // namespace

bool BuildMotionProfile(const MotionProfileSource& profile, std::string& out, std::string& error) {
    out.clear();
    std::set<std::string> sections;
    for (const ProfileElement& e : profile.elements) {
        // Checked by the stricter list rule, because section names end up in the "Motions" and
        // "Next" lists.
        if (!CheckName(e.section, true, "element section", error)) return false;
        // A scan instead of a lookup, since the set's own comparison would miss names that differ
        // only in case.
        for (const std::string& other : sections) {
            if (SameName(other, e.section)) {
                error = "the element section " + e.section + " is given twice";
                return false;
            }
        }
        if (IsFixedSection(e.section)) {
            error = "the element section " + e.section + " has the name of a fixed section";
            return false;
        }
        sections.insert(e.section);
    }
    ProfileText text;
    std::set<int> kinds;
    for (const ProfileMotion& motion : profile.motions) {
        // The range test must stay first: it keeps an invalid kind out of the set and guards the
        // use of kind as an index below.
        if (motion.kind < 1 || motion.kind > 9 || !kinds.insert(motion.kind).second || motion.elements.empty()) {
            error = "motion kind " + std::to_string(motion.kind) + " is outside 1 to 9, given twice or empty";
            return false;
        }
        const std::string where = std::string("motion ") + kKindSections[motion.kind];
        for (const std::string& name : motion.elements) {
            if (!sections.count(name)) {
                error = where + " names the missing section " + name;
                return false;
            }
        }
        std::string list;
        if (!JoinList(motion.elements, where, list, error)) return false;
        text.Section(kKindSections[motion.kind]);
        text.Key("Motions", list);
    }
    for (const ProfileElement& e : profile.elements)
        if (!WriteElement(e, sections, text, error)) return false;
    if (!WriteZones(profile.zones, text, error)) return false;
    out = text.Text();
    return true;
}
