/*
 * Parses layout JSON into LayoutData, checking keys, types and ranges, and drops the whole result
 * at the first failure. Reader methods record a message and return false, and their callers pass
 * that false up. The node tree has to be read before the timeline, because node() collects the ids
 * that track() looks its targets up in. loadLayout fetches the text and readLayout parses it and
 * logs errors.
 */
#include "engine/studio/LayoutReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace engine::studio {

namespace {

using Value = rapidjson::Value;

// The format is strict: an unknown key is most likely a typo that would otherwise be lost quietly.
class Reader {
public:
    // Only the first message is kept, so the most specific one survives when an outer caller fails
    // again. The constant false lets checks be written as return fail(...).
    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }

    // obj must already be known to be a JSON object, as iterating members of another type is not
    // allowed; callers test IsObject first.
    bool checkKeys(const Value& obj, const std::string& where, std::initializer_list<const char*> allowed) {
        for (auto it = obj.MemberBegin(); it != obj.MemberEnd(); ++it) {
            // Taking the stored length keeps a key with an embedded zero byte from matching its
            // shorter prefix.
            std::string_view key(it->name.GetString(), it->name.GetStringLength());
            bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return key == k; });
            if (!known) return fail(where, "unknown key \"" + std::string(key) + "\"");
        }
        return true;
    }

    bool number(const Value& v, const std::string& where, float& out) {
        if (!v.IsNumber()) return fail(where, "expected a number");
        double d = v.GetDouble();
        // Within 1e7 the cast to float still keeps whole numbers exact, as float does so up to
        // 16777216.
        if (!std::isfinite(d) || std::fabs(d) > 1e7) return fail(where, "number out of range");
        out = static_cast<float>(d);
        return true;
    }

    bool integer(const Value& v, const std::string& where, int& out, int lo, int hi) {
        // IsInt is false for 5.0 as well as for values outside int, so a frame or tag has to be
        // written without a decimal point.
        if (!v.IsInt()) return fail(where, "expected a whole number");
        int i = v.GetInt();
        if (i < lo || i > hi) return fail(where, "value " + std::to_string(i) + " out of range");
        out = i;
        return true;
    }

    bool string(const Value& v, const std::string& where, std::string& out) {
        if (!v.IsString()) return fail(where, "expected a string");
        // Copies the characters, so the layout does not depend on the JSON document, which is gone
        // once readLayout returns.
        out.assign(v.GetString(), v.GetStringLength());
        return true;
    }

    bool boolean(const Value& v, const std::string& where, bool& out) {
        if (!v.IsBool()) return fail(where, "expected true or false");
        out = v.GetBool();
        return true;
    }

    bool pair(const Value& v, const std::string& where, float& x, float& y) {
        if (!v.IsArray() || v.Size() != 2) return fail(where, "expected [x, y]");
        // x may be written before y fails; that is harmless because a failed read discards the
        // whole layout.
        return number(v[0], where, x) && number(v[1], where, y);
    }

    bool channel(const Value& v, const std::string& where, uint8_t& out) {
        // Read as int first, so 256 is refused instead of wrapping to 0 in the uint8_t.
        int i = 0;
        if (!integer(v, where, i, 0, 255)) return false;
        out = static_cast<uint8_t>(i);
        return true;
    }

    bool color(const Value& v, const std::string& where, Color3B& out) {
        if (!v.IsArray() || v.Size() != 3) return fail(where, "expected [r, g, b]");
        return channel(v[0], where, out.r) && channel(v[1], where, out.g) && channel(v[2], where, out.b);
    }

    // Reads one node and, by recursion, its subtree into out, which must arrive freshly
    // constructed: a key that is absent leaves the struct's default in place. An empty parentPath
    // marks the root.
    bool node(const Value& v, const std::string& parentPath, int depth, LayoutNodeData& out) {
        // The parser works iteratively but this function recurses, so the depth is capped here.
        // The root is depth 0, and a node at exactly kMaxLayoutDepth is still accepted.
        if (depth > kMaxLayoutDepth) return fail(parentPath, "nodes nested too deeply");
        if (!v.IsObject()) return fail(parentPath, "a node must be an object");
        std::string path = parentPath;
        // The name comes first because the path in the later error messages is built from it.
        if (auto n = v.FindMember("name"); n != v.MemberEnd()) {
            if (!string(n->value, parentPath + "/?", out.name)) return false;
        }
        // An unnamed root with a child "ok" gives "(root)/ok", and an unnamed child gives
        // "(root)/?".
        path = parentPath.empty() ? (out.name.empty() ? std::string("(root)") : out.name)
                                  : parentPath + "/" + (out.name.empty() ? std::string("?") : out.name);

        // A missing type means a plain node. The type is settled before the other properties
        // because it decides both the allowed keys and the default anchor.
        std::string type = "node";
        if (auto t = v.FindMember("type"); t != v.MemberEnd() && !string(t->value, path + " type", type)) return false;
        if (type == "node") {
            out.type = LayoutNodeType::Node;
            if (!checkKeys(v, path, {"type", "name", "tag", "id", "position", "anchor", "size", "scale", "rotation",
                                     "z", "visible", "opacity", "color", "children"}))
                return false;
        } else if (type == "sprite") {
            out.type = LayoutNodeType::Sprite;
            // Set before the property loop, so an anchor given in the file overrides it.
            out.anchor = {0.5f, 0.5f};
            if (!checkKeys(v, path, {"type", "name", "tag", "id", "position", "anchor", "size", "scale", "rotation",
                                     "z", "visible", "opacity", "color", "children", "picture"}))
                return false;
        } else if (type == "text") {
            out.type = LayoutNodeType::Text;
            out.anchor = {0.5f, 0.5f};
            if (!checkKeys(v, path, {"type", "name", "tag", "id", "position", "anchor", "size", "scale", "rotation",
                                     "z", "visible", "opacity", "color", "children", "text", "font", "fontSize",
                                     "textColor", "area"}))
                return false;
        } else {
            return fail(path, "unknown node type \"" + type + "\"");
        }

        // checkKeys has already refused unknown keys, so the chain below has no final else. A new
        // property needs an entry in the allowed lists and a branch here; with the list entry
        // alone it would be accepted and ignored.
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            std::string key(it->name.GetString(), it->name.GetStringLength());
            const Value& f = it->value;
            std::string where = path + " " + key;
            bool ok = true;
            if (key == "type" || key == "name" || key == "children") continue;
            // In the branches for id and picture, fail() supplies the false after ||, so an empty
            // string reports its error and clears ok in one expression.
            if (key == "tag") ok = integer(f, where, out.tag, -2147483647, 2147483647);
            else if (key == "id") ok = string(f, where, out.id) && (!out.id.empty() || fail(where, "empty id"));
            else if (key == "position") ok = pair(f, where, out.position.x, out.position.y);
            else if (key == "anchor") ok = pair(f, where, out.anchor.x, out.anchor.y);
            else if (key == "size") {
                ok = pair(f, where, out.contentSize.width, out.contentSize.height);
                if (ok && (out.contentSize.width < 0 || out.contentSize.height < 0)) ok = fail(where, "negative size");
            } else if (key == "scale") {
                // A single number scales both axes: 2 means (2, 2), while [2, 3] sets them
                // separately.
                if (f.IsNumber()) {
                    ok = number(f, where, out.scaleX);
                    out.scaleY = out.scaleX;
                } else {
                    ok = pair(f, where, out.scaleX, out.scaleY);
                }
            } else if (key == "rotation") ok = number(f, where, out.rotation);
            else if (key == "z") ok = integer(f, where, out.zOrder, -1000000, 1000000);
            else if (key == "visible") ok = boolean(f, where, out.visible);
            else if (key == "opacity") ok = channel(f, where, out.opacity);
            else if (key == "color") ok = color(f, where, out.color);
            else if (key == "picture") ok = string(f, where, out.picture) && (!out.picture.empty() || fail(where, "empty picture"));
            else if (key == "text") ok = string(f, where, out.text);
            else if (key == "font") ok = string(f, where, out.font);
            else if (key == "fontSize") {
                ok = number(f, where, out.fontSize);
                if (ok && !(out.fontSize > 0)) ok = fail(where, "font size must be positive");
            } else if (key == "textColor") ok = color(f, where, out.textColor);
            else if (key == "area") {
                ok = pair(f, where, out.textArea.width, out.textArea.height);
                if (ok && (out.textArea.width < 0 || out.textArea.height < 0)) ok = fail(where, "negative area");
            }
            if (!ok) return false;
        }
        // Tested after the loop because JSON keys may come in any order.
        if (out.type == LayoutNodeType::Sprite && out.picture.empty()) return fail(path, "a sprite needs a picture");
        // insert both tests and records the id. The set spans the whole file, so two nodes in
        // different branches cannot share one either.
        if (!out.id.empty() && !ids.insert(out.id).second) return fail(path, "id \"" + out.id + "\" used twice");

        if (auto c = v.FindMember("children"); c != v.MemberEnd()) {
            if (!c->value.IsArray()) return fail(path + " children", "expected an array");
            // Sized before the recursion, so each child is filled in place and the vector does not
            // reallocate while a reference to an element is in use.
            out.children.resize(c->value.Size());
            for (rapidjson::SizeType i = 0; i < c->value.Size(); ++i)
                if (!node(c->value[i], path, depth + 1, out.children[i])) return false;
        }
        return true;
    }

    // Keys are written [frame, values...]; frames rise strictly within [0, duration].
    template <typename Key, typename ReadValue>
    bool keys(const Value& v, const std::string& where, size_t valueCount, int duration, std::vector<Key>& out,
              ReadValue readValue) {
        // An empty list is refused; a property that is not animated is left out of the track
        // instead.
        if (!v.IsArray() || v.Empty()) return fail(where, "expected a non-empty array of keyframes");
        // Starting at -1 allows frame 0 as the first key. Frames 0, 10, 10 then fail at index 2.
        int last = -1;
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
            const Value& k = v[i];
            std::string at = where + "[" + std::to_string(i) + "]";
            // The extra element is the frame: a position key [10, 5, 7] has size 3 for a
            // valueCount of 2. This check also makes the fixed indexes in the readValue callbacks
            // valid.
            if (!k.IsArray() || k.Size() != valueCount + 1)
                return fail(at, "expected [frame" + std::string(valueCount == 1 ? ", value]" : ", values...]"));
            Key key;
            if (!integer(k[0], at, key.frame, 0, duration)) return false;
            // Playback depends on this: segment() divides by the distance between neighbouring
            // frames, and its search needs them sorted.
            if (key.frame <= last) return fail(at, "frames must rise");
            last = key.frame;
            // The callback gets the whole key array, so its values start at index 1.
            if (!readValue(k, at, key.value)) return false;
            out.push_back(std::move(key));
        }
        return true;
    }

    bool track(const Value& v, const std::string& where, int duration, NodeTimeline& out) {
        if (!v.IsObject()) return fail(where, "a track must be an object");
        if (!checkKeys(v, where, {"node", "position", "scale", "rotation", "opacity", "visible", "color", "picture"}))
            return false;
        auto n = v.FindMember("node");
        if (n == v.MemberEnd()) return fail(where, "a track needs \"node\"");
        if (!string(n->value, where + " node", out.id)) return false;
        // ids is complete by now, since readLayout reads the tree first; a track for an unknown
        // node is an error, not something to skip.
        if (!ids.count(out.id)) return fail(where, "no node has id \"" + out.id + "\"");
        std::string at = where + " (" + out.id + ") ";
        auto vec2 = [this](const Value& k, const std::string& w, Vec2& p) { return number(k[1], w, p.x) && number(k[2], w, p.y); };
        auto num = [this](const Value& k, const std::string& w, float& f) { return number(k[1], w, f); };
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            std::string key(it->name.GetString(), it->name.GetStringLength());
            const Value& f = it->value;
            bool ok = true;
            if (key == "node") continue;
            if (key == "position") ok = keys(f, at + key, 2, duration, out.position, vec2);
            else if (key == "scale") ok = keys(f, at + key, 2, duration, out.scale, vec2);
            else if (key == "rotation") ok = keys(f, at + key, 1, duration, out.rotation, num);
            else if (key == "opacity")
                ok = keys(f, at + key, 1, duration, out.opacity, [this](const Value& k, const std::string& w, float& o) {
                    // The value is checked as a whole number from 0 to 255, then stored as float
                    // so that evaluateTrack can blend it.
                    uint8_t c = 0;
                    if (!channel(k[1], w, c)) return false;
                    o = c;
                    return true;
                });
            else if (key == "visible")
                ok = keys(f, at + key, 1, duration, out.visible,
                          [this](const Value& k, const std::string& w, bool& b) { return boolean(k[1], w, b); });
            else if (key == "color")
                ok = keys(f, at + key, 3, duration, out.color, [this](const Value& k, const std::string& w, Color3B& c) {
                    return channel(k[1], w, c.r) && channel(k[2], w, c.g) && channel(k[3], w, c.b);
                });
            else if (key == "picture")
                ok = keys(f, at + key, 1, duration, out.picture,
                          [this](const Value& k, const std::string& w, std::string& s) {
                              return string(k[1], w, s) && (!s.empty() || fail(w, "empty picture"));
                          });
            if (!ok) return false;
        }
        return true;
    }

    bool timeline(const Value& v, TimelineData& out) {
        const std::string where = "timeline";
        if (!v.IsObject()) return fail(where, "expected an object");
        if (!checkKeys(v, where, {"frameRate", "duration", "ranges", "tracks"})) return false;
        // Optional: without it the 60 frames per second from TimelineData stay.
        auto fr = v.FindMember("frameRate");
        if (fr != v.MemberEnd()) {
            if (!number(fr->value, where + " frameRate", out.frameRate)) return false;
            if (!(out.frameRate > 0 && out.frameRate <= 1000)) return fail(where + " frameRate", "must lie in (0, 1000]");
        }
        // Duration is read ahead of ranges and tracks, whatever their order in the file, because
        // it is the upper bound for their frames.
        auto du = v.FindMember("duration");
        if (du == v.MemberEnd()) return fail(where, "a timeline needs \"duration\"");
        if (!integer(du->value, where + " duration", out.duration, 0, 1000000)) return false;

        if (auto r = v.FindMember("ranges"); r != v.MemberEnd()) {
            if (!r->value.IsArray()) return fail(where + " ranges", "expected an array");
            for (rapidjson::SizeType i = 0; i < r->value.Size(); ++i) {
                const Value& e = r->value[i];
                std::string at = where + " ranges[" + std::to_string(i) + "]";
                if (!e.IsObject()) return fail(at, "expected an object");
                if (!checkKeys(e, at, {"name", "start", "end"})) return false;
                FrameRange range;
                auto n = e.FindMember("name"), s = e.FindMember("start"), en = e.FindMember("end");
                if (n == e.MemberEnd() || s == e.MemberEnd() || en == e.MemberEnd())
                    return fail(at, "a range needs name, start and end");
                // The || chain reads start before end, and start then serves as the lower bound
                // for end: start 10 with end 5 is refused, while start 10 with end 10 is a valid
                // single frame.
                if (!string(n->value, at, range.name) || !integer(s->value, at + " start", range.start, 0, out.duration) ||
                    !integer(en->value, at + " end", range.end, range.start, out.duration))
                    return false;
                if (range.name.empty()) return fail(at, "empty range name");
                // Looks only through the ranges accepted so far, so the check has to come before
                // the push_back.
                if (out.findRange(range.name)) return fail(at, "range \"" + range.name + "\" named twice");
                out.ranges.push_back(std::move(range));
            }
        }
        if (auto t = v.FindMember("tracks"); t != v.MemberEnd()) {
            if (!t->value.IsArray()) return fail(where + " tracks", "expected an array");
            for (rapidjson::SizeType i = 0; i < t->value.Size(); ++i) {
                // Filled as a local and moved in once it passes, so the duplicate test below does
                // not find the track itself.
                NodeTimeline tr;
                if (!track(t->value[i], where + " tracks[" + std::to_string(i) + "]", out.duration, tr)) return false;
                if (out.findTrack(tr.id)) return fail(where, "node \"" + tr.id + "\" has two tracks");
                out.tracks.push_back(std::move(tr));
            }
        }
        return true;
    }

    // Empty until the first failure; fail() relies on that to tell whether a message is already
    // held.
    std::string error;
    // Ids of the nodes read so far. Neither field is reset, so a Reader serves one file.
    std::set<std::string> ids;
};

}  // namespace

// The caller's error string is written only on failure; success leaves it as it was.
LayoutData readLayout(std::string_view text, const std::string& source, std::string* error) {
    LayoutData result;
    Reader reader;
    rapidjson::Document doc;
    // Iterative parsing keeps deeply nested input off the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    bool ok = false;
    if (doc.HasParseError()) {
        reader.fail("offset " + std::to_string(doc.GetErrorOffset()), rapidjson::GetParseError_En(doc.GetParseError()));
    } else if (!doc.IsObject()) {
        reader.fail("(file)", "expected an object");
    } else if (const Value& top = doc; reader.checkKeys(top, "(file)", {"format", "version", "root", "timeline"})) {
        auto fmt = top.FindMember("format");
        auto ver = top.FindMember("version");
        auto root = top.FindMember("root");
        // For version 2, integer() records "version: value 2 out of range" first, so that is what
        // gets logged; the general "unsupported version" shows only when the key is absent.
        int version = 0;
        if (fmt == top.MemberEnd() || !fmt->value.IsString() || std::string_view(fmt->value.GetString()) != "toothfairy-layout")
            reader.fail("(file)", "not a layout (\"format\" must be \"toothfairy-layout\")");
        else if (ver == top.MemberEnd() || !reader.integer(ver->value, "version", version, 1, 1))
            reader.fail("(file)", "unsupported version");
        else if (root == top.MemberEnd())
            reader.fail("(file)", "no \"root\" node");
        else if (reader.node(root->value, "", 0, result.root)) {
            // A layout without a timeline is complete at this point; with one, the outcome of
            // reading it replaces ok.
            ok = true;
            if (auto tl = top.FindMember("timeline"); tl != top.MemberEnd()) {
                result.timeline.emplace();
                ok = reader.timeline(tl->value, *result.timeline);
            }
        }
    }
    // Every failure above ends here, giving one log line and a fresh LayoutData, so half-read
    // nodes do not reach the caller.
    if (!ok) {
        ENGINE_LOG_ERROR("layout %s: %s", source.c_str(), reader.error.c_str());
        if (error) *error = reader.error;
        return LayoutData{};
    }
    result.valid = true;
    return result;
}

LayoutData loadLayout(const std::string& fileName) {
    auto text = FileUtils::getInstance()->getStringFromFile(fileName);
    // A missing file is reported here, apart from parse errors, which readLayout logs under the
    // same file name.
    if (!text) {
        ENGINE_LOG_ERROR("layout %s: file not found", fileName.c_str());
        return LayoutData{};
    }
    return readLayout(*text, fileName);
}

}  // namespace engine::studio
