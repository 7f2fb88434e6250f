/*
 * Implements the scene tree and the flattening of it into a draw list. Parents own their children
 * through shared pointers, while each child holds a plain back pointer that insertion, removal and
 * the destructor keep in step. Everything inherited, such as z, alpha, visibility and coordinates,
 * is worked out on demand by climbing those back pointers, so nothing has to be refreshed when a
 * node moves in the tree. Searches walk downwards by path. DrawList walks the visible nodes once
 * per build, giving each one its combined transform, alpha and z, then sorts group by group.
 */
#include "platform/scene/SKNode.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/scene/SKCropNode.h"
#include "platform/scene/SKPhysicsBody.h"
#include "platform/scene/SKScene.h"

namespace {

// The set is built on the first call, so a class can be registered from another file's static
// initialiser whatever the initialisation order. The transparent comparator lets a string_view be
// looked up without building a string.
std::set<std::string, std::less<>>& classNames() {
    static std::set<std::string, std::less<>> names = {
        "SKNode",      "SKSpriteNode", "SKLabelNode", "SKShapeNode",
        "SKCropNode",  "SKEmitterNode", "SKScene"};
    return names;
}

// Glob match with '*' only.
bool globMatch(std::string_view pattern, std::string_view text) {
    // Without a star this is plain equality, which settles most names cheaply.
    if (pattern.find('*') == std::string_view::npos) return pattern == text;
    size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == text[t]) {
            ++p; ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remember the star and let it match nothing at first; mark is where the text it may
            // swallow begins.
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            // On a mismatch, the last star takes one more character and matching resumes just
            // after it. For "a*c" against "abcc" the star first takes "b", then "bc", and the
            // final "c" ends the match. Only the latest star needs retrying.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The text is used up, so whatever is left of the pattern may only be stars, skipped above.
    return p == pattern.size();
}

std::vector<std::string_view> splitComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The test is <= so that a trailing slash yields a last empty part: "a/" gives "a" and "".
    // enumerateChildNodes relies on this to reject such paths. The views point into the path,
    // which must outlive them.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

SKNode::SKNode() = default;

SKNode::~SKNode() {
    // Children held by someone else outlive this node, and their back pointer would dangle if it
    // were not cleared.
    for (auto& c : children_) c->parent_ = nullptr;
}

void SKNode::registerClassName(std::string_view cls) { classNames().emplace(cls); }

bool SKNode::isRegisteredClassName(std::string_view cls) {
    return classNames().find(cls) != classNames().end();
}

// ---- Tree ---------------------------------------------------------------------------------

void SKNode::addChild(SKNodePtr child) { insertChild(std::move(child), children_.size()); }

// Does nothing for a null child, for the node itself or for one of its ancestors, since that would
// close a cycle and the climbs to the root would never end. A child under another parent is moved,
// and didChangeParent runs once, after the new parent is set.
void SKNode::insertChild(SKNodePtr child, size_t index) {
    if (!child || child.get() == this || inParentHierarchy(child.get())) return;
    SKNodePtr keep = child;  // detaching may drop the last owner
    if (child->parent_ == this) {
        // Moving within the same parent: the index counts positions without the child.
        auto it = std::find(children_.begin(), children_.end(), child);
        children_.erase(it);
        child->parent_ = nullptr;
    } else {
        child->detachFromParent();
    }
    // Clamped after the removal, as the list may have become shorter. With children A, B, C,
    // addChild(A) asks for index 3, which becomes 2 and gives B, C, A.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->parent_ = this;
    child->didChangeParent();
}

// Unlinks without calling didChangeParent; the callers do that once the tree is in its final
// state.
void SKNode::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const SKNodePtr& n) { return n.get() == this; });
    // Cleared before the erase, because the erase may free this node.
    parent_ = nullptr;
    if (it != siblings.end()) siblings.erase(it);  // may destroy this node: touch nothing after
}

void SKNode::removeFromParent() {
    // The node must be owned by a shared_ptr by the time it has a parent, as shared_from_this
    // needs one.
    if (!parent_) return;
    // Keep the node alive through the hook; whoever else holds it keeps it afterwards.
    SKNodePtr keep = shared_from_this();
    detachFromParent();
    didChangeParent();
}

void SKNode::removeAllChildren() {
    // The list is moved aside first, so the hooks see a node without children and may add new ones
    // without disturbing this loop. It also keeps the old children alive until all hooks have run.
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old) {
        c->parent_ = nullptr;
        c->didChangeParent();
    }
}

void SKNode::removeChildren(const std::vector<SKNodePtr>& nodes) {
    for (const auto& n : nodes)
        if (n && n->parent_ == this) n->removeFromParent();
}

SKNode* SKNode::root() {
    SKNode* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

SKScene* SKNode::scene() const {
    const SKNode* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost node is not a scene, as in a tree not yet attached to one.
    return dynamic_cast<SKScene*>(const_cast<SKNode*>(n));
}

// The climb starts at this node, so a node counts as being in its own hierarchy.
bool SKNode::inParentHierarchy(const SKNode* ancestor) const {
    for (const SKNode* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

size_t SKNode::indexInParent() const {
    // Returns 0 without a parent, the same as for a first child; test the parent to tell them
    // apart.
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return i;
    return 0;
}

// ---- Properties ---------------------------------------------------------------------------

DictionaryPtr SKNode::userData() {
    // Created on first request, so nodes that are never asked carry no dictionary.
    if (!userData_) userData_ = Dictionary::make();
    return userData_;
}

// z adds up along the path to the root, whereas alpha and speed below multiply: two nested nodes
// of alpha 0.5 give 0.25.
float SKNode::accumulatedZ() const {
    float z = 0;
    for (const SKNode* n = this; n; n = n->parent_) z += n->zPosition_;
    return z;
}

CGFloat SKNode::accumulatedAlpha() const {
    CGFloat a = 1;
    for (const SKNode* n = this; n; n = n->parent_) a *= n->alpha_;
    return a;
}

CGFloat SKNode::accumulatedSpeed() const {
    CGFloat s = 1;
    for (const SKNode* n = this; n; n = n->parent_) s *= n->speed_;
    return s;
}

bool SKNode::isHiddenInTree() const {
    for (const SKNode* n = this; n; n = n->parent_)
        if (n->hidden_) return true;
    return false;
}

bool SKNode::isPausedInTree() const {
    for (const SKNode* n = this; n; n = n->parent_)
        if (n->paused_) return true;
    return false;
}

std::optional<double> SKNode::valueForKey(std::string_view key) const {
    if (key == "x") return position_.x;
    if (key == "y") return position_.y;
    if (key == "zPosition") return zPosition_;
    if (key == "zRotation") return zRotation_;
    if (key == "xScale") return xScale_;
    if (key == "yScale") return yScale_;
    if (key == "alpha") return alpha_;
    if (key == "speed") return speed_;
    return std::nullopt;
}

// Accepts the same keys as valueForKey and returns false for others, changing nothing. A subclass
// with more keys overrides both.
bool SKNode::setValueForKey(std::string_view key, double v) {
    if (key == "x") position_.x = v;
    else if (key == "y") position_.y = v;
    else if (key == "zPosition") zPosition_ = static_cast<float>(v);
    else if (key == "zRotation") zRotation_ = v;
    else if (key == "xScale") xScale_ = v;
    else if (key == "yScale") yScale_ = v;
    else if (key == "alpha") alpha_ = v;
    else if (key == "speed") speed_ = v;
    else return false;
    return true;
}

void SKNode::setPhysicsBody(std::shared_ptr<SKPhysicsBody> b) { physicsBody_ = std::move(b); }

// ---- Geometry -----------------------------------------------------------------------------

CGAffineTransform SKNode::localTransform() const {
    // The order is scale, then rotation, then translation. Scaling therefore follows the node's
    // own axes, and the position is not affected by either.
    CGAffineTransform t = CGAffineTransform::scale(xScale_, yScale_);
    if (zRotation_ != 0) {
        // The cosine and sine of the last angle are kept: most nodes turn seldom, and every
        // frame's draw list asks again.
        if (zRotation_ != turnedBy_) {
            // The angle is stored together with its cosine and sine, since the three are only
            // valid as a set. The angle is in radians.
            turnedBy_ = zRotation_;
            turnCos_ = std::cos(zRotation_);
            turnSin_ = std::sin(zRotation_);
        }
        t = t.then(CGAffineTransform{turnCos_, turnSin_, -turnSin_, turnCos_, 0, 0});
    }
    return t.then(CGAffineTransform::translation(position_.x, position_.y));
}

CGAffineTransform SKNode::nodeToRoot() const {
    // The root's own transform is not applied: root coordinates are the root's own space.
    CGAffineTransform t;
    // Each step appends the parent's transform after those below it. A node at x 5 in a parent at
    // x 10 maps its origin to 15, whatever the root's own position.
    for (const SKNode* n = this; n && n->parent_; n = n->parent_) t = t.then(n->localTransform());
    return t;
}

CGRect SKNode::frame() const {
    // The result is in the parent's coordinates. A node without content gives an empty rectangle
    // at its position.
    if (auto r = contentRect()) return localTransform().apply(*r);
    return {position_, CGSize{}};
}

// The union of this node's frame and those of its visible descendants, in the parent's
// coordinates. Each child reports in this node's space, so its rectangle goes through this node's
// transform before it is merged.
CGRect SKNode::calculateAccumulatedFrame() const {
    CGRect acc = frame();
    bool have = contentRect().has_value();
    const CGAffineTransform t = localTransform();
    for (const auto& c : children_) {
        if (c->hidden_) continue;
        const CGRect childFrame = c->calculateAccumulatedFrame();
        // A child with no content and no visible children is only a point; counting it would
        // stretch the box to its position.
        if (childFrame.isEmpty() && !c->contentRect()) {
            bool any = false;
            for (const auto& g : c->children_) any = any || !g->hidden_;
            if (!any) continue;
        }
        const CGRect r = t.apply(childFrame);
        // A node without content of its own starts from the first child that counts, so its bare
        // position does not enlarge the box.
        if (!have) {
            acc = r;
            have = true;
        } else {
            const CGFloat x0 = std::min(acc.minX(), r.minX()), y0 = std::min(acc.minY(), r.minY());
            const CGFloat x1 = std::max(acc.maxX(), r.maxX()), y1 = std::max(acc.maxY(), r.maxY());
            acc = {x0, y0, x1 - x0, y1 - y0};
        }
    }
    return acc;
}

// Takes a point in the parent's coordinates and counts descendants; contentContainsPoint takes one
// in this node's own coordinates and tests only its content.
bool SKNode::contains(CGPoint p) const { return calculateAccumulatedFrame().contains(p); }

bool SKNode::contentContainsPoint(CGPoint p) const {
    auto r = contentRect();
    return r && r->contains(p);
}

CGPoint SKNode::convertPointFrom(CGPoint p, const SKNode* from) const {
    if (!from || from == this) return p;
    // Goes up to the root and back down, so both nodes must share a root for the result to mean
    // anything. A null node leaves the point unchanged.
    const CGPoint inRoot = from->nodeToRoot().apply(p);
    return nodeToRoot().inverted().apply(inRoot);
}

CGPoint SKNode::convertPointTo(CGPoint p, const SKNode* to) const {
    if (!to) return p;
    return to->convertPointFrom(p, this);
}

std::vector<SKNodePtr> SKNode::nodesAt(CGPoint p) const {
    std::vector<SKNodePtr> out;
    // p is in this node's coordinates; each child's frame is in this node's coordinates.
    std::function<void(const SKNode&, CGPoint)> walk = [&](const SKNode& n, CGPoint local) {
        for (const auto& c : n.children_) {
            // Descent does not depend on this test, because children may lie outside their
            // parent's frame. Hidden nodes are reported too, and the order is parents before their
            // children.
            if (c->frame().contains(local) && c->contentRect()) out.push_back(c);
            walk(*c, c->localTransform().inverted().apply(local));
        }
    };
    walk(*this, p);
    return out;
}

// ---- Search -------------------------------------------------------------------------------

bool SKNode::matchesComponent(std::string_view component) const {
    if (component == "*") return true;
    // Wildcards apply to the node's name only; a class has to be spelled out in full and be
    // registered, and then subclasses match as well.
    if (globMatch(component, name_)) return true;
    return isRegisteredClassName(component) && isKindOfClass(component);
}

void SKNode::enumerateChildNodes(
    std::string_view path, const std::function<void(const SKNodePtr&, bool& stop)>& visit) const {
    if (path.empty()) return;
    bool recursive = false;
    const SKNode* start = this;
    // The double slash has to be tested before the single one, which it also starts with. "//a"
    // searches the whole tree, ".//a" the descendants of this node, "/a" the root's children and
    // "a" this node's children.
    if (path.substr(0, 2) == "//") {
        recursive = true;
        start = const_cast<SKNode*>(this)->root();
        path.remove_prefix(2);
    } else if (path.substr(0, 3) == ".//") {
        recursive = true;
        path.remove_prefix(3);
    } else if (path.front() == '/') {
        start = const_cast<SKNode*>(this)->root();
        path.remove_prefix(1);
    }
    const auto parts = splitComponents(path);
    for (auto part : parts)
        if (part.empty()) return;

    bool stop = false;
    // Matches the remaining components among the children of n, pre-order.
    std::function<void(const SKNode&, size_t)> matchFrom = [&](const SKNode& n, size_t idx) {
        for (const auto& c : n.children_) {
            if (stop) return;
            if (c->matchesComponent(parts[idx])) {
                if (idx + 1 == parts.size()) {
                    // Own reference, so the node survives the callback even if that removes it
                    // from the tree.
                    SKNodePtr keep = c;
                    visit(keep, stop);
                } else {
                    matchFrom(*c, idx + 1);
                }
            }
        }
    };
    if (!recursive) {
        matchFrom(*start, 0);
        return;
    }
    // Recursive: every descendant may start the path; visit in pre-order.
    std::function<void(const SKNode&)> walk = [&](const SKNode& n) {
        for (const auto& c : n.children_) {
            if (stop) return;
            if (c->matchesComponent(parts[0])) {
                if (parts.size() == 1) {
                    SKNodePtr keep = c;
                    visit(keep, stop);
                } else {
                    matchFrom(*c, 1);
                }
            }
            // The callback may have set stop just above; without this test the walk would still
            // enter the subtree.
            if (stop) return;
            walk(*c);
        }
    };
    walk(*start);
}

// Returns the first match in pre-order, or null; setting stop ends the search there.
SKNodePtr SKNode::childNode(std::string_view name) const {
    SKNodePtr found;
    enumerateChildNodes(name, [&](const SKNodePtr& n, bool& stop) {
        found = n;
        stop = true;
    });
    return found;
}

std::vector<SKNodePtr> SKNode::findAll(std::string_view name) const {
    std::vector<SKNodePtr> out;
    enumerateChildNodes(name, [&](const SKNodePtr& n, bool&) { out.push_back(n); });
    return out;
}

// ---- Draw order ---------------------------------------------------------------------------

void DrawList::collectChildren(SKNode& node, const CGAffineTransform& toRoot, float alpha, float z, size_t group) {
    // A hidden child is skipped with its whole subtree. Transform, alpha and z are passed down
    // already combined, so a child at z 2 under a parent at z 3 gets 5 without climbing the tree.
    for (const auto& c : node.children()) {
        if (c->isHidden()) continue;
        Item item;
        item.entry.node = c.get();
        item.entry.toRoot = c->localTransform().then(toRoot);
        item.entry.alpha = alpha * static_cast<float>(c->alpha());
        item.entry.z = z + c->zPosition();
        // Numbered before descending, so at equal z a parent draws before its children and earlier
        // siblings before later ones.
        item.order = counter_++;
        if (c->drawKind() == SKNode::DrawKind::Crop) {
            // The crop's subtree is ordered among itself and drawn as one group at the crop's place.
            item.entry.kind = DrawEntry::Kind::CropBegin;
            // Groups are named by index, not by reference, because adding one here may move the
            // vector while outer calls are still filling theirs. Vectors from earlier builds are
            // cleared and reused with their storage.
            const size_t inner = groupsUsed_++;
            if (groups_.size() < groupsUsed_) groups_.emplace_back();
            groups_[inner].clear();
            item.group = static_cast<std::uint32_t>(inner);
            // The crop itself goes into the surrounding group and its descendants into the inner
            // one. A descendant's z therefore orders it only within the crop and cannot lift it
            // above nodes outside.
            groups_[group].push_back(item);
            collectChildren(*c, item.entry.toRoot, item.entry.alpha, item.entry.z, inner);
            continue;
        }
        groups_[group].push_back(item);
        collectChildren(*c, item.entry.toRoot, item.entry.alpha, item.entry.z, group);
    }
}

void DrawList::build(SKNode& root) {
    // Both flags drop first, so a hidden root leaves the list marked as not built and entries()
    // does not return the previous layout.
    built_ = false;
    laidOut_ = false;
    if (root.isHidden()) return;
    groupsUsed_ = 1;
    counter_ = 0;
    if (groups_.empty()) groups_.emplace_back();
    groups_[0].clear();
    // The root draws in its own coordinates (its own transform is the view's business).
    Item self;
    self.entry.node = &root;
    self.entry.alpha = static_cast<float>(root.alpha());
    self.entry.z = root.zPosition();
    self.order = counter_++;
    groups_[0].push_back(self);
    collectChildren(root, CGAffineTransform{}, self.entry.alpha, self.entry.z, 0);
    // Pre-order is the order unless z says otherwise; (z, order) is unique, so sort needs no
    // stability (and no buffer).
    const auto before = [](const Item& a, const Item& b) {
        if (a.entry.z != b.entry.z) return a.entry.z < b.entry.z;
        return a.order < b.order;
    };
    for (size_t g = 0; g < groupsUsed_; ++g) {
        std::vector<Item>& items = groups_[g];
        // Scenes that leave z alone are already in order, and one linear check then saves the
        // sort.
        if (!std::is_sorted(items.begin(), items.end(), before)) std::sort(items.begin(), items.end(), before);
    }
    built_ = true;
}

const std::vector<DrawEntry>& DrawList::entries() const {
    // The flat copy is made on first request after a build and kept until the next one. The
    // entries hold plain node pointers, so the nodes must outlive their use.
    if (!laidOut_) {
        entries_.clear();
        forEach([this](const DrawEntry& e) { entries_.push_back(e); });
        laidOut_ = true;
    }
    return entries_;
}

std::vector<DrawEntry> buildDrawList(SKNode& root) {
    DrawList list;
    list.build(root);
    // Returned by value, as the list itself ends with this call.
    return list.entries();
}
