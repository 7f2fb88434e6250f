// SKNode: the base of the scene graph. A parent owns its children through std::shared_ptr; every
// other reference to a node (closures, delayed steps, touches, weak "centre cell" links) is a
// std::weak_ptr, so that "does nothing once it is gone" holds. Nodes are always made with
// std::make_shared (SKNode::make) because they hand out shared_from_this().
//
// Coordinates: a node's position is in its parent's coordinates, y up. zPosition is relative to
// the parent; draw order is the accumulated z, ties broken by pre-order (parent before its
// children, children in child order). alpha and speed multiply down the tree; isHidden hides the
// subtree; isPaused stops the actions (and emitters) of the whole subtree.
//
// Search by name (childNode / enumerateChildNodes):
//   "name"      direct children only
//   "//name"    the whole tree below the root of this node's tree (the root itself is not matched)
//   ".//name"   every descendant of this node
//   "a/b"       path components, each among the children of the previous match
//   "*"         matches any name; "*" inside a component is a glob wildcard
// A component that equals a class name ("SKLabelNode", "SKSpriteNode", a registered game class)
// also matches every node of that class (or a subclass), whatever its name. Matches come in
// pre-order, children in child order; childNode returns the first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/scene/Color.h"
#include "platform/scene/Geometry.h"

class SKNode;
class SKScene;
class SKAction;
class SKPhysicsBody;
class UITouch;
struct RunningAction;  // an action's running state, see SKAction.h

using SKNodePtr = std::shared_ptr<SKNode>;
using SKNodeWeak = std::weak_ptr<SKNode>;
using SKActionPtr = std::shared_ptr<SKAction>;
using TouchSet = std::vector<std::shared_ptr<UITouch>>;

class SKNode : public std::enable_shared_from_this<SKNode> {
public:
    SKNode();
    virtual ~SKNode();
    SKNode(const SKNode&) = delete;
    SKNode& operator=(const SKNode&) = delete;

    template <class T = SKNode, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }
    SKNodePtr self() { return shared_from_this(); }

    // What the renderer draws a node as (a subclass of a drawing class is drawn as that class);
    // set by the drawing classes' constructors, so the draw list need not ask the type.
    enum class DrawKind : std::uint8_t { None, Sprite, Label, Shape, Emitter, Crop };
    DrawKind drawKind() const { return drawKind_; }

    // ---- Class identity (search by class name, the scene-file registry, "is a label" checks).
    virtual std::string_view className() const { return "SKNode"; }
    virtual bool isKindOfClass(std::string_view cls) const { return cls == "SKNode"; }
    // Registered by every class that search can name (built-in classes register themselves).
    static void registerClassName(std::string_view cls);
    static bool isRegisteredClassName(std::string_view cls);

    // ---- Tree.
    // Adding a node that already has a parent moves it (the node object, its actions and
    // children are kept). Adding a node to itself or to one of its descendants is refused.
    void addChild(SKNodePtr child);
    void insertChild(SKNodePtr child, size_t index);
    void removeFromParent();
    void removeAllChildren();
    void removeChildren(const std::vector<SKNodePtr>& nodes);
    const std::vector<SKNodePtr>& children() const { return children_; }
    SKNode* parent() const { return parent_; }
    SKNodePtr parentPtr() const { return parent_ ? parent_->shared_from_this() : nullptr; }
    SKScene* scene() const;            // the scene at the root of this tree, or none
    SKNode* root();                    // the topmost ancestor (this node when it has no parent)
    bool inParentHierarchy(const SKNode* ancestor) const;  // true for ancestor == this too
    size_t indexInParent() const;      // position among the parent's children (0 without parent)

    // ---- Properties.
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    CGPoint position() const { return position_; }
    void setPosition(CGPoint p) { position_ = p; }
    CGFloat x() const { return position_.x; }
    CGFloat y() const { return position_.y; }
    void setX(CGFloat v) { position_.x = v; }
    void setY(CGFloat v) { position_.y = v; }
    float zPosition() const { return zPosition_; }
    void setZPosition(float z) { zPosition_ = z; }
    CGFloat zRotation() const { return zRotation_; }
    void setZRotation(CGFloat radians) { zRotation_ = radians; }
    CGFloat xScale() const { return xScale_; }
    CGFloat yScale() const { return yScale_; }
    void setXScale(CGFloat s) { xScale_ = s; }
    void setYScale(CGFloat s) { yScale_ = s; }
    void setScale(CGFloat s) { xScale_ = yScale_ = s; }
    CGFloat alpha() const { return alpha_; }
    void setAlpha(CGFloat a) { alpha_ = a; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { hidden_ = h; }
    bool isPaused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }
    CGFloat speed() const { return speed_; }
    void setSpeed(CGFloat s) { speed_ = s; }
    bool isUserInteractionEnabled() const { return userInteraction_; }
    void setUserInteractionEnabled(bool e) { userInteraction_ = e; }

    // The user-data dictionary; created empty on first use. setUserData shares the given object.
    DictionaryPtr userData();
    DictionaryPtr userDataIfAny() const { return userData_; }
    void setUserData(DictionaryPtr d) { userData_ = std::move(d); }

    // Accumulated values up the tree (this node included).
    float accumulatedZ() const;
    CGFloat accumulatedAlpha() const;
    CGFloat accumulatedSpeed() const;
    bool isHiddenInTree() const;   // this node or an ancestor is hidden
    bool isPausedInTree() const;   // this node or an ancestor is paused

    // By-name numeric property access (spring actions and custom animations): "x", "y",
    // "zPosition", "zRotation", "xScale", "yScale", "alpha", "speed"; subclasses add their own
    // ("width", "height", "colorBlendFactor" on sprites). Unknown names read as none and
    // refuse to be written.
    virtual std::optional<double> valueForKey(std::string_view key) const;
    virtual bool setValueForKey(std::string_view key, double value);

    // ---- Geometry.
    // The node's own content rectangle in its own coordinates (sprites: size around the anchor;
    // labels: the measured text box; shapes: the path bounds); none for plain nodes.
    virtual std::optional<CGRect> contentRect() const { return std::nullopt; }
    CGAffineTransform localTransform() const;   // own coordinates to the parent's
    CGAffineTransform nodeToRoot() const;       // own coordinates to the root of the tree
    // Frame in the parent's coordinates: the bounding box of the content rectangle under scale
    // and rotation; for a node without content, a zero-size rectangle at its position.
    CGRect frame() const;
    // Union of the frame and the accumulated frames of all visible children, in the parent's
    // coordinates.
    CGRect calculateAccumulatedFrame() const;
    // Point in the parent's coordinates inside the accumulated frame.
    bool contains(CGPoint pointInParent) const;
    // Point conversion between two nodes of one tree (position, scale and rotation honoured).
    // A node of another tree is treated as if it were the root.
    CGPoint convertPointFrom(CGPoint p, const SKNode* from) const;
    CGPoint convertPointTo(CGPoint p, const SKNode* to) const;
    // Descendants (this node excluded) whose frame contains the point, the point given in this
    // node's coordinates. Order: pre-order, parent before children, children in child order.
    std::vector<SKNodePtr> nodesAt(CGPoint p) const;
    // The node's own content, transformed to this node's coordinates, contains the point.
    bool contentContainsPoint(CGPoint pointInSelf) const;

    // ---- Search by name (see the file comment).
    SKNodePtr childNode(std::string_view name) const;
    // Visits every match; set stop to true to end early.
    void enumerateChildNodes(std::string_view name,
                             const std::function<void(const SKNodePtr&, bool& stop)>& visit) const;
    std::vector<SKNodePtr> findAll(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> childNodeAs(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(childNode(name));
    }

    // ---- Actions (implemented with the action engine, SKAction.cpp).
    // A new action starts at the next evaluation; a key replaces the running action of that key
    // without calling its completion. Removing an action never calls its completion.
    void run(SKActionPtr action);
    void run(SKActionPtr action, std::function<void()> completion);
    void run(SKActionPtr action, std::string key);
    SKActionPtr actionForKey(std::string_view key) const;
    bool hasActions() const;
    void removeActionForKey(std::string_view key);
    void removeAllActions();
    // Frame loop: runs this subtree's actions by dt seconds scaled by the accumulated speed of
    // the subtree; paused subtrees are skipped. dt is the parent's already-scaled time.
    void evaluateActions(double dt);
    // Per-frame work of a node besides its actions (emitters simulate here); dt already scaled
    // by the accumulated speed, never called while paused.
    virtual void advance(double dt) {}

    // ---- Physics.
    const std::shared_ptr<SKPhysicsBody>& physicsBody() const { return physicsBody_; }
    void setPhysicsBody(std::shared_ptr<SKPhysicsBody> b);

    // ---- Touches. The app delivers began, then moved/ended/cancelled of the same touch, to the
    // node that took it. The defaults do nothing.
    virtual void touchesBegan(const TouchSet& touches) {}
    virtual void touchesMoved(const TouchSet& touches) {}
    virtual void touchesEnded(const TouchSet& touches) {}
    virtual void touchesCancelled(const TouchSet& touches) {}

protected:
    explicit SKNode(DrawKind kind) : drawKind_(kind) {}
    // Called when the node enters or leaves a tree whose root is a presented scene (a hook for
    // subclasses; the scene itself is told through its view).
    virtual void didChangeParent() {}

private:
    friend struct ActionEngine;
    void detachFromParent();
    bool matchesComponent(std::string_view component) const;

    DrawKind drawKind_ = DrawKind::None;
    std::string name_;
    CGPoint position_;
    float zPosition_ = 0;
    CGFloat zRotation_ = 0;
    mutable CGFloat turnedBy_ = 0, turnCos_ = 1, turnSin_ = 0;  // localTransform's last angle
    CGFloat xScale_ = 1;
    CGFloat yScale_ = 1;
    CGFloat alpha_ = 1;
    CGFloat speed_ = 1;
    bool hidden_ = false;
    bool paused_ = false;
    bool userInteraction_ = false;
    DictionaryPtr userData_;
    SKNode* parent_ = nullptr;
    std::vector<SKNodePtr> children_;
    std::vector<std::shared_ptr<RunningAction>> actions_;
    std::shared_ptr<SKPhysicsBody> physicsBody_;
};

// Draw order of a tree: every visible node (hidden subtrees are left out; alpha is carried, the
// renderer skips what is fully transparent), each with its transform to the root and accumulated alpha. A crop node's subtree is
// kept together: a CropBegin entry, its descendants in their own order, then CropEnd; the group
// sits at the crop node's place in the order. Used by the renderer and the touch hit test.
struct DrawEntry {
    enum class Kind { Node, CropBegin, CropEnd };
    Kind kind = Kind::Node;
    SKNode* node = nullptr;
    CGAffineTransform toRoot;
    float alpha = 1;
    float z = 0;
};
std::vector<DrawEntry> buildDrawList(SKNode& root);

// The same order built into storage that is kept from one build to the next, so a frame that
// draws what the last one drew allocates nothing. forEach visits the entries in order without
// laying them out; entries() lays them out (once per build).
class DrawList {
public:
    void build(SKNode& root);
    template <class F>
    void forEach(F&& visit) const {
        if (!groups_.empty() && built_) forEachIn(0, visit);
    }
    const std::vector<DrawEntry>& entries() const;

private:
    struct Item {
        DrawEntry entry;
        std::uint32_t order = 0;  // pre-order index: ties of z keep it
        std::uint32_t group = 0;  // crop nodes: the group of their subtree
    };
    void collectChildren(SKNode& node, const CGAffineTransform& toRoot, float alpha, float z, size_t group);
    template <class F>
    void forEachIn(size_t group, F& visit) const {
        for (const Item& it : groups_[group]) {
            visit(it.entry);
            if (it.entry.kind == DrawEntry::Kind::CropBegin) {
                forEachIn(it.group, visit);
                DrawEntry end = it.entry;
                end.kind = DrawEntry::Kind::CropEnd;
                visit(end);
            }
        }
    }

    std::vector<std::vector<Item>> groups_;  // [0]: the tree; one more per crop node
    size_t groupsUsed_ = 0;
    std::uint32_t counter_ = 0;
    bool built_ = false;
    mutable bool laidOut_ = false;
    mutable std::vector<DrawEntry> entries_;
};
