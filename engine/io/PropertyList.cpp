/*
 * Turns property-list XML into a tree of Values with pugixml and one recursive reader. The string
 * and file entry points both end in the byte-buffer overload, which parses the XML, checks that a
 * plist root holds a single value and hands that value to the reader. A failure at any depth
 * discards the whole tree, so a caller gets the complete list or a null Value, not a partial one.
 * The reader keeps the reason for the failure, and the entry point logs it with the source's name.
 */
#include "engine/io/PropertyList.h"

#include <cstring>
#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/io/Base64.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

// Deeper nesting than any real list has; the limit keeps hostile input off the stack.
constexpr int kMaxDepth = 200;

struct Reader {
    std::string error;

    // Returns false so that a branch can record its reason and leave in one statement; the first
    // reason is the one kept.
    bool fail(const std::string& message) {
        if (error.empty()) error = message;
        return false;
    }

    // Text may be split over several nodes, so the pieces are joined: a<![CDATA[<]]>b reads as
    // "a<b". Only direct children count.
    static std::string textOf(const pugi::xml_node& node) {
        std::string s;
        for (auto child : node.children())
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) s += child.value();
        return s;
    }

    static std::string trimmed(const std::string& s) {
        size_t b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return {};
        size_t e = s.find_last_not_of(" \t\r\n");
        return s.substr(b, e - b + 1);
    }

    static bool hasElementChild(const pugi::xml_node& node) {
        for (auto child : node.children())
            if (child.type() == pugi::node_element) return true;
        return false;
    }

    // The top value has depth 0 and each container adds one, so depth 200 is still read and 201
    // fails. *out is assigned only once a value has been read whole.
    bool read(const pugi::xml_node& node, Value* out, int depth) {
        if (depth > kMaxDepth) return fail("nested too deeply");
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) {
            Value v{Value::Dictionary{}};
            auto& dict = v.mutableDictionary();
            pugi::xml_node child = node.first_child();
            // Each round consumes a key and its value together, then continues behind the value.
            // Stray text between elements is skipped.
            while (child) {
                if (child.type() != pugi::node_element) {
                    child = child.next_sibling();
                    continue;
                }
                if (std::strcmp(child.name(), "key") != 0)
                    return fail(std::string("<") + child.name() + "> where a <key> belongs");
                std::string key = textOf(child);
                // The next element is taken as the value whatever its name, so two keys in a row
                // fail in the nested read as an unknown element <key>.
                pugi::xml_node valueNode = child.next_sibling();
                while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
                if (!valueNode) return fail("key '" + key + "' has no value");
                Value item;
                if (!read(valueNode, &item, depth + 1)) return false;
                dict[key] = std::move(item);  // a repeated key keeps its last value
                child = valueNode.next_sibling();
            }
            *out = std::move(v);
            return true;
        }
        if (std::strcmp(name, "array") == 0) {
            Value v{Value::Array{}};
            for (auto child : node.children()) {
                if (child.type() != pugi::node_element) continue;
                Value item;
                if (!read(child, &item, depth + 1)) return false;
                v.mutableArray().push_back(std::move(item));
            }
            *out = std::move(v);
            return true;
        }
        // Only scalars remain from here on. textOf would silently pass over the text of nested
        // elements, so they are refused instead.
        if (hasElementChild(node)) return fail(std::string("<") + name + "> holds elements");
        // Strings keep their surrounding whitespace, unlike the numbers and dates below, which are
        // trimmed first.
        if (std::strcmp(name, "string") == 0) {
            *out = Value(textOf(node));
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            std::string t = trimmed(textOf(node));
            auto v = parseInteger(t);
            if (!v) return fail("bad integer '" + t + "'");
            *out = Value(*v);
            return true;
        }
        if (std::strcmp(name, "real") == 0) {
            std::string t = trimmed(textOf(node));
            auto v = parseReal(t);
            if (!v) return fail("bad real '" + t + "'");
            *out = Value(*v);
            return true;
        }
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            *out = Value(name[0] == 't');
            return true;
        }
        if (std::strcmp(name, "date") == 0) {
            *out = Value::date(trimmed(textOf(node)));
            return true;
        }
        if (std::strcmp(name, "data") == 0) {
            auto bytes = decodeBase64(textOf(node));
            if (!bytes) return fail("bad base-64 in <data>");
            *out = Value::data(std::move(*bytes));
            return true;
        }
        return fail(std::string("unknown element <") + name + ">");
    }
};

}  // namespace

Value parsePropertyList(const uint8_t* data, size_t size, const std::string& what) {
    // The nodes are handles into this document, so it has to outlive the reading; the finished
    // Value holds its own strings.
    pugi::xml_document doc;
    // Whitespace-only text is kept only where it is the whole content (<string> </string>).
    auto result = doc.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        ENGINE_LOG_ERROR("%s: not XML (%s at byte %lld)", what.c_str(), result.description(),
                         static_cast<long long>(result.offset));
        return {};
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "plist") != 0) {
        ENGINE_LOG_ERROR("%s: root element is <%s>, not <plist>", what.c_str(), root.name());
        return {};
    }
    pugi::xml_node top;
    for (auto child : root.children())
        if (child.type() == pugi::node_element) {
            // A second value is refused rather than letting the first or the last one win.
            if (top) {
                ENGINE_LOG_ERROR("%s: <plist> holds more than one value", what.c_str());
                return {};
            }
            top = child;
        }
    // An empty <plist/> also gives a null Value, but without a logged error.
    if (!top) return {};
    Reader reader;
    Value out;
    if (!reader.read(top, &out, 0)) {
        ENGINE_LOG_ERROR("%s: malformed property list: %s", what.c_str(), reader.error.c_str());
        return {};
    }
    return out;
}

Value parsePropertyList(const std::string& xml, const std::string& what) {
    return parsePropertyList(reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), what);
}

// The name serves both as the path to look up and as the label in parse errors.
Value readPropertyList(const std::string& name) {
    auto data = FileUtils::getInstance()->getDataFromFile(name);
    if (!data) {
        ENGINE_LOG_ERROR("property list '%s' not found", name.c_str());
        return {};
    }
    return parsePropertyList(data->data(), data->size(), name);
}

}  // namespace engine
