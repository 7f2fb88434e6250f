// SceneLoader: builds node trees from our scene files (JSON, see docs/scene-format.md). A file is
// asked for by the names the game uses: "QVLBoard.sks", "QVLMainScene" and "QVLMainScene.json"
// all read "<Name>.json" from the resource folders. Classes come from the ClassRegistry.
//
// The loader never throws and never gives up on a whole file for one bad value: a value of the
// wrong type logs one console line and leaves that property at its default; a node of an unknown
// or non-archivable class logs one line and is skipped with its subtree. A missing or damaged
// file gives none and one line.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/Color.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKNode.h"
#include "platform/scene/SKScene.h"

namespace SceneLoader {

// None when the file is missing, damaged, or its root is not a scene.
std::shared_ptr<SKScene> loadScene(std::string_view name);
// Any root class; none when the file is missing or damaged, or its root cannot be made.
SKNodePtr loadNode(std::string_view name);
// Reads and parses the file now, on any thread, for the next load of it, which then takes that
// parse when the file still holds the same text. A missing or damaged file is left to the load,
// which says why.
void preload(std::string_view name);
// The image names ("texture") of the file's nodes outside hidden subtrees, in the file's order,
// each once: what its scene shows first unless its code changes that. Any thread; a missing or
// damaged file gives none, in silence (loading it says why).
std::vector<std::string> shownImageNames(std::string_view name);
// One node object (and its subtree); none when it is not an object or its class is refused.
SKNodePtr nodeFromJson(const nlohmann::json& object);

// "X.sks" and "X" become "X.json"; none (and one line) for a name that would leave the
// resource folders.
std::optional<std::string> fileNameFor(std::string_view name);

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits, either case); none otherwise.
std::optional<UIColor> parseColor(std::string_view text);

// The action syntax of scene files (see docs/scene-format.md); none, with one line naming
// `where`, for an object it cannot read.
SKActionPtr actionFromJson(const nlohmann::json& object, std::string_view where = "action");

}  // namespace SceneLoader

// Typed access to the properties of one node object, for configure hooks. Every getter gives none
// when the key is absent; a present value of the wrong type gives none and logs one line that
// names the file, the node and the key.
class SceneReader {
public:
    SceneReader(const nlohmann::json& object, std::string file, std::string path,
                std::string className, int depth);

    const nlohmann::json& json() const { return *object_; }
    const std::string& where() const { return where_; }  // "<file>: node <path> (<class>)"
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    bool has(std::string_view key) const;

    std::optional<bool> boolean(std::string_view key);
    std::optional<double> number(std::string_view key);
    std::optional<int> integer(std::string_view key);  // a real is refused, not truncated
    std::optional<std::string> text(std::string_view key);
    std::optional<CGPoint> point(std::string_view key);  // [x, y]
    std::optional<CGSize> size(std::string_view key);    // [w, h]
    std::optional<CGRect> rect(std::string_view key);    // [x, y, w, h]
    std::optional<UIColor> color(std::string_view key);  // colour text or [r, g, b(, a)] in 0...1
    std::optional<std::vector<CGPoint>> points(std::string_view key);  // [[x, y], ...]
    std::optional<std::vector<double>> numbers(std::string_view key);  // [a, b, ...]
    // A nested object (refused when the value is not an object).
    const nlohmann::json* object(std::string_view key);
    // A resource name: refused (one line) when it would leave the resource folders.
    std::optional<std::string> resourceName(std::string_view key);
    // A text out of a fixed set; the index of the match.
    std::optional<size_t> choice(std::string_view key, std::initializer_list<std::string_view> names);
    // A nested node object (crop masks), loaded like a child.
    SKNodePtr node(std::string_view key);

    // Logs the one line for a bad value of key ("<where>: "<key>" <problem>; default kept").
    void bad(std::string_view key, std::string_view problem);
    int depth() const { return depth_; }

private:
    const nlohmann::json* get(std::string_view key) const;

    const nlohmann::json* object_;
    std::string file_, path_, where_;
    int depth_;
};
