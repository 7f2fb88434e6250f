// ClassRegistry: the node classes a scene file may name. Each class has a factory, a base class
// and optional hooks; a file's node is made by the factory, configured with the properties of
// every built-in class on its base chain (a game class derived from SKSpriteNode reads sprite
// properties), then with its own configure hooks (base first), its children are loaded, and
// finally its didLoadFromFile hooks run, base first (the game's archive initialisers: they see
// the node's children and its user data, or none when the file gave no user data).
//
// Classes that cannot come from a file are registered as non-archivable; the loader refuses
// them, and unknown classes, skipping that node and its subtree.
//
// The built-in classes (SKNode, SKSpriteNode, SKLabelNode, SKShapeNode, SKCropNode,
// SKEmitterNode, SKScene) are present from the start. Every registered class name is also
// registered with SKNode::registerClassName so that search by class name finds it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/scene/SKNode.h"

class SceneReader;

namespace ClassRegistry {

using Factory = std::function<SKNodePtr()>;
// Reads this class's own properties from the node's object in the file.
using Configure = std::function<void(SKNode& node, SceneReader& in)>;
// The archive initialiser: runs after the node's properties and children are loaded.
using DidLoad = std::function<void(SKNode& node, const DictionaryPtr& userData)>;

struct ClassInfo {
    std::string name;
    std::string base;     // empty for SKNode only
    Factory factory;
    Configure configure;  // may be empty
    DidLoad didLoadFromFile;  // may be empty
};

// Registers a class, or replaces an earlier registration of the same name. Refused (false, one
// console line) when the base class is not registered, the name is empty, there is no factory, or
// the name is a built-in class.
bool registerClass(std::string_view name, std::string_view baseClass, Factory factory,
                   DidLoad didLoadFromFile = {}, Configure configure = {});

// Marks a class that must never be created from a file (it may also be registered for its
// name's sake; the mark wins).
void registerNonArchivable(std::string_view name);

const ClassInfo* find(std::string_view name);
bool isNonArchivable(std::string_view name);
// True for a registered class not marked non-archivable.
bool isLoadable(std::string_view name);
// True when cls is name or one of its ancestors in the registry.
bool inheritsFrom(std::string_view name, std::string_view cls);
// The chain from SKNode down to the class itself (empty for an unknown class).
std::vector<const ClassInfo*> chain(std::string_view name);

}  // namespace ClassRegistry
