/*
 * Builds node trees and actions from JSON text found in the resource folders. A load goes from a
 * name to a file name, to the file's text, to a parse, and then to buildNode, which has the
 * registered classes fill each node through a SceneReader and calls itself for the children.
 * Trouble in the data is mostly logged and survived: a value of the wrong kind leaves the default,
 * while a node or action that cannot be made is left out. The state kept between calls is a map of
 * parses made ahead, guarded by its own mutex; preload() fills it, shownImageNames() may walk it,
 * and one load uses up an entry.
 */
#include "platform/scene/SceneLoader.h"

#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/foundation/Console.h"
#include "platform/foundation/JsonReader.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Resources.h"

using Json = nlohmann::json;

namespace {

// Deeper trees than this are certainly a damaged or hostile file; the recursion stays bounded.
constexpr int kMaxDepth = 128;

std::string quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The article is part of the text so that it drops straight into messages such as "must be a text,
// not an array". A number held as floating point counts as a real even when its value is whole.
std::string typeName(const Json& j) {
    if (j.is_number_integer() || j.is_number_unsigned()) return "an integer";
    if (j.is_number_float()) return "a real";
    if (j.is_boolean()) return "a Boolean";
    if (j.is_string()) return "a text";
    if (j.is_array()) return "an array";
    if (j.is_object()) return "an object";
    return "null";
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The character must have passed isHex(): anything else falls through to the last line and gives a
// meaningless number. 'b' gives 11.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Says nothing when the value does not fit, so that each caller can log the key and the form it
// expected.
std::optional<CGPoint> pointOf(const Json& j) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return std::nullopt;
    return CGPoint(j[0].get<double>(), j[1].get<double>());
}

// Labels serve messages only, so two siblings of the same name do no harm. The third child of
// "hud", if it has no name or an empty one, becomes "hud/[2]"; below the root, whose path is
// empty, it is just "[2]".
std::string childLabel(const std::string& parentPath, const Json& child, size_t index) {
    std::string label;
    if (child.is_object()) {
        auto it = child.find("name");
        if (it != child.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            label = it->get<std::string>();
    }
    if (label.empty()) label = "[" + std::to_string(index) + "]";
    return parentPath.empty() ? label : parentPath + "/" + label;
}

SKNodePtr buildNode(const Json& j, const std::string& file, const std::string& path, int depth);

// The entries of an array are started one by one, so a bad entry is dropped and the others still
// run. Inside a "sequence" or "group" a bad member drops the whole action instead.
void runActions(SKNode& node, SceneReader& in) {
    const Json* actions = nullptr;
    if (auto it = in.json().find("actions"); it != in.json().end()) actions = &*it;
    if (!actions) return;
    const std::string where = in.where() + ": \"actions\"";
    if (actions->is_object()) {
        if (auto a = SceneLoader::actionFromJson(*actions, where)) node.run(a);
    } else if (actions->is_array()) {
        for (const auto& item : *actions)
            if (auto a = SceneLoader::actionFromJson(item, where)) node.run(a);
    } else {
        in.bad("actions", "must be an action object or an array of them");
    }
}

// Gives null after one logged line when the node cannot be made, and the parent then goes on with
// its other children. The order is fixed: make the object, configure it class by class, attach the
// children, start the actions, then call the load hooks. Only the root has an empty path.
SKNodePtr buildNode(const Json& j, const std::string& file, const std::string& path, int depth) {
    const std::string label = path.empty() ? std::string("<root>") : path;
    if (!j.is_object()) {
        Console::line("SceneLoader: " + file + ": node " + label + " is " + typeName(j) +
                      ", not an object; skipped");
        return nullptr;
    }
    // The root has depth 0, so depth 128 is the last that is built. Both "children" and
    // SceneReader::node() add one per level; a new way to nest nodes must do so too, or the
    // recursion loses its bound.
    if (depth > kMaxDepth) {
        Console::line("SceneLoader: " + file + ": node " + label + " is nested too deeply; skipped");
        return nullptr;
    }
    std::string cls = "SKNode";
    if (auto it = j.find("class"); it != j.end()) {
        if (!it->is_string()) {
            Console::line("SceneLoader: " + file + ": node " + label +
                          ": \"class\" must be a text; skipped");
            return nullptr;
        }
        cls = it->get<std::string>();
    }
    // Asked before the chain is looked up, so that such a class gets its own message and not the
    // one for an unknown class.
    if (ClassRegistry::isNonArchivable(cls)) {
        Console::line("SceneLoader: " + file + ": node " + label + " has class " + quote(cls) +
                      ", which cannot be loaded from a file; skipped");
        return nullptr;
    }
    const auto chain = ClassRegistry::chain(cls);
    if (chain.empty()) {
        Console::line("SceneLoader: " + file + ": node " + label + " has unknown class " +
                      quote(cls) + "; skipped");
        return nullptr;
    }
    // The last entry of the chain alone makes the object. The other entries only work on that same
    // object in the passes below.
    SKNodePtr node = chain.back()->factory ? chain.back()->factory() : nullptr;
    if (!node) {
        Console::line("SceneLoader: " + file + ": node " + label + ": the factory of class " +
                      quote(cls) + " made nothing; skipped");
        return nullptr;
    }
    SceneReader in(j, file, label, cls, depth);
    // Runs in chain order, so a later class can override what an earlier one set.
    for (const auto* info : chain) {
        if (!info->configure) continue;
        // Caught per class: what the failing class had already set stays, and the classes after it
        // still read their properties.
        try {
            info->configure(*node, in);
        } catch (const std::exception& e) {
            Console::line(in.where() + ": reading the " + info->name + " properties failed (" +
                          e.what() + ")");
        }
    }
    // Children are attached before this node's actions start and before its load hooks run, so
    // both find the subtree in place.
    if (auto it = j.find("children"); it != j.end()) {
        if (it->is_array()) {
            size_t index = 0;
            for (const auto& child : *it) {
                if (auto c = buildNode(child, file, childLabel(path, child, index), depth + 1))
                    node->addChild(std::move(c));
                // Counts skipped children too, so "[3]" in a message is the position in the file
                // and not among the nodes that were made.
                ++index;
            }
        } else {
            in.bad("children", "must be an array of node objects");
        }
    }
    runActions(*node, in);
    // A separate pass after everything else: a hook sees its node configured and with its
    // children, whose own hooks have already run. The node is not yet attached to its parent here,
    // since the parent adds it only after this call returns.
    for (const auto* info : chain) {
        if (!info->didLoadFromFile) continue;
        try {
            info->didLoadFromFile(*node, node->userDataIfAny());
        } catch (const std::exception& e) {
            Console::line(in.where() + ": the " + info->name + " initialiser failed (" + e.what() + ")");
        }
    }
    return node;
}

// Files parsed ahead of their load (SceneLoader::preload), with the text each was parsed from.
struct Preloaded {
    // Held for every access to `files`, which lets preload() run on another thread than the load.
    std::mutex lock;
    // Keyed by the result of fileNameFor(), so "Menu", "Menu.sks" and "Menu.json" share one entry.
    std::map<std::string, std::pair<std::string, Json>, std::less<>> files;
};
// Made on first use; the language makes that first call well defined even when two threads arrive
// together.
Preloaded& preloaded() {
    static Preloaded p;
    return p;
}

// The parse of this text of the file made ahead, taken out; none when there is none of this text.
std::optional<Json> takePreloaded(const std::string& file, const std::string& text) {
    // The entry goes whether or not its text matches: a matching parse is moved out to the caller,
    // and one of a different text would be of no use to this load.
    Preloaded& p = preloaded();
    std::lock_guard<std::mutex> hold(p.lock);
    const auto it = p.files.find(file);
    if (it == p.files.end()) return std::nullopt;
    std::optional<Json> parsed;
    if (it->second.first == text) parsed = std::move(it->second.second);
    p.files.erase(it);
    return parsed;
}

// The file's root object, or none with one line.
std::optional<Json> readSceneFile(std::string_view name, std::string& fileLabel) {
    // A refused name has been logged by fileNameFor() already, so this returns without a second
    // line. `fileLabel` is set only once the name is accepted.
    auto file = SceneLoader::fileNameFor(name);
    if (!file) return std::nullopt;
    fileLabel = *file;
    auto text = Resources::readText(*file);
    if (!text) {
        Console::line("SceneLoader: no scene file " + quote(*file) + " in the resource folders");
        return std::nullopt;
    }
    std::string why;
    // The text is read even when a parse may be waiting, because comparing the two texts is what
    // shows that the parse belongs to the present file. Only the parsing is saved.
    auto parsed = takePreloaded(*file, *text);
    if (!parsed) parsed = JsonReader::parse(*text, &why);
    if (!parsed) {
        // rfind with position 0 tests for a prefix. A reason that starts with "not JSON" is
        // replaced by a short fixed phrase; another reason goes into the line as it is.
        const bool syntax = why.rfind("not JSON", 0) == 0;
        Console::line("SceneLoader: " + *file + " is " + (syntax ? "not valid JSON" : why) + "; not loaded");
        return std::nullopt;
    }
    Json& j = *parsed;
    if (!j.is_object()) {
        Console::line("SceneLoader: " + *file + ": the root is " + typeName(j) +
                      ", not a node object; not loaded");
        return std::nullopt;
    }
    return parsed;
}

// The common path of loadNode() and loadScene(). Standard exceptions end here as one line and a
// null result, so callers need only test for null.
SKNodePtr loadRoot(std::string_view name) {
    try {
        std::string file;
        auto j = readSceneFile(name, file);
        if (!j) return nullptr;
        auto node = buildNode(*j, file, "", 0);
        if (!node) Console::line("SceneLoader: " + file + ": the root node could not be made; not loaded");
        return node;
    } catch (const std::exception& e) {
        Console::line("SceneLoader: loading " + quote(name) + " failed (" + e.what() + ")");
        return nullptr;
    }
}

// ---- Actions --------------------------------------------------------------------------------

struct ActionReader {
    // Both members are references, so the reader must not outlive the JSON value and the string it
    // was made with.
    const Json& j;
    const std::string& where;
    // Once false it stays false. It must be tested before an action is made, because number() and
    // pair() hand back zeros after a failure.
    bool ok = true;

    // Only the first problem is logged, so an action with several mistakes gives one line.
    void fail(const std::string& problem) {
        if (ok) Console::line("SceneLoader: " + where + ": " + problem + "; action skipped");
        ok = false;
    }
    double number(const Json& v, std::string_view key) {
        if (v.is_number()) return v.get<double>();
        fail(quote(key) + " must be a number");
        return 0;
    }
    CGPoint pair(const Json& v, std::string_view key) {
        if (auto p = pointOf(v)) return *p;
        fail(quote(key) + " must be [x, y]");
        return {};
    }
    double duration() {
        // A missing duration is no mistake and means 0; one of the wrong type fails the action.
        auto it = j.find("duration");
        if (it == j.end()) return 0;
        return number(*it, "duration");
    }
};

// The order decides when an object holds several of these keys: {"moveTo": [0, 0], "wait": 1} is a
// wait, because "wait" stands earlier here, whatever the order in the file. Each name needs its
// branch in actionFromJson(); without one the action would come out null with no message.
const char* const kActionKinds[] = {
    "sequence", "group",    "repeat",  "repeatForever", "wait",        "moveBy",
    "moveTo",   "moveToX",  "moveToY", "rotateBy",      "rotateTo",    "scaleTo",
    "scaleBy",  "fadeIn",   "fadeOut", "fadeAlphaTo",   "fadeAlphaBy", "resizeTo",
    "colorize", "speedTo",  "hide",    "unhide",        "removeFromParent"};

// All or nothing: one bad member gives an empty list and clears r.ok, since a sequence short of a
// step would play as something else. An empty array is accepted and leaves r.ok set, so callers
// must look at r.ok and not at the list's size.
std::vector<SKActionPtr> actionList(const Json& v, const std::string& where, ActionReader& r,
                                    std::string_view key) {
    std::vector<SKActionPtr> out;
    if (!v.is_array()) {
        r.fail(quote(key) + " must be an array of actions");
        return out;
    }
    for (const auto& item : v) {
        auto a = SceneLoader::actionFromJson(item, where);
        if (!a) {
            r.ok = false;  // the member said why
            return {};
        }
        out.push_back(std::move(a));
    }
    return out;
}

}  // namespace

// ---- SceneReader ----------------------------------------------------------------------------

SceneReader::SceneReader(const Json& object, std::string file, std::string path,
                         std::string className, int depth)
    : object_(&object), file_(std::move(file)), path_(std::move(path)), depth_(depth) {
    // The class name is used for this text only and is not kept. With an empty path the text is
    // the file argument alone, which actionFromJson() uses to pass a ready-made location. The
    // reader keeps a pointer to the JSON object, so that object must outlive it.
    where_ = path_.empty() ? file_ : file_ + ": node " + path_ + " (" + className + ")";
}

// A key whose value is null is still found, so the typed readers complain about it instead of
// treating it as absent.
const Json* SceneReader::get(std::string_view key) const {
    if (!object_->is_object()) return nullptr;
    auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
}

bool SceneReader::has(std::string_view key) const { return get(key) != nullptr; }

// Only logs. "Default kept" comes true because the reader that calls this then returns no value,
// and the class leaves its field as it was.
void SceneReader::bad(std::string_view key, std::string_view problem) {
    Console::line("SceneLoader: " + where_ + ": " + quote(key) + " " + std::string(problem) +
                  "; default kept");
}

// The typed readers share this pattern: an absent key gives no value in silence, a value of the
// wrong kind gives no value and one line. A caller that must tell the two apart can ask has().
std::optional<bool> SceneReader::boolean(std::string_view key) {
    const Json* v = get(key);
    if (!v) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>();
    bad(key, "must be true or false, not " + typeName(*v));
    return std::nullopt;
}

std::optional<double> SceneReader::number(std::string_view key) {
    const Json* v = get(key);
    if (!v) return std::nullopt;
    if (v->is_number()) {
        const double d = v->get<double>();
        // An infinite value is turned down like one of the wrong type, so it never reaches a
        // node's geometry through this reader.
        if (std::isfinite(d)) return d;
    }
    bad(key, "must be a number, not " + typeName(*v));
    return std::nullopt;
}

std::optional<int> SceneReader::integer(std::string_view key) {
    const Json* v = get(key);
    if (!v) return std::nullopt;
    if (v->is_number_integer() || v->is_number_unsigned()) {
        // Read as 64 bits so that the range test sees the whole number: 3000000000 is refused
        // here, where a direct read as int could wrap to a negative value.
        const auto i = v->get<std::int64_t>();
        if (i >= INT32_MIN && i <= INT32_MAX) return static_cast<int>(i);
    }
    bad(key, "must be an integer, not " + typeName(*v));
    return std::nullopt;
}

std::optional<std::string> SceneReader::text(std::string_view key) {
    const Json* v = get(key);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    bad(key, "must be a text, not " + typeName(*v));
    return std::nullopt;
}

std::optional<CGPoint> SceneReader::point(std::string_view key) {
    const Json* v = get(key);
    if (!v) return std::nullopt;
    if (auto p = pointOf(*v)) return p;
    bad(key, "must be [x, y]");
    return std::nullopt;
}

std::optional<CGSize> SceneReader::size(std::string_view key) {
    const Json* v = get(key);
    if (!v) return std::nullopt;
    if (auto p = pointOf(*v)) return CGSize(p->x, p->y);
    bad(key, "must be [width, height]");
    return std::nullopt;
}

std::optional<CGRect> SceneReader::rect(std::string_view key) {
    const Json* v = get(key);
    if (!v) return std::nullopt;
    if (v->is_array() && v->size() == 4) {
        bool numbers = true;
        for (const auto& e : *v) numbers = numbers && e.is_number();
        if (numbers)
            return CGRect((*v)[0].get<double>(), (*v)[1].get<double>(), (*v)[2].get<double>(),
                          (*v)[3].get<double>());
    }
    bad(key, "must be [x, y, width, height]");
    return std::nullopt;
}

std::optional<UIColor> SceneReader::color(std::string_view key) {
    const Json* v = get(key);
    if (!v) return std::nullopt;
    if (v->is_string()) {
        // A text is settled inside this branch, with a message that lists the text forms.
        if (auto c = SceneLoader::parseColor(v->get_ref<const std::string&>())) return c;
        bad(key, "must be a colour text \"#RRGGBB\" (or #RGB, #RGBA, #RRGGBBAA)");
        return std::nullopt;
    }
    if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
        // Alpha starts at 1, so three numbers give an opaque colour. The numbers are taken as they
        // stand, on the scale where parseColor() gives 1 for "FF"; they are not divided by 255.
        float c[4] = {0, 0, 0, 1};
        bool ok = true;
        for (size_t i = 0; i < v->size(); ++i) {
            ok = ok && (*v)[i].is_number();
            if (ok) c[i] = static_cast<float>((*v)[i].get<double>());
        }
        if (ok) return UIColor(c[0], c[1], c[2], c[3]);
    }
    bad(key, "must be a colour text or [r, g, b(, a)]");
    return std::nullopt;
}

std::optional<std::vector<CGPoint>> SceneReader::points(std::string_view key) {
    const Json* v = get(key);
    if (!v) return std::nullopt;
    if (v->is_array()) {
        std::vector<CGPoint> out;
        for (const auto& e : *v) {
            auto p = pointOf(e);
            // Stopping early leaves `out` shorter than the array, which the size test below
            // detects. One bad entry therefore refuses the whole list, while an empty array gives
            // an empty list and not a missing one.
            if (!p) break;
            out.push_back(*p);
        }
        if (out.size() == v->size()) return out;
    }
    bad(key, "must be an array of [x, y] points");
    return std::nullopt;
}

std::optional<std::vector<double>> SceneReader::numbers(std::string_view key) {
    const Json* v = get(key);
    if (!v) return std::nullopt;
    if (v->is_array()) {
        std::vector<double> out;
        for (const auto& e : *v) {
            if (!e.is_number()) break;
            out.push_back(e.get<double>());
        }
        if (out.size() == v->size()) return out;
    }
    bad(key, "must be an array of numbers");
    return std::nullopt;
}

// The pointer leads into the reader's own JSON and is good only as long as that lives. Null means
// absent or of the wrong type; the latter has been logged.
const Json* SceneReader::object(std::string_view key) {
    const Json* v = get(key);
    if (!v) return nullptr;
    if (v->is_object()) return v;
    bad(key, "must be an object, not " + typeName(*v));
    return nullptr;
}

// Checks only the form of the name. Whether such a file exists is not looked up here.
std::optional<std::string> SceneReader::resourceName(std::string_view key) {
    auto name = text(key);
    if (!name) return std::nullopt;
    if (!Resources::isSafeRelativeName(*name)) {
        Console::line("SceneLoader: " + where_ + ": " + quote(key) + " " + quote(*name) +
                      " leaves the resource folders; refused");
        return std::nullopt;
    }
    return name;
}

// Gives the position in `names`, so the caller's list must keep the order of whatever it maps the
// result to: with {"left", "right"}, "right" gives 1. The match is exact, including case.
std::optional<size_t> SceneReader::choice(std::string_view key,
                                          std::initializer_list<std::string_view> names) {
    auto t = text(key);
    if (!t) return std::nullopt;
    size_t i = 0;
    for (auto n : names) {
        if (*t == n) return i;
        ++i;
    }
    std::string list;
    for (auto n : names) list += (list.empty() ? "" : ", ") + quote(n);
    bad(key, "must be one of " + list + ", not " + quote(*t));
    return std::nullopt;
}

SKNodePtr SceneReader::node(std::string_view key) {
    const Json* v = get(key);
    if (!v) return nullptr;
    // The dot sets a node held by a property apart from a child: "hud.mask" against "hud/mask".
    // The node is returned without a parent, for the caller to place.
    const std::string path = path_ + "." + std::string(key);
    return buildNode(*v, file_, path, depth_ + 1);
}

// ---- SceneLoader ----------------------------------------------------------------------------

namespace SceneLoader {

// Logs nothing; the caller knows the key to complain about. "#F80" gives red 1, green 136/255
// (about 0.53), blue 0 and alpha 1.
std::optional<UIColor> parseColor(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    text.remove_prefix(1);
    // Checking every character first meets the precondition of hexValue(). A lone "#" passes this
    // loop and is refused by the length tests below.
    for (char c : text)
        if (!isHex(c)) return std::nullopt;
    float ch[4] = {0, 0, 0, 1};
    if (text.size() == 3 || text.size() == 4) {
        // Times 17 repeats the digit, so the short form equals the long one: 8 becomes 136, which
        // is 0x88, and F becomes 255.
        for (size_t i = 0; i < text.size(); ++i) ch[i] = static_cast<float>(hexValue(text[i]) * 17) / 255.0f;
    } else if (text.size() == 6 || text.size() == 8) {
        // Two digits make one channel: "80" is 8 * 16 + 0 = 128, or about 0.502.
        for (size_t i = 0; i < text.size() / 2; ++i)
            ch[i] = static_cast<float>(hexValue(text[2 * i]) * 16 + hexValue(text[2 * i + 1])) / 255.0f;
    } else {
        return std::nullopt;
    }
    return UIColor(ch[0], ch[1], ch[2], ch[3]);
}

// "Menu" and "Menu.sks" both become "Menu.json", and "Menu.json" stays as it is. Nothing is read
// here, so the file may still be missing.
std::optional<std::string> fileNameFor(std::string_view name) {
    if (!Resources::isSafeRelativeName(name)) {
        Console::line("SceneLoader: the file name " + quote(name) +
                      " leaves the resource folders; refused");
        return std::nullopt;
    }
    std::string file(name);
    auto endsWith = [&](std::string_view suffix) {
        // Strictly longer than the suffix, so a name that is nothing but ".sks" is not cut down to
        // an empty one.
        return file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (endsWith(".json")) return file;
    if (endsWith(".sks")) file.resize(file.size() - 4);
    return file + ".json";
}

void preload(std::string_view name) {
    // Asked here first because fileNameFor() would log a refusal. A preload that comes to nothing
    // stays silent and leaves the message to the real load.
    if (!Resources::isSafeRelativeName(name)) return;
    const auto file = fileNameFor(name);
    auto text = file ? Resources::readText(*file) : std::nullopt;
    auto parsed = text ? JsonReader::parse(*text, nullptr) : std::nullopt;
    if (!parsed) return;
    Preloaded& p = preloaded();
    // Taken only after reading and parsing, so a load on another thread waits for no more than the
    // store. A second preload of the same file replaces the first.
    std::lock_guard<std::mutex> hold(p.lock);
    p.files.insert_or_assign(*file, std::pair{std::move(*text), std::move(*parsed)});
}

// Reads names from the JSON without making any node. They come in the order of a walk that visits
// a node before its children, each once, and a node with "hidden": true is passed over with all
// below it.
std::vector<std::string> shownImageNames(std::string_view name) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    // A std::function because the lambda has to call itself by name. It applies the same depth
    // limit as buildNode().
    const std::function<void(const Json&, int)> visit = [&](const Json& node, int depth) {
        if (!node.is_object() || depth > kMaxDepth) return;
        if (const auto hidden = node.find("hidden"); hidden != node.end() && hidden->is_boolean() && hidden->get<bool>())
            return;
        if (const auto texture = node.find("texture"); texture != node.end() && texture->is_string()) {
            // The set tells whether a name is new; the vector keeps the order in which names were
            // first met.
            if (seen.insert(texture->get<std::string>()).second) names.push_back(texture->get<std::string>());
        }
        if (const auto children = node.find("children"); children != node.end() && children->is_array()) {
            for (const auto& child : *children) visit(child, depth + 1);
        }
    };
    const auto file = Resources::isSafeRelativeName(name) ? fileNameFor(name) : std::nullopt;
    if (!file) return names;
    {
        // A parse made ahead is walked where it lies, for its load to take.
        Preloaded& p = preloaded();
        // Held for the whole walk: a load that took or erased the entry meanwhile would pull the
        // JSON away from under visit().
        std::lock_guard<std::mutex> hold(p.lock);
        if (const auto it = p.files.find(*file); it != p.files.end()) {
            visit(it->second.second, 0);
            return names;
        }
    }
    // This parse is thrown away afterwards and not stored for a later load; only preload() fills
    // the map.
    const auto text = Resources::readText(*file);
    if (const auto parsed = text ? JsonReader::parse(*text, nullptr) : std::nullopt) visit(*parsed, 0);
    return names;
}

SKNodePtr loadNode(std::string_view name) { return loadRoot(name); }

std::shared_ptr<SKScene> loadScene(std::string_view name) {
    auto node = loadRoot(name);
    if (!node) return nullptr;
    // The class is checked only after the whole tree is built, so the hooks and actions of a root
    // that is no scene have already been through buildNode() when it is turned down.
    auto scene = std::dynamic_pointer_cast<SKScene>(node);
    if (!scene)
        Console::line("SceneLoader: the root of " + quote(name) + " is a " +
                      std::string(node->className()) + ", not a scene; not loaded");
    return scene;
}

SKNodePtr nodeFromJson(const Json& object) {
    try {
        // "<json>" stands where messages would otherwise name the file.
        return buildNode(object, "<json>", "", 0);
    } catch (const std::exception& e) {
        Console::line(std::string("SceneLoader: building a node failed (") + e.what() + ")");
        return nullptr;
    }
}

SKActionPtr actionFromJson(const Json& j, std::string_view whereView) {
    // An owned copy, because ActionReader keeps a reference to a std::string. Nested actions get
    // the same text, so their messages name the same node.
    const std::string where(whereView);
    if (!j.is_object()) {
        Console::line("SceneLoader: " + where + ": an action must be an object, not " + typeName(j) +
                      "; action skipped");
        return nullptr;
    }
    const char* kind = nullptr;
    for (const char* k : kActionKinds)
        if (j.contains(k)) {
            kind = k;
            break;
        }
    if (!kind) {
        Console::line("SceneLoader: " + where + ": an action object names no known action; action skipped");
        return nullptr;
    }
    ActionReader r{j, where};
    // Indexing a const JSON object needs the key to exist; the loop above has made sure of it.
    const Json& v = j[kind];
    const std::string_view k = kind;
    // Read for every kind before the branches, so a "duration" of the wrong type fails even an
    // action that makes no use of it, such as "hide".
    const double d = r.duration();
    SKActionPtr a;
    if (k == "sequence") {
        auto list = actionList(v, where, r, k);
        if (r.ok) a = SKAction::sequence(std::move(list));
    } else if (k == "group") {
        auto list = actionList(v, where, r, k);
        if (r.ok) a = SKAction::group(std::move(list));
    } else if (k == "repeat") {
        int count = 0;
        if (v.is_number_integer() || v.is_number_unsigned()) count = v.get<int>();
        else r.fail("\"repeat\" must be an integer count");
        auto it = j.find("action");
        SKActionPtr inner;
        if (it == j.end()) r.fail("\"repeat\" needs an \"action\"");
        else if (r.ok) inner = SceneLoader::actionFromJson(*it, where);
        // `inner` is null after a failure that has already been logged, either by r.fail() or by
        // the nested call. `a` then stays null and the function ends without a second line.
        if (r.ok && inner) a = SKAction::repeat(inner, count);
    } else if (k == "repeatForever") {
        // The value itself is the action to repeat, unlike "repeat", whose value is the count and
        // whose action sits under "action".
        if (auto inner = SceneLoader::actionFromJson(v, where)) a = SKAction::repeatForever(inner);
        else r.ok = false;
    } else if (k == "wait") {
        const double s = r.number(v, k);
        double range = 0;
        if (auto it = j.find("range"); it != j.end()) range = r.number(*it, "range");
        // The seconds are the value of "wait" itself, not "duration". A range that is absent, zero
        // or negative gives the plain wait.
        if (r.ok) a = range > 0 ? SKAction::wait(s, range) : SKAction::wait(s);
    } else if (k == "moveBy") {
        const CGPoint p = r.pair(v, k);
        if (r.ok) a = SKAction::moveBy(CGVector(p.x, p.y), d);
    } else if (k == "moveTo") {
        const CGPoint p = r.pair(v, k);
        if (r.ok) a = SKAction::moveTo(p, d);
    } else if (k == "moveToX") {
        const double x = r.number(v, k);
        if (r.ok) a = SKAction::moveToX(x, d);
    } else if (k == "moveToY") {
        const double y = r.number(v, k);
        if (r.ok) a = SKAction::moveToY(y, d);
    } else if (k == "rotateBy") {
        const double rad = r.number(v, k);
        if (r.ok) a = SKAction::rotateBy(rad, d);
    } else if (k == "rotateTo") {
        const double rad = r.number(v, k);
        if (r.ok) a = SKAction::rotateTo(rad, d);
    } else if (k == "scaleTo" || k == "scaleBy") {
        CGPoint s;
        // One number serves both axes: 2 is the same as [2, 2].
        if (v.is_number()) s = CGPoint(v.get<double>(), v.get<double>());
        else s = r.pair(v, k);
        if (r.ok)
            a = k == "scaleTo" ? SKAction::scaleXTo(s.x, s.y, d) : SKAction::scaleXBy(s.x, s.y, d);
    } else if (k == "fadeIn" || k == "fadeOut") {
        // The value is the time in seconds: {"fadeIn": 0.3} takes 0.3, and a "duration" beside it
        // has no effect.
        const double s = r.number(v, k);
        if (r.ok) a = k == "fadeIn" ? SKAction::fadeIn(s) : SKAction::fadeOut(s);
    } else if (k == "fadeAlphaTo") {
        const double x = r.number(v, k);
        if (r.ok) a = SKAction::fadeAlphaTo(x, d);
    } else if (k == "fadeAlphaBy") {
        const double x = r.number(v, k);
        if (r.ok) a = SKAction::fadeAlphaBy(x, d);
    } else if (k == "resizeTo") {
        const CGPoint s = r.pair(v, k);
        if (r.ok) a = SKAction::resizeTo(s.x, s.y, d);
    } else if (k == "colorize") {
        if (v.is_number()) {
            a = SKAction::colorize(v.get<double>(), d);
        } else if (v.is_object()) {
            SceneReader in(v, where, "", "", 0);
            auto c = in.color("color");
            auto f = in.number("blendFactor");
            // Only the blend factor is required. Without a usable colour the action changes the
            // factor alone, the same as the form with a bare number.
            if (!f) r.fail("\"colorize\" needs a \"blendFactor\" number");
            else a = c ? SKAction::colorize(*c, *f, d) : SKAction::colorize(*f, d);
        } else {
            r.fail("\"colorize\" must be a blend factor or {\"color\", \"blendFactor\"}");
        }
    } else if (k == "speedTo") {
        const double s = r.number(v, k);
        if (r.ok) a = SKAction::speedTo(s, d);
    } else if (k == "hide") {
        a = SKAction::hide();
    } else if (k == "unhide") {
        a = SKAction::unhide();
    } else if (k == "removeFromParent") {
        a = SKAction::removeFromParent();
    }
    // By now the reason has been logged, here or by a nested call, so null goes back without
    // another line.
    if (!a || !r.ok) return nullptr;
    // "timing" and "speed" apply to every kind, and a mistake in either costs only that setting:
    // the action is still returned.
    if (auto it = j.find("timing"); it != j.end()) {
        static const std::pair<const char*, SKActionTimingMode> modes[] = {
            {"linear", SKActionTimingMode::Linear},
            {"easeIn", SKActionTimingMode::EaseIn},
            {"easeOut", SKActionTimingMode::EaseOut},
            {"easeInEaseOut", SKActionTimingMode::EaseInEaseOut}};
        bool found = false;
        for (const auto& [name, mode] : modes)
            if (it->is_string() && it->get_ref<const std::string&>() == name) {
                a->setTimingMode(mode);
                found = true;
            }
        if (!found)
            Console::line("SceneLoader: " + where +
                          ": \"timing\" must be \"linear\", \"easeIn\", \"easeOut\" or "
                          "\"easeInEaseOut\"; linear kept");
    }
    if (auto it = j.find("speed"); it != j.end()) {
        if (it->is_number()) a->setSpeed(it->get<double>());
        else Console::line("SceneLoader: " + where + ": \"speed\" must be a number; 1 kept");
    }
    return a;
}

}  // namespace SceneLoader
