/*
 * Turns JSON text into skeleton and atlas data, all or nothing. The load functions fetch the text
 * and pass it to the read functions, which parse it with RapidJSON and walk the document through
 * one Reader. Each Reader step returns false on failure, so chained calls stop at the first
 * problem, whose message the Reader holds for the log. Within an armature the order is bones,
 * slots, skin, animations, because names are turned into indices by searching what has been read
 * so far. After a failure the caller gets an empty result, never a half-filled one.
 */
#include "engine/skeleton/SkeletonReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace engine::skeleton {

namespace {

using Value = rapidjson::Value;

// Bounds that no real skeleton reaches; larger values are taken as damage, not content.
constexpr int kMaxFrames = 1000000;
// Applies to each array separately, not to the file as a whole.
constexpr size_t kMaxItems = 100000;

// DragonBones files carry many keys we do not use; those are ignored. The keys we use must have
// the right type, or the whole file is refused.
class Reader {
public:
    // Only the first message is kept, since it lies nearest the cause. The constant false lets a
    // check end with "return fail(...)".
    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }

    // Looks the key up with FindMember because RapidJSON's operator[] asserts on a missing key.
    // The value passed in must already be known to be an object.
    static const Value* member(const Value& obj, const char* key) {
        auto it = obj.FindMember(key);
        return it == obj.MemberEnd() ? nullptr : &it->value;
    }

    // An absent key counts as success and leaves out untouched, so whatever the caller put there
    // is the default: without "scX" a scale stays 1. A key that is present but null is an error.
    bool number(const Value& obj, const char* key, const std::string& where, float& out) {
        const Value* v = member(obj, key);
        if (!v) return true;
        if (!v->IsNumber()) return fail(where + " " + key, "expected a number");
        double d = v->GetDouble();
        // The range is tested on the double, before narrowing to float, so the cast gets only
        // finite values within ten million either way.
        if (!std::isfinite(d) || std::fabs(d) > 1e7) return fail(where + " " + key, "number out of range");
        out = static_cast<float>(d);
        return true;
    }

    // The limits lo and hi are both inclusive, and an absent key keeps the caller's default
    // without being checked against them.
    bool integer(const Value& obj, const char* key, const std::string& where, int& out, int lo, int hi) {
        const Value* v = member(obj, key);
        if (!v) return true;
        // IsInt has to come first, because GetInt asserts on other types. A number written as 3.0
        // is a double to RapidJSON and is refused.
        if (!v->IsInt() || v->GetInt() < lo || v->GetInt() > hi)
            return fail(where + " " + key, "expected a whole number in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
        out = v->GetInt();
        return true;
    }

    // Required means that the key must be present; an empty string still passes, so callers that
    // need text test for it themselves.
    bool string(const Value& obj, const char* key, const std::string& where, std::string& out, bool required) {
        const Value* v = member(obj, key);
        if (!v) return !required || fail(where, std::string("missing \"") + key + "\"");
        if (!v->IsString()) return fail(where + " " + key, "expected a string");
        out.assign(v->GetString(), v->GetStringLength());
        return true;
    }

    // An optional array of objects; absent gives an empty list.
    bool objects(const Value& obj, const char* key, const std::string& where, const Value*& out) {
        // The pointer leads into the parsed document and is usable only while that document lives.
        // Null means absent, which callers must tell apart from an empty array before looping.
        out = member(obj, key);
        if (!out) return true;
        if (!out->IsArray()) return fail(where + " " + key, "expected an array");
        if (out->Size() > kMaxItems) return fail(where + " " + key, "too many entries");
        // Checking every entry here lets the callers look up members on each one without testing
        // its type again.
        for (const auto& e : out->GetArray())
            if (!e.IsObject()) return fail(where + " " + key, "entries must be objects");
        return true;
    }

    // Absent keys keep the values already in t, which for a fresh Transform is the identity. On
    // failure t may be partly filled; the whole result is then dropped.
    bool transform(const Value& obj, const std::string& where, Transform& t) {
        const Value* v = member(obj, "transform");
        if (!v) return true;
        if (!v->IsObject()) return fail(where + " transform", "expected an object");
        // y goes through a local so that the sign change happens once, after all six numbers have
        // been read.
        float y = 0;
        if (!number(*v, "x", where, t.x) || !number(*v, "y", where, y) || !number(*v, "skX", where, t.skewX) ||
            !number(*v, "skY", where, t.skewY) || !number(*v, "scX", where, t.scaleX) || !number(*v, "scY", where, t.scaleY))
            return false;
        t.y = -y;  // y-down file, y-up engine
        return true;
    }

    bool color(const Value& v, const std::string& where, ColorTransform& c) {
        if (!v.IsObject()) return fail(where, "a colour must be an object");
        // Multipliers are percentages in the file, so a missing one has to start at 100 to end up
        // as 1. An "aM" of 50 becomes 0.5, while the offsets are stored as read.
        float aM = 100, rM = 100, gM = 100, bM = 100;
        if (!number(v, "aM", where, aM) || !number(v, "rM", where, rM) || !number(v, "gM", where, gM) ||
            !number(v, "bM", where, bM) || !number(v, "aO", where, c.alphaOffset) || !number(v, "rO", where, c.redOffset) ||
            !number(v, "gO", where, c.greenOffset) || !number(v, "bO", where, c.blueOffset))
            return false;
        c.alphaMultiplier = aM / 100;
        c.redMultiplier = rM / 100;
        c.greenMultiplier = gM / 100;
        c.blueMultiplier = bM / 100;
        return true;
    }

    // Common part of every keyframe: duration and tween. A numeric tweenEasing tweens linearly
    // (curves are not part of our subset); absent or null holds the value.
    template <typename V>
    bool frameHead(const Value& f, const std::string& where, Keyframe<V>& k, int& total) {
        // The caller must start total at 0 for each timeline and pass the same variable for each
        // key. Both total and the new duration are at most kMaxFrames before the addition, so the
        // sum stays far inside int range.
        if (!integer(f, "duration", where, k.duration, 0, kMaxFrames)) return false;
        const Value* te = member(f, "tweenEasing");
        if (te && !te->IsNull() && !te->IsNumber()) return fail(where + " tweenEasing", "expected a number or null");
        // Only the presence of a number counts, not its value: 0 tweens just as 0.5 does.
        k.tween = te && te->IsNumber();
        total += k.duration;
        if (total > kMaxFrames) return fail(where, "timeline too long");
        return true;
    }

    // Reads a list of x/y keys. The caller supplies the neutral value for a missing coordinate and
    // says whether y is a position that must be flipped. With default 1 and no flip, a key holding
    // only x = 2 becomes (2, 1); with default 0 and a flip, x = 3, y = 5 becomes (3, -5).
    bool vecFrames(const Value& tl, const char* key, const std::string& where, float defaultValue,
                   std::vector<Keyframe<Vec2>>& out, bool flipY) {
        const Value* arr = nullptr;
        if (!objects(tl, key, where, arr)) return false;
        if (!arr) return true;
        int total = 0;
        for (const auto& f : arr->GetArray()) {
            Keyframe<Vec2> k;
            k.value = {defaultValue, defaultValue};
            if (!frameHead(f, where + " " + key, k, total) || !number(f, "x", where, k.value.x) ||
                !number(f, "y", where, k.value.y))
                return false;
            if (flipY) k.value.y = -k.value.y;
            out.push_back(k);
        }
        return true;
    }

    // Fills out step by step, and the later sections search it by name, so the order of the
    // sections must not change. A false return leaves it incomplete, and the caller throws it
    // away.
    bool armature(const Value& a, const std::string& where, float defaultRate, ArmatureData& out) {
        if (!string(a, "name", where, out.name, true)) return false;
        std::string at = where + " '" + out.name + "'";
        // The file's rate is the default and an armature's own "frameRate" overrides it, so the
        // range has to be checked again here.
        out.frameRate = defaultRate;
        if (!number(a, "frameRate", at, out.frameRate)) return false;
        if (!(out.frameRate > 0 && out.frameRate <= 1000)) return fail(at + " frameRate", "must lie in (0, 1000]");

        const Value* bones = nullptr;
        if (!objects(a, "bone", at, bones)) return false;
        if (bones) {
            for (const auto& b : bones->GetArray()) {
                BoneData bone;
                if (!string(b, "name", at + " bone", bone.name, true)) return false;
                std::string bw = at + " bone '" + bone.name + "'";
                // The search comes before the bone is added, so it cannot find itself. Unique
                // names make every later reference by name unambiguous.
                if (out.findBone(bone.name) >= 0) return fail(bw, "named twice");
                std::string parent;
                if (!string(b, "parent", bw, parent, false) || !transform(b, bw, bone.transform)) return false;
                if (!parent.empty()) {
                    // Only bones already stored can be found, so a parent's index is lower than
                    // its child's, and a bone naming itself or forming a loop is refused. World
                    // transforms can therefore be computed in one pass from front to back.
                    bone.parent = out.findBone(parent);
                    if (bone.parent < 0) return fail(bw, "parent '" + parent + "' is not listed before it");
                }
                out.bones.push_back(std::move(bone));
            }
        }

        const Value* slots = nullptr;
        if (!objects(a, "slot", at, slots)) return false;
        if (slots) {
            for (const auto& s : slots->GetArray()) {
                SlotData slot;
                if (!string(s, "name", at + " slot", slot.name, true)) return false;
                std::string sw = at + " slot '" + slot.name + "'";
                if (out.findSlot(slot.name) >= 0) return fail(sw, "named twice");
                std::string parent;
                // Unlike a bone, a slot cannot do without a parent: the name is required and must
                // match a bone read above.
                if (!string(s, "parent", sw, parent, true)) return false;
                slot.bone = out.findBone(parent);
                if (slot.bone < 0) return fail(sw, "no bone '" + parent + "'");
                // Absent means 0, the first display. The index cannot be compared with the slot's
                // display list here, because that list is filled from the skin further down.
                if (!integer(s, "displayIndex", sw, slot.displayIndex, -1, 1000)) return false;
                // A slot without "color" keeps the neutral transform: multipliers 1 and offsets 0.
                if (const Value* c = member(s, "color"); c && !color(*c, sw + " color", slot.color)) return false;
                // Slots are stored in file order, which is the drawing order, and timelines refer
                // to them by position, so they must not be sorted afterwards.
                out.slots.push_back(std::move(slot));
            }
        }

        // The first skin is the default one; displays attach to slots by name.
        const Value* skins = nullptr;
        if (!objects(a, "skin", at, skins)) return false;
        // Only the first skin's contents are read; for the others nothing is checked beyond their
        // being objects.
        if (skins && !skins->Empty()) {
            const Value& skin = (*skins)[0];
            const Value* skinSlots = nullptr;
            if (!objects(skin, "slot", at + " skin", skinSlots)) return false;
            if (skinSlots) {
                for (const auto& ss : skinSlots->GetArray()) {
                    std::string name;
                    if (!string(ss, "name", at + " skin slot", name, true)) return false;
                    std::string sw = at + " skin slot '" + name + "'";
                    int si = out.findSlot(name);
                    if (si < 0) return fail(sw, "no such slot");
                    const Value* displays = nullptr;
                    if (!objects(ss, "display", sw, displays)) return false;
                    // An entry without "display" leaves the slot's list as it is, whereas an empty
                    // array clears it.
                    if (!displays) continue;
                    auto& list = out.slots[si].displays;
                    // If a skin names one slot twice, the later list replaces the earlier one;
                    // appending would shift the display indices.
                    list.clear();
                    for (const auto& d : displays->GetArray()) {
                        DisplayData display;
                        // A display without "type" counts as an image, since string() leaves this
                        // default in place when the key is absent.
                        std::string type = "image";
                        if (!string(d, "type", sw, type, false) || !string(d, "name", sw + " display", display.name, true) ||
                            !transform(d, sw, display.transform))
                            return false;
                        if (type != "image") {
                            // Kept as an empty place so that display indices still line up.
                            ENGINE_LOG_WARN("skeleton display '%s' of type '%s' is not supported; it shows nothing",
                                            display.name.c_str(), type.c_str());
                            display.name.clear();
                        }
                        // Every entry is stored, whatever its type: for image, mesh, image the
                        // list has three places, and index 2 still means the third.
                        list.push_back(std::move(display));
                    }
                }
            }
        }

        const Value* anims = nullptr;
        if (!objects(a, "animation", at, anims)) return false;
        if (anims) {
            for (const auto& an : anims->GetArray()) {
                AnimationData anim;
                if (!string(an, "name", at + " animation", anim.name, true)) return false;
                std::string aw = at + " animation '" + anim.name + "'";
                if (out.findAnimation(anim.name)) return fail(aw, "named twice");
                // Both keys are optional; without them the animation has duration 0 and plays
                // once. A "playTimes" of 0 is valid and means forever.
                if (!integer(an, "duration", aw, anim.duration, 0, kMaxFrames) ||
                    !integer(an, "playTimes", aw, anim.playTimes, 0, 1000000))
                    return false;
                // Bones and slots are complete at this point, so the timelines can store plain
                // indices into them. The animation is added only once all its timelines have been
                // read.
                if (!animationTimelines(an, aw, out, anim)) return false;
                out.animations.push_back(std::move(anim));
            }
        }
        return true;
    }

    // Resolves each timeline's bone or slot name against arm, which it only reads, and appends the
    // keys in file order. A name the armature does not have refuses the file instead of skipping
    // the timeline.
    bool animationTimelines(const Value& an, const std::string& aw, const ArmatureData& arm, AnimationData& anim) {
        const Value* boneTls = nullptr;
        if (!objects(an, "bone", aw, boneTls)) return false;
        if (boneTls) {
            for (const auto& b : boneTls->GetArray()) {
                BoneTimeline tl;
                std::string name;
                if (!string(b, "name", aw + " bone", name, true)) return false;
                std::string bw = aw + " bone '" + name + "'";
                tl.bone = arm.findBone(name);
                if (tl.bone < 0) return fail(bw, "no such bone");
                // The defaults match how the keys are used: translation is added, so a missing
                // coordinate is 0, and scale multiplies, so it is 1. Only translation is a
                // position, so only its y changes sign.
                if (!vecFrames(b, "translateFrame", bw, 0, tl.translate, true) ||
                    !vecFrames(b, "scaleFrame", bw, 1, tl.scale, false))
                    return false;
                const Value* rot = nullptr;
                if (!objects(b, "rotateFrame", bw, rot)) return false;
                if (rot) {
                    // Each list of keys counts its own frames, as rotation, translation and scale
                    // run side by side.
                    int total = 0;
                    for (const auto& f : rot->GetArray()) {
                        Keyframe<float> k;
                        // The angle keeps its sign, since it turns the same way on screen in both
                        // systems; a key without "rotate" means no added turn.
                        if (!frameHead(f, bw + " rotateFrame", k, total) || !number(f, "rotate", bw, k.value)) return false;
                        tl.rotate.push_back(k);
                    }
                }
                anim.bones.push_back(std::move(tl));
            }
        }
        const Value* slotTls = nullptr;
        if (!objects(an, "slot", aw, slotTls)) return false;
        if (slotTls) {
            for (const auto& s : slotTls->GetArray()) {
                SlotTimeline tl;
                std::string name;
                if (!string(s, "name", aw + " slot", name, true)) return false;
                std::string sw = aw + " slot '" + name + "'";
                tl.slot = arm.findSlot(name);
                if (tl.slot < 0) return fail(sw, "no such slot");
                const Value* disp = nullptr;
                if (!objects(s, "displayFrame", sw, disp)) return false;
                if (disp) {
                    int total = 0;
                    for (const auto& f : disp->GetArray()) {
                        // A key without "value" selects display 0, because the Keyframe's value
                        // starts zeroed; hiding the slot takes an explicit -1.
                        Keyframe<int> k;
                        if (!frameHead(f, sw + " displayFrame", k, total) || !integer(f, "value", sw, k.value, -1, 1000))
                            return false;
                        // An index has no in-between values, so it holds until the next key even
                        // when the file gives a tweenEasing.
                        k.tween = false;
                        tl.displayIndex.push_back(k);
                    }
                }
                const Value* col = nullptr;
                if (!objects(s, "colorFrame", sw, col)) return false;
                if (col) {
                    int total = 0;
                    for (const auto& f : col->GetArray()) {
                        Keyframe<ColorTransform> k;
                        if (!frameHead(f, sw + " colorFrame", k, total)) return false;
                        // A key without "value" stands for the neutral colour, not for the
                        // previous key's colour or the slot's own.
                        if (const Value* v = member(f, "value"); v && !color(*v, sw + " colorFrame value", k.value))
                            return false;
                        tl.color.push_back(k);
                    }
                }
                anim.slots.push_back(std::move(tl));
            }
        }
        return true;
    }

    std::string error;
};

bool parseObject(rapidjson::Document& doc, std::string_view json, Reader& reader) {
    // The iterative parser keeps its state on the heap instead of recursing, so deeply nested
    // input cannot exhaust the call stack. The length is passed because a string_view need not end
    // in a zero byte.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError())
        return reader.fail("offset " + std::to_string(doc.GetErrorOffset()), rapidjson::GetParseError_En(doc.GetParseError()));
    // The root must be an object before anything is looked up in it, since member() relies on
    // that.
    if (!doc.IsObject()) return reader.fail("(file)", "expected an object");
    return true;
}

}  // namespace

// The source is used only for the log line. The error pointer may be null, and the string it
// points to is written only on failure.
SkeletonData readSkeleton(std::string_view json, const std::string& source, std::string* error) {
    Reader reader;
    rapidjson::Document doc;
    SkeletonData data;
    bool ok = parseObject(doc, json, reader);
    const Value* arms = nullptr;
    if (ok) {
        ok = reader.string(doc, "name", "(file)", data.name, false) && reader.number(doc, "frameRate", "(file)", data.frameRate) &&
             reader.objects(doc, "armature", "(file)", arms);
        // Checked before any armature is read, as this rate is handed to each of them as the
        // default; a file without the key keeps 24.
        if (ok && !(data.frameRate > 0 && data.frameRate <= 1000)) ok = reader.fail("frameRate", "must lie in (0, 1000]");
        // Past this test arms is neither null nor empty, which the loop below relies on when it
        // dereferences it.
        if (ok && (!arms || arms->Empty())) ok = reader.fail("(file)", "no armature");
    }
    if (ok) {
        for (const auto& a : arms->GetArray()) {
            ArmatureData arm;
            if (!reader.armature(a, "armature", data.frameRate, arm)) {
                ok = false;
                break;
            }
            data.armatures.push_back(std::move(arm));
        }
    }
    if (!ok) {
        ENGINE_LOG_ERROR("skeleton %s: %s", source.c_str(), reader.error.c_str());
        if (error) *error = reader.error;
        // A fresh object is returned, not data, which may already hold a name and some armatures.
        // An empty list of armatures is how callers recognise failure.
        return SkeletonData{};
    }
    return data;
}

// The header fields are read in one chain that stops at the first failure, and each later check
// runs only while ok still holds. Regions are then added one at a time, so each can be compared
// with those before it.
TextureAtlasData readTextureAtlas(std::string_view json, const std::string& source, std::string* error) {
    Reader reader;
    rapidjson::Document doc;
    TextureAtlasData atlas;
    const Value* subs = nullptr;
    bool ok = parseObject(doc, json, reader) && reader.string(doc, "name", "(file)", atlas.name, false) &&
              reader.string(doc, "imagePath", "(file)", atlas.imagePath, true) &&
              reader.integer(doc, "width", "(file)", atlas.width, 0, 65536) &&
              reader.integer(doc, "height", "(file)", atlas.height, 0, 65536) &&
              reader.number(doc, "scale", "(file)", atlas.scale) && reader.objects(doc, "SubTexture", "(file)", subs);
    // The reader accepts an empty string for a required key, so a path that is present but blank
    // has to be caught separately.
    if (ok && atlas.imagePath.empty()) ok = reader.fail("imagePath", "empty");
    if (ok && !(atlas.scale > 0)) ok = reader.fail("scale", "must be positive");
    if (ok && (!subs || subs->Empty())) ok = reader.fail("(file)", "no SubTexture");
    if (ok) {
        for (const auto& s : subs->GetArray()) {
            AtlasRegion r;
            if (!reader.string(s, "name", "SubTexture", r.name, true)) {
                ok = false;
                break;
            }
            std::string w = "SubTexture '" + r.name + "'";
            ok = reader.integer(s, "x", w, r.x, 0, 65536) && reader.integer(s, "y", w, r.y, 0, 65536) &&
                 reader.integer(s, "width", w, r.width, 0, 65536) && reader.integer(s, "height", w, r.height, 0, 65536) &&
                 reader.integer(s, "frameX", w, r.frameX, -65536, 65536) &&
                 reader.integer(s, "frameY", w, r.frameY, -65536, 65536) &&
                 reader.integer(s, "frameWidth", w, r.frameWidth, 0, 65536) &&
                 reader.integer(s, "frameHeight", w, r.frameHeight, 0, 65536);
            // The integer reader accepts an absent key and would leave the size at 0, so presence
            // is tested on its own. A size written out as 0 passes.
            if (ok && (!Reader::member(s, "width") || !Reader::member(s, "height")))
                ok = reader.fail(w, "needs width and height");
            // Possible only when the file states both atlas sizes. A region may touch the edge: in
            // an atlas 1024 wide, x = 1000 with width 24 fits and width 25 does not. Both terms
            // are at most 65536, so the sums cannot overflow.
            if (ok && atlas.width > 0 && atlas.height > 0 &&
                (r.x + r.width > atlas.width || r.y + r.height > atlas.height))
                ok = reader.fail(w, "lies outside the atlas");
            // Regions are looked up by name, so a second one with the same name could not be told
            // apart; the search runs before this one is added.
            if (ok && atlas.findRegion(r.name)) ok = reader.fail(w, "named twice");
            if (!ok) break;
            atlas.regions.push_back(std::move(r));
        }
    }
    if (!ok) {
        ENGINE_LOG_ERROR("atlas %s: %s", source.c_str(), reader.error.c_str());
        if (error) *error = reader.error;
        return TextureAtlasData{};
    }
    return atlas;
}

// The text only has to last for the call below, because the reader copies the strings it keeps.
// Whether the file is missing or malformed, the caller sees the same thing, empty data, and the
// log tells the two apart.
SkeletonData loadSkeleton(const std::string& fileName) {
    auto text = FileUtils::getInstance()->getStringFromFile(fileName);
    if (!text) {
        ENGINE_LOG_ERROR("skeleton %s: file not found", fileName.c_str());
        return {};
    }
    return readSkeleton(*text, fileName);
}

TextureAtlasData loadTextureAtlas(const std::string& fileName) {
    auto text = FileUtils::getInstance()->getStringFromFile(fileName);
    if (!text) {
        ENGINE_LOG_ERROR("atlas %s: file not found", fileName.c_str());
        return {};
    }
    // The file name serves as the source, so messages about the content name the file too.
    return readTextureAtlas(*text, fileName);
}

}  // namespace engine::skeleton
