// plistc: checks an XML property list and writes it under its runtime name.
//   plistc [--particle] [--pictures DIR]... INPUT OUTPUT
// Every list must be well formed (dictionaries of key/value pairs, known value elements, numbers
// that read as numbers). A particle list (--particle, or any dictionary with "maxParticles") must also describe a particle system: the numbers an
// emitter needs and a texture that has a source next to the list or under a picture folder.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "../common/ToolFiles.h"

namespace fs = std::filesystem;

namespace {

// The message main() prints when a check fails.
std::string g_error;

// Returns false so that checks can end in "return fail(...)" or "test || fail(...)". Only the
// first message is kept, so callers further up cannot replace the most precise one.
bool fail(const std::string& where, const std::string& what) {
    if (g_error.empty()) g_error = where + ": " + what;
    return false;
}

bool parseNumber(const char* text, double& out) {
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    // Something must have been read, nothing but blanks may follow, and the value must be in range
    // and finite. " 12\n" passes; "", "12px", "1e999" and "nan", which strtod itself accepts, do
    // not.
    return end != text && end && *end == 0 && errno == 0 && std::isfinite(out);
}

// Walks the value tree recursively, growing `where` into a path such as "/frames/a[2]" for the
// error message. The depth limit bounds the recursion on deeply nested input.
bool checkValue(const pugi::xml_node& v, const std::string& where, int depth) {
    if (depth > 64) return fail(where, "nested too deeply");
    std::string name = v.name();
    if (name == "dict") {
        bool expectKey = true;
        std::string key;
        for (auto c = v.first_child(); c; c = c.next_sibling()) {
            // Comments and other non-elements must not flip the key/value turn.
            if (c.type() != pugi::node_element) continue;
            if (expectKey) {
                if (std::string(c.name()) != "key") return fail(where, "expected <key>, found <" + std::string(c.name()) + ">");
                key = c.text().get();
            } else if (!checkValue(c, where + "/" + key, depth + 1)) {
                return false;
            }
            expectKey = !expectKey;
        }
        // After complete pairs a key is expected again, so an empty dictionary passes and a
        // trailing key fails under its own name.
        return expectKey || fail(where + "/" + key, "key without a value");
    }
    if (name == "array") {
        int i = 0;
        // The index advances only when an element is checked, so comments do not shift the number
        // in the message.
        for (auto c = v.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && !checkValue(c, where + "[" + std::to_string(i++) + "]", depth + 1))
                return false;
        return true;
    }
    if (name == "integer" || name == "real") {
        double d;
        return parseNumber(v.text().get(), d) || fail(where, "not a number: \"" + std::string(v.text().get()) + "\"");
    }
    // The contents of these are not examined.
    if (name == "string" || name == "true" || name == "false" || name == "data" || name == "date") return true;
    return fail(where, "unknown value <" + name + ">");
}

// Top-level entries of a dictionary, by key.
std::map<std::string, pugi::xml_node> entries(const pugi::xml_node& dict) {
    // Pairs are matched by position alone, which relies on checkValue() having accepted the
    // dictionary first. If a key repeats, its last value wins.
    std::map<std::string, pugi::xml_node> out;
    std::string key;
    bool expectKey = true;
    for (auto c = dict.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (expectKey) key = c.text().get();
        else out[key] = c;
        expectKey = !expectKey;
    }
    return out;
}

bool numberEntry(const std::map<std::string, pugi::xml_node>& e, const char* key, double& out) {
    auto it = e.find(key);
    if (it == e.end()) return fail(key, "missing");
    std::string kind = it->second.name();
    // A number written as a string is accepted too, as long as its text parses.
    if (kind != "integer" && kind != "real" && kind != "string") return fail(key, "expected a number");
    return parseNumber(it->second.text().get(), out) || fail(key, "expected a number");
}

bool checkParticle(const pugi::xml_node& dict, const std::string& input, const std::vector<std::string>& pictureDirs) {
    auto e = entries(dict);
    double maxParticles, lifespan, duration, emitterType;
    // The checks stop at the first failing entry, so the doubles are read only once all four have
    // been set.
    if (!numberEntry(e, "maxParticles", maxParticles) || !numberEntry(e, "particleLifespan", lifespan) ||
        !numberEntry(e, "duration", duration) || !numberEntry(e, "emitterType", emitterType))
        return false;
    if (maxParticles < 1 || maxParticles > 10000) return fail("maxParticles", "must lie in 1..10000");
    if (lifespan < 0) return fail("particleLifespan", "must not be negative");
    if (emitterType != 0 && emitterType != 1) return fail("emitterType", "must be 0 (gravity) or 1 (radius)");
    auto tex = e.find("textureFileName");
    // Without a texture name, image data embedded in the list is enough, and no source is looked
    // for.
    if (tex == e.end() || std::string(tex->second.text().get()).empty()) {
        if (e.count("textureImageData")) return true;
        return fail("textureFileName", "missing");
    }
    std::string texture = tex->second.text().get();
    // Textures are looked up beside the list first, then from the resource root.
    fs::path rel = fs::path(input).parent_path();
    for (const auto& dir : pictureDirs) {
        // For the list res/fx/a.plist and the folder res, listDir is "fx", so "t.png" is tried as
        // "fx/t.png" and then as "t.png". Normalising matters: "../img/t.png" becomes "img/t.png",
        // whereas pictureSourceExists() refuses any path that still holds "..", as happens for a
        // list outside this folder.
        fs::path listDir = fs::relative(rel, dir);
        if (tools::pictureSourceExists(dir, (listDir / texture).lexically_normal().string()) ||
            tools::pictureSourceExists(dir, texture))
            return true;
    }
    // With no picture folders given there is nowhere to look, so the texture's source is not
    // checked.
    return pictureDirs.empty() || fail("textureFileName", "texture \"" + texture + "\" has no source");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> pictureDirs, args;
    bool particle = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc) pictureDirs.push_back(argv[++i]);
        else if (std::strcmp(argv[i], "--particle") == 0) particle = true;
        else args.push_back(argv[i]);
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: plistc [--particle] [--pictures DIR]... INPUT OUTPUT\n");
        return 2;
    }
    const std::string& input = args[0];
    auto text = tools::readFile(input);
    if (!text) {
        std::fprintf(stderr, "%s: error: cannot read the file\n", input.c_str());
        return 1;
    }
    pugi::xml_document doc;
    // Parsing leaves `text` unchanged, so the same bytes can be written out at the end.
    auto parsed = doc.load_buffer(text->data(), text->size());
    if (!parsed) {
        std::fprintf(stderr, "%s: error: offset %td: %s\n", input.c_str(), parsed.offset, parsed.description());
        return 1;
    }
    pugi::xml_node plist = doc.child("plist");
    pugi::xml_node top;
    // The first element under the root is the list's value; comments before it are skipped.
    for (auto c = plist.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) {
            top = c;
            break;
        }
    // A missing node tests as false, which separates a file without the root from an empty root.
    bool ok = plist ? (top ? checkValue(top, "", 0) : fail("<plist>", "empty")) : fail("(file)", "no <plist> root");
    // A dictionary with an emitter's size is a particle description whether or not it was asked.
    if (ok && std::string(top.name()) == "dict" && entries(top).count("maxParticles")) particle = true;
    // Runs only after the structure has passed, as entries() needs; --particle on a list whose top
    // is not a dictionary is an error.
    if (ok && particle) {
        ok = std::string(top.name()) == "dict" ? checkParticle(top, input, pictureDirs)
                                               : fail("(file)", "a particle list is a dictionary");
    }
    if (!ok) {
        std::fprintf(stderr, "%s: error: %s\n", input.c_str(), g_error.c_str());
        return 1;
    }
    // Reached only when every check has passed, so a rejected list leaves an earlier output as it
    // was.
    if (!tools::writeFileAtomic(args[1], *text)) {
        std::fprintf(stderr, "%s: error: cannot write\n", args[1].c_str());
        return 1;
    }
    return 0;
}
