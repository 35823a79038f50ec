// skelgen: makes a DragonBones skeleton and its atlas from a rig description and part pictures.
//   skelgen RIG PARTS_DIR OUT_DIR NAME ATLAS_SVG
// Writes OUT_DIR/NAME_ske.json and OUT_DIR/NAME_tex.json, and ATLAS_SVG: every part packed into
// one picture (nested SVGs), which the build renders to OUT_DIR/NAME_tex.png. Both JSON files are
// read back with the engine's skeleton reader before the tool reports success.
// The rig format is described in docs/resources.md.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "../common/ToolFiles.h"
#include "Packer.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonReader.h"

namespace fs = std::filesystem;
using rapidjson::Value;
using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

namespace {

// Holds the first failure of a run. The functions below write it through fail(), and main prints
// it when writeSkeleton returns false.
std::string g_error;

// Returns false in all cases so that a bool function can leave with "return fail(...)". A message
// already stored is kept, so the first cause is the one reported.
bool fail(const std::string& what) {
    if (g_error.empty()) g_error = what;
    return false;
}

// One picture, held in the map in main under its part name. The size is rounded up to whole
// pixels. The item is copied out for packing and copied back with its place filled in.
struct Part {
    std::string name;
    pugi::xml_document svg;
    int width = 0, height = 0;
    tools::PackItem item;
};

// Reads a width or height given as a plain number or with a "px" suffix: "30.2px" gives 31. Other
// units and percentages leave characters after the number and are refused, as is a missing
// attribute, which reads as an empty string. On failure out keeps its old value.
bool readSide(const pugi::xml_node& svg, const char* attr, int& out) {
    std::string v = svg.attribute(attr).as_string();
    if (v.size() > 2 && v.compare(v.size() - 2, 2, "px") == 0) v.resize(v.size() - 2);
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    // The range test is written as a negation so that NaN, which fails both comparisons, is
    // refused too.
    if (v.empty() || *end != 0 || !(d > 0 && d <= 4096)) return false;
    // Rounding up keeps a fractional edge of the picture inside its atlas region.
    out = static_cast<int>(std::ceil(d));
    return true;
}

// Ids of one part must not meet those of another in the shared atlas picture.
void prefixIds(pugi::xml_node node, const std::string& prefix) {
    // Puts the prefix into each "url(#" reference of a string. With the prefix "arm--", "url(#g1)"
    // becomes "url(#arm--g1)". The search goes on 5 characters later, past "url(#" itself, so
    // several references in one style value are handled and none is matched twice.
    auto fix = [&](std::string s) {
        std::string out;
        size_t pos = 0, hit;
        while ((hit = s.find("url(#", pos)) != std::string::npos) {
            out += s.substr(pos, hit - pos) + "url(#" + prefix;
            pos = hit + 5;
        }
        return out + s.substr(pos);
    };
    for (pugi::xml_node n = node; n;) {
        for (auto a : n.attributes()) {
            std::string name = a.name(), value = a.value();
            // Ids and the references to them must change together. A href is touched only when it
            // starts with '#', so embedded data and outside files keep their addresses.
            if (name == "id") a.set_value((prefix + value).c_str());
            else if ((name == "href" || name == "xlink:href") && !value.empty() && value[0] == '#')
                a.set_value(("#" + prefix + value.substr(1)).c_str());
            else if (value.find("url(#") != std::string::npos) a.set_value(fix(value).c_str());
        }
        // CSS in a <style> element is held as text or CDATA, and its url(#...) references need the
        // same prefix as the attributes.
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) n.set_value(fix(n.value()).c_str());
        // Depth-first walk without recursion.
        if (n.first_child()) n = n.first_child();
        else {
            while (n && n != node && !n.next_sibling()) n = n.parent();
            if (!n || n == node) break;
            n = n.next_sibling();
        }
    }
}

// A missing key and a value of the wrong type both give def, with no error. obj must already be
// known to be an object, because FindMember requires one.
double num(const Value& obj, const char* key, double def) {
    auto it = obj.FindMember(key);
    return it != obj.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : def;
}

// Missing, non-string and empty values all come back as an empty string, so callers test empty()
// to find a required name that was not given. As with num, obj must be an object.
std::string str(const Value& obj, const char* key) {
    auto it = obj.FindMember(key);
    return it != obj.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}

// Adds a "transform" key to the object the writer has open, or nothing when all five values are at
// their defaults. DragonBones expresses a rotation as two equal skews, so a rotation of 30 is
// written as skX 30 and skY 30.
void writeTransform(Writer& w, const Value& src) {
    double x = num(src, "x", 0), y = num(src, "y", 0), rot = num(src, "rotation", 0);
    double sx = num(src, "scaleX", 1), sy = num(src, "scaleY", 1);
    if (x == 0 && y == 0 && rot == 0 && sx == 1 && sy == 1) return;
    w.Key("transform");
    w.StartObject();
    if (x != 0) { w.Key("x"); w.Double(x); }
    if (y != 0) { w.Key("y"); w.Double(y); }
    if (rot != 0) { w.Key("skX"); w.Double(rot); w.Key("skY"); w.Double(rot); }
    if (sx != 1) { w.Key("scX"); w.Double(sx); }
    if (sy != 1) { w.Key("scY"); w.Double(sy); }
    w.EndObject();
}

// Keys [frame, values...] at absolute frames become DragonBones frames with durations; every key
// tweens linearly to the next one.
bool writeFrames(Writer& w, const Value& keys, const char* outKey, const std::vector<const char*>& names,
                 int duration, const std::string& where, bool colour) {
    // The first loop checks all keys and collects their frames, since a duration can only be
    // worked out once the following key is known. Output starts after that.
    if (!keys.IsArray() || keys.Empty()) return fail(where + ": expected an array of [frame, ...] keys");
    std::vector<int> frames;
    for (const auto& k : keys.GetArray()) {
        // The size test comes before k[0] is read, and it also guarantees that the value indexes
        // used further down exist.
        if (!k.IsArray() || k.Size() != names.size() + 1 || !k[0].IsInt())
            return fail(where + ": each key is [frame, " + std::to_string(names.size()) + " value(s)]");
        for (rapidjson::SizeType i = 1; i < k.Size(); ++i)
            if (!k[i].IsNumber()) return fail(where + ": key values must be numbers");
        int f = k[0].GetInt();
        // Frames must rise strictly from 0, so no duration comes out negative and two keys can't
        // share a frame. The last key may sit exactly on the animation's end.
        if ((frames.empty() && f != 0) || (!frames.empty() && f <= frames.back()) || f > duration)
            return fail(where + ": keys start at frame 0 and rise to at most the duration");
        frames.push_back(f);
    }
    w.Key(outKey);
    w.StartArray();
    for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
        bool last = i + 1 == keys.Size();
        w.StartObject();
        w.Key("duration");
        // A frame lasts until the next key, and the last one until the animation ends. Keys at 0,
        // 8 and 15 in a 20-frame animation give 8, 7 and 5, which add up to 20; a last key at 20
        // would get 0.
        w.Int((last ? duration : frames[i + 1]) - frames[i]);
        if (!last) {
            w.Key("tweenEasing");
            w.Int(0);
        }
        // Colour frames carry their values in a nested "value" object, while the bone frames have
        // them directly in the frame.
        if (colour) {
            w.Key("value");
            w.StartObject();
        }
        for (size_t n = 0; n < names.size(); ++n) {
            w.Key(names[n]);
            w.Double(keys[i][static_cast<rapidjson::SizeType>(n + 1)].GetDouble());
        }
        if (colour) w.EndObject();
        w.EndObject();
    }
    w.EndArray();
    return true;
}

// Checks the rig and streams the JSON in a single run, so a false return leaves the writer with an
// unfinished document that the caller must discard. The result is one armature holding bones,
// slots, one skin and the animations.
bool writeSkeleton(const Value& rig, const std::string& name, Writer& w) {
    std::string armature = str(rig, "name").empty() ? name : str(rig, "name");
    int frameRate = static_cast<int>(num(rig, "frameRate", 24));
    auto bones = rig.FindMember("bones"), slots = rig.FindMember("slots"), anims = rig.FindMember("animations");
    // These tests must stay ahead of the loops, which use the three iterators without checking
    // them again.
    if (bones == rig.MemberEnd() || !bones->value.IsArray() || slots == rig.MemberEnd() || !slots->value.IsArray() ||
        anims == rig.MemberEnd() || !anims->value.IsArray())
        return fail("the rig needs \"bones\", \"slots\" and \"animations\" arrays");

    w.StartObject();
    w.Key("frameRate"); w.Int(frameRate);
    w.Key("name"); w.String(name.c_str());
    w.Key("version"); w.String("5.5");
    w.Key("compatibleVersion"); w.String("5.5");
    w.Key("armature");
    w.StartArray();
    w.StartObject();
    w.Key("type"); w.String("Armature");
    w.Key("frameRate"); w.Int(frameRate);
    w.Key("name"); w.String(armature.c_str());

    w.Key("bone");
    w.StartArray();
    for (const auto& b : bones->value.GetArray()) {
        if (!b.IsObject() || str(b, "name").empty()) return fail("every bone needs a name");
        w.StartObject();
        w.Key("name"); w.String(str(b, "name").c_str());
        if (!str(b, "parent").empty()) { w.Key("parent"); w.String(str(b, "parent").c_str()); }
        writeTransform(w, b);
        w.EndObject();
    }
    w.EndArray();

    w.Key("slot");
    w.StartArray();
    // This list ties slots to bones. What a slot shows is written in the skin, in a second pass
    // over the same array, which relies on the checks made here.
    for (const auto& s : slots->value.GetArray()) {
        if (!s.IsObject() || str(s, "name").empty() || str(s, "bone").empty() || str(s, "part").empty())
            return fail("every slot needs a name, a bone and a part");
        w.StartObject();
        w.Key("name"); w.String(str(s, "name").c_str());
        w.Key("parent"); w.String(str(s, "bone").c_str());
        if (s.HasMember("alpha")) {
            w.Key("color"); w.StartObject(); w.Key("aM"); w.Double(num(s, "alpha", 100)); w.EndObject();
        }
        w.EndObject();
    }
    w.EndArray();

    w.Key("skin");
    w.StartArray();
    w.StartObject();
    w.Key("slot");
    w.StartArray();
    for (const auto& s : slots->value.GetArray()) {
        w.StartObject();
        w.Key("name"); w.String(str(s, "name").c_str());
        w.Key("display");
        w.StartArray();
        // Each slot gets a single display. Its name is the part name, which must equal a
        // SubTexture name in the atlas, and the slot's transform from the rig applies to this
        // picture, not to the bone.
        w.StartObject();
        w.Key("type"); w.String("image");
        w.Key("name"); w.String(str(s, "part").c_str());
        writeTransform(w, s);
        w.EndObject();
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    w.EndArray();

    w.Key("animation");
    w.StartArray();
    std::string firstAnimation;
    for (const auto& a : anims->value.GetArray()) {
        if (!a.IsObject() || str(a, "name").empty()) return fail("every animation needs a name");
        std::string an = str(a, "name");
        // Remembered for the defaultActions below, so the order of animations in the rig decides
        // which one starts by itself.
        if (firstAnimation.empty()) firstAnimation = an;
        auto d = a.FindMember("duration");
        if (d == a.MemberEnd() || !d->value.IsInt() || d->value.GetInt() < 1)
            return fail("animation " + an + ": needs a duration of at least one frame");
        int duration = d->value.GetInt();
        w.StartObject();
        w.Key("name"); w.String(an.c_str());
        w.Key("duration"); w.Int(duration);
        // Without playTimes the value is 0, which DragonBones takes as looping without end.
        w.Key("playTimes"); w.Int(static_cast<int>(num(a, "playTimes", 0)));
        if (auto bt = a.FindMember("bones"); bt != a.MemberEnd() && bt->value.IsObject()) {
            w.Key("bone");
            w.StartArray();
            for (auto it = bt->value.MemberBegin(); it != bt->value.MemberEnd(); ++it) {
                std::string bone = it->name.GetString(), where = "animation " + an + " bone " + bone;
                if (!it->value.IsObject()) return fail(where + ": expected an object");
                w.StartObject();
                w.Key("name"); w.String(bone.c_str());
                const Value& tl = it->value;
                // A timeline absent from the rig is skipped, but one that is present and malformed
                // ends the whole run. The where text grows at each level, so the message names the
                // animation, the bone and the timeline.
                if (tl.HasMember("translate") && !writeFrames(w, tl["translate"], "translateFrame", {"x", "y"}, duration, where + " translate", false)) return false;
                if (tl.HasMember("rotate") && !writeFrames(w, tl["rotate"], "rotateFrame", {"rotate"}, duration, where + " rotate", false)) return false;
                if (tl.HasMember("scale") && !writeFrames(w, tl["scale"], "scaleFrame", {"x", "y"}, duration, where + " scale", false)) return false;
                w.EndObject();
            }
            w.EndArray();
        }
        if (auto st = a.FindMember("slots"); st != a.MemberEnd() && st->value.IsObject()) {
            w.Key("slot");
            w.StartArray();
            for (auto it = st->value.MemberBegin(); it != st->value.MemberEnd(); ++it) {
                std::string slot = it->name.GetString(), where = "animation " + an + " slot " + slot;
                if (!it->value.IsObject()) return fail(where + ": expected an object");
                w.StartObject();
                w.Key("name"); w.String(slot.c_str());
                // Alpha is the one slot timeline. It goes out as a colour frame with just the aM
                // multiplier.
                if (it->value.HasMember("alpha") &&
                    !writeFrames(w, it->value["alpha"], "colorFrame", {"aM"}, duration, where + " alpha", true))
                    return false;
                w.EndObject();
            }
            w.EndArray();
        }
        w.EndObject();
    }
    w.EndArray();
    if (!firstAnimation.empty()) {
        w.Key("defaultActions");
        w.StartArray();
        w.StartObject();
        w.Key("gotoAndPlay"); w.String(firstAnimation.c_str());
        w.EndObject();
        w.EndArray();
    }
    w.EndObject();
    w.EndArray();
    w.EndObject();
    return true;
}

}  // namespace

// Returns 2 for wrong usage, 1 for any reported error and 0 on success. All results are built in
// memory and checked before the first file is written, so a bad rig or part leaves existing
// outputs as they were.
int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: skelgen RIG PARTS_DIR OUT_DIR NAME ATLAS_SVG\n");
        return 2;
    }
    const std::string rigPath = argv[1], partsDir = argv[2], outDir = argv[3], name = argv[4], atlasSvg = argv[5];
    engine::log::setLevel(engine::LogLevel::Warning);
    auto report = [&](const std::string& what) {
        std::fprintf(stderr, "%s: error: %s\n", rigPath.c_str(), what.c_str());
        return 1;
    };

    auto rigText = tools::readFile(rigPath);
    if (!rigText) return report("cannot read the rig");
    rapidjson::Document rig;
    // The iterative parser keeps its state on the heap, so deeply nested input does not use up the
    // call stack.
    rig.Parse<rapidjson::kParseIterativeFlag>(rigText->data(), rigText->size());
    if (rig.HasParseError() || !rig.IsObject())
        return report(std::string("not a JSON object: ") + rapidjson::GetParseError_En(rig.GetParseError()));

    // The parts are the pictures the slots name.
    std::map<std::string, Part> parts;
    const Value& rigRoot = rig;
    // Slots that are missing or malformed are passed over here. If no part turns up, the check
    // after the loop reports it; otherwise writeSkeleton rejects the bad slot with a fuller
    // message.
    if (auto slots = rigRoot.FindMember("slots"); slots != rigRoot.MemberEnd() && slots->value.IsArray()) {
        for (const auto& s : slots->value.GetArray()) {
            std::string part = s.IsObject() ? str(s, "part") : std::string();
            // Slots that show the same part share one loaded picture and one atlas region.
            if (part.empty() || parts.count(part)) continue;
            Part& p = parts[part];
            p.name = part;
            std::string file = (fs::path(partsDir) / (part + ".svg")).string();
            auto loaded = p.svg.load_file(file.c_str());
            if (!loaded) return report("part " + file + ": " + loaded.description());
            pugi::xml_node root = p.svg.child("svg");
            if (!root || !readSide(root, "width", p.width) || !readSide(root, "height", p.height))
                return report("part " + file + ": needs an <svg> root with a width and a height");
            p.item.width = p.width;
            p.item.height = p.height;
        }
    }
    if (parts.empty()) return report("no slot names a part");

    std::vector<tools::PackItem> items;
    // The map iterates in name order, and the copy back after packing walks it the same way. Item
    // i must therefore still belong to part i when pack returns.
    for (auto& [n, p] : parts) items.push_back(p.item);
    auto packed = tools::pack(items, 2, 2048);
    if (!packed.ok) return report("the parts do not fit a 2048 x 2048 atlas");
    size_t i = 0;
    for (auto& [n, p] : parts) p.item = items[i++];

    // The atlas picture: each part nested at its place.
    pugi::xml_document atlas;
    pugi::xml_node svg = atlas.append_child("svg");
    svg.append_attribute("xmlns") = "http://www.w3.org/2000/svg";
    svg.append_attribute("xmlns:xlink") = "http://www.w3.org/1999/xlink";
    svg.append_attribute("width") = packed.width;
    svg.append_attribute("height") = packed.height;
    svg.append_attribute("viewBox") = ("0 0 " + std::to_string(packed.width) + " " + std::to_string(packed.height)).c_str();
    for (auto& [n, p] : parts) {
        pugi::xml_node src = p.svg.child("svg");
        pugi::xml_node nested = svg.append_copy(src);
        // A picture without a viewBox gets one of its rounded size, so its units stay one to one
        // with atlas pixels. An existing viewBox is kept.
        if (!nested.attribute("viewBox"))
            nested.append_attribute("viewBox") = ("0 0 " + std::to_string(p.width) + " " + std::to_string(p.height)).c_str();
        // append_attribute does not look for an attribute of the same name, so old positions are
        // removed first to avoid a duplicate, which XML forbids.
        nested.remove_attribute("x");
        nested.remove_attribute("y");
        nested.append_attribute("x") = p.item.x;
        nested.append_attribute("y") = p.item.y;
        // readSide has already found both attributes, so they exist here. The whole-pixel size
        // replaces values such as "30.2px", matching the region in the texture JSON.
        nested.attribute("width").set_value(p.width);
        nested.attribute("height").set_value(p.height);
        // Runs on the nested copy alone. Starting from the outer svg would prefix the parts placed
        // earlier a second time.
        prefixIds(nested, n + "--");
    }
    std::ostringstream svgOut;
    atlas.save(svgOut, "  ");

    rapidjson::StringBuffer texBuf;
    {
        Writer w(texBuf);
        w.StartObject();
        w.Key("name"); w.String(name.c_str());
        w.Key("imagePath"); w.String((name + "_tex.png").c_str());
        w.Key("width"); w.Int(packed.width);
        w.Key("height"); w.Int(packed.height);
        w.Key("SubTexture");
        w.StartArray();
        for (auto& [n, p] : parts) {
            w.StartObject();
            w.Key("name"); w.String(n.c_str());
            // Position and size must be the ones used for the nested picture above, as the game
            // cuts its regions from the rendered atlas by these numbers. The packing gap is not
            // part of the region.
            w.Key("x"); w.Int(p.item.x);
            w.Key("y"); w.Int(p.item.y);
            w.Key("width"); w.Int(p.width);
            w.Key("height"); w.Int(p.height);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }

    rapidjson::StringBuffer skeBuf;
    {
        Writer w(skeBuf);
        if (!writeSkeleton(rigRoot, name, w)) return report(g_error);
    }

    // What the game will read must read back cleanly and name only pictures the atlas has.
    std::string error;
    auto skeleton = engine::skeleton::readSkeleton(skeBuf.GetString(), name + "_ske.json", &error);
    if (skeleton.empty()) return report("generated skeleton does not read back: " + error);
    auto texture = engine::skeleton::readTextureAtlas(texBuf.GetString(), name + "_tex.json", &error);
    if (texture.empty()) return report("generated atlas does not read back: " + error);
    for (const auto& arm : skeleton.armatures) {
        if (arm.animations.empty()) return report("armature " + arm.name + " has no animation");
        // Display names came from the slots and region names from the parts map, so this confirms
        // that both survived writing and reading.
        for (const auto& slot : arm.slots)
            for (const auto& d : slot.displays)
                if (!texture.findRegion(d.name)) return report("slot " + slot.name + " shows a missing part " + d.name);
    }

    std::string base = (fs::path(outDir) / name).string();
    // The files are written in this order and the first failure stops the rest.
    if (!tools::writeFileAtomic(base + "_ske.json", std::string(skeBuf.GetString()) + "\n") ||
        !tools::writeFileAtomic(base + "_tex.json", std::string(texBuf.GetString()) + "\n") ||
        !tools::writeFileAtomic(atlasSvg, svgOut.str()))
        return report("cannot write the outputs");
    return 0;
}
