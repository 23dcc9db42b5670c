// The motion models of the sample tree and their profiles: every vehicle of the mission loader's
// model table and the shared effect models, written below "Models".
#include <cstdio>
#include <set>
#include <sstream>

#include "platform/base/atomic_file.h"
#include "platform/base/runtime.h"
#include "tools/datakit/datakit.h"
#include "tools/datakit/sample_models.h"

namespace {

// The texture names of data/Textures/textures.txt, which the texture step packs.
bool ReadTextureNames(const DataKitContext& context, std::set<std::string>& names) {
    std::string source;
    if (!context.ReadSource("Textures/textures.txt", source)) return false;
    std::istringstream lines(source);
    std::string line, word, name;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        if (in >> word >> name && word == "texture") names.insert(name);
    }
    return true;
}

bool HasPart(const KitMotionLod& lod, const std::string& name) {
    for (const KitMotionPart& part : lod.fixedParts)
        if (part.name == name) return true;
    return false;
}

// What the game needs of a sample model and that no writer can see: a level at distance 0 in
// every variant (Draw fails the frame without one), textures that the texture archive holds,
// and profile names that are part names of every articulated level.
bool Check(const SampleModel& s, const std::set<std::string>& textures, std::string& error) {
    for (const KitMaterial& m : s.model.materials) {
        if (m.texturePath.empty()) continue;
        const std::string name = m.texturePath.substr(m.texturePath.rfind('\\') + 1);
        bool found = false;
        for (const std::string& t : textures) found = found || platform::StrICmp(t.c_str(), name.c_str()) == 0;
        if (!found) {
            error = "material " + m.name + " names the texture " + name + ", which the texture archive lacks";
            return false;
        }
    }
    for (const KitMotionVariant& v : s.model.variants) {
        const KitMotionLod* near = nullptr;
        for (const KitMotionLod& lod : v.lods)
            if (lod.switchDistance == 0) near = &lod;
        if (!near) {
            error = "variant " + std::to_string(v.id) + " has no level at distance 0";
            return false;
        }
        std::vector<std::string> names;
        for (const ProfileElement& e : s.profile.elements)
            for (const std::string* n : {&e.part, &e.rotationAxis, &e.linearAxis})
                if (!n->empty()) names.push_back(*n);
        for (const ProfileZone& z : s.profile.zones) names.insert(names.end(), z.parts.begin(), z.parts.end());
        for (const std::string& n : names) {
            if (!HasPart(*near, n)) {
                error = "variant " + std::to_string(v.id) + " has no part " + n + " that its profile names";
                return false;
            }
        }
    }
    return true;
}

// "Models\X" becomes the tree's "Models/X".
std::string TreePath(const std::string& gamePath) {
    std::string path = gamePath;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

}  // namespace

bool BuildModels(const DataKitContext& context) {
    std::set<std::string> textures;
    if (!ReadTextureNames(context, textures)) return false;
    for (const SampleModel& s : SampleModels()) {
        std::string error;
        ModelWriter writer;
        if (!Check(s, textures, error) || !WriteMotionModel(s.model, writer, error) ||
            !writer.Write(context.Out(TreePath(s.path) + ".mdl"), error)) {
            std::fprintf(stderr, "datakit: %s: %s\n", s.path.c_str(), error.c_str());
            return false;
        }
        if (!s.hasProfile) continue;
        std::string text;
        const std::string out = context.Out(TreePath(s.path) + ".MDF");
        if (!BuildMotionProfile(s.profile, text, error) ||
            !platform::WriteFileAtomically(out, text.data(), text.size())) {
            std::fprintf(stderr, "datakit: %s profile: %s\n", s.path.c_str(),
                         error.empty() ? "cannot write" : error.c_str());
            return false;
        }
    }
    return true;
}
