/*
 * Keeps the table of node classes that scenes can name, with a base class, a factory and optional
 * hooks for each. The built-in classes enter the table when it is first used, and game classes are
 * added through registerClass, which refuses entries that would break the base chains. The
 * configure hooks copy properties from a SceneReader onto a node that already exists, and a
 * property that does not read leaves the node's own value alone. A separate set of names marks
 * classes as not loadable, whatever the class table says about them.
 */
#include "platform/scene/ClassRegistry.h"

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/foundation/Console.h"
#include "platform/scene/SKCropNode.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKScene.h"
#include "platform/scene/SKShader.h"
#include "platform/scene/SKShapeNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SKTexture.h"
#include "platform/scene/SceneLoader.h"

namespace {

// ---- Built-in configure hooks ----------------------------------------------------------------

// Runs the class's hook only when the factory really made that class; a game factory that made
// something else gets one line instead of a crash.
template <class T>
T* as(SKNode& node, SceneReader& in, std::string_view cls) {
    // An object of a class derived from T passes too, so a factory may return a more specialised
    // node. Null tells the calling hook to return without reading its properties.
    T* t = dynamic_cast<T*>(&node);
    if (!t)
        Console::line("SceneLoader: " + in.where() + ": the node made is a " +
                      std::string(node.className()) + ", not a " + std::string(cls) +
                      "; its " + std::string(cls) + " properties are ignored");
    return t;
}

std::optional<SKBlendMode> blendMode(SceneReader& in) {
    // The order must match the names passed to choice below, because the returned index picks the
    // mode: "multiply" is index 2.
    static const SKBlendMode modes[] = {SKBlendMode::Alpha, SKBlendMode::Add,
                                        SKBlendMode::Multiply, SKBlendMode::Replace};
    if (auto i = in.choice("blendMode", {"alpha", "add", "multiply", "replace"})) return modes[*i];
    return std::nullopt;
}

void configureNode(SKNode& n, SceneReader& in) {
    if (auto v = in.text("name")) n.setName(*v);
    if (auto v = in.point("position")) n.setPosition(*v);
    if (auto v = in.number("z")) n.setZPosition(static_cast<float>(*v));
    if (auto v = in.number("rotation")) n.setZRotation(*v);
    // Looks at the raw JSON first to tell the two accepted forms apart: an array gives separate x
    // and y factors, anything else is read as one number for both.
    if (auto it = in.json().find("scale"); it != in.json().end()) {
        if (it->is_array()) {
            if (auto s = in.point("scale")) {
                n.setXScale(s->x);
                n.setYScale(s->y);
            }
        } else if (auto s = in.number("scale")) {
            n.setScale(*s);
        }
    }
    // Read after "scale" so that a single axis can override it: scale 2 with yScale 3 ends as 2 by
    // 3.
    if (auto v = in.number("xScale")) n.setXScale(*v);
    if (auto v = in.number("yScale")) n.setYScale(*v);
    if (auto v = in.number("alpha")) n.setAlpha(*v);
    if (auto v = in.number("speed")) n.setSpeed(*v);
    if (auto v = in.boolean("hidden")) n.setHidden(*v);
    if (auto v = in.boolean("paused")) n.setPaused(*v);
    if (auto v = in.boolean("userInteraction")) n.setUserInteractionEnabled(*v);
    // Builds a new dictionary for this node from the JSON object; without such an object the
    // node's user data is not touched.
    if (const auto* ud = in.object("userData")) n.setUserData(Dictionary::fromJson(*ud));
}

void configureSprite(SKNode& node, SceneReader& in) {
    auto* s = as<SKSpriteNode>(node, in, "SKSpriteNode");
    if (!s) return;
    if (auto name = in.resourceName("texture")) {
        auto tex = SKTexture::imageNamed(*name);
        s->setTexture(tex);
        // The texture's own size is a default that an explicit "size" below replaces, so this must
        // stay ahead of it. When no texture comes back, the size is left as it was.
        if (tex) s->setSize(tex->size());
    }
    if (auto v = in.size("size")) s->setSize(*v);
    if (auto v = in.color("color")) s->setColor(*v);
    if (auto v = in.number("colorBlendFactor")) s->setColorBlendFactor(*v);
    if (auto v = in.point("anchor")) s->setAnchorPoint(*v);
    if (auto v = in.rect("centerRect")) s->setCenterRect(*v);
    if (auto v = blendMode(in)) s->setBlendMode(*v);
    if (auto name = in.resourceName("shader")) {
        if (auto sh = SKShader::fileNamed(*name)) s->setShader(sh);  // a missing file logs its line
    }
}

void configureLabel(SKNode& node, SceneReader& in) {
    auto* l = as<SKLabelNode>(node, in, "SKLabelNode");
    if (!l) return;
    if (auto v = in.text("fontName")) l->setFontName(*v);
    if (auto v = in.number("fontSize")) l->setFontSize(*v);
    if (auto v = in.color("fontColor")) l->setFontColor(*v);
    if (auto v = in.color("color")) l->setColor(*v);
    if (auto v = in.number("colorBlendFactor")) l->setColorBlendFactor(*v);
    if (auto v = blendMode(in)) l->setBlendMode(*v);
    // As with the blend modes, position in this array must follow the order of the names passed to
    // choice; the same holds for the vertical modes.
    static const SKLabelHorizontalAlignmentMode hModes[] = {SKLabelHorizontalAlignmentMode::Center,
                                                            SKLabelHorizontalAlignmentMode::Left,
                                                            SKLabelHorizontalAlignmentMode::Right};
    if (auto i = in.choice("horizontalAlignment", {"center", "left", "right"}))
        l->setHorizontalAlignmentMode(hModes[*i]);
    static const SKLabelVerticalAlignmentMode vModes[] = {
        SKLabelVerticalAlignmentMode::Baseline, SKLabelVerticalAlignmentMode::Center,
        SKLabelVerticalAlignmentMode::Top, SKLabelVerticalAlignmentMode::Bottom};
    if (auto i = in.choice("verticalAlignment", {"baseline", "center", "top", "bottom"}))
        l->setVerticalAlignmentMode(vModes[*i]);
    if (auto v = in.integer("numberOfLines")) l->setNumberOfLines(*v);
    if (auto v = in.number("preferredMaxLayoutWidth")) l->setPreferredMaxLayoutWidth(*v);
    if (auto v = in.text("text")) l->setText(*v);
    // Must come after the text and font colour are set, since the outlined text is built from the
    // label's current values. A label without text gets an empty outlined string.
    if (const auto* o = in.object("outline")) {
        SceneReader out(*o, in.where() + ": \"outline\"", "", "", in.depth());
        auto color = out.color("color");
        auto width = out.number("width");
        // Both parts are required; with one missing, the problem is reported and the label keeps
        // its plain text.
        if (!color || !width) {
            in.bad("outline", "needs a \"color\" and a \"width\"");
        } else {
            AttributedText a;
            a.text = l->text().value_or("");
            a.strokeColor = *color;
            a.strokeWidth = *width;
            a.foregroundColor = l->fontColor();
            l->setAttributedText(a);
        }
    }
}

void configureShape(SKNode& node, SceneReader& in) {
    auto* s = as<SKShapeNode>(node, in, "SKShapeNode");
    if (!s) return;
    // Stays empty when no geometry property reads, in which case the node's path is not replaced
    // and "dash" is not looked at. Otherwise the first that reads wins, in the order rect, size,
    // ellipse, circle, points.
    std::optional<CGPath> path;
    if (auto r = in.rect("rect")) {
        const double radius = in.number("cornerRadius").value_or(0);
        path = radius > 0 ? CGPath::roundedRect(*r, radius, radius) : CGPath::rect(*r);
    } else if (auto size = in.size("size")) {
        // Centres the rectangle on the node's origin: a size of 100 by 40 gives (-50, -20, 100,
        // 40). The "rect" form above keeps the corner it was given.
        path = CGPath::rect(CGRect(-size->width / 2, -size->height / 2, size->width, size->height));
    } else if (auto e = in.rect("ellipse")) {
        path = CGPath::ellipse(*e);
    } else if (auto radius = in.number("circle")) {
        // The number is a radius, so 10 gives an ellipse inside (-10, -10, 20, 20).
        path = CGPath::ellipse(CGRect(-*radius, -*radius, 2 * *radius, 2 * *radius));
    } else if (auto pts = in.points("points")) {
        // An empty list still produces a path, so it replaces the node's path with an empty one.
        // "closed" is consulted for this form alone.
        CGPath p;
        if (!pts->empty()) p.addLines(*pts);
        if (in.boolean("closed").value_or(false) && !pts->empty()) p.close();
        path = p;
    }
    if (path) {
        if (auto dash = in.numbers("dash")) {
            // Stricter than CGPath::dashed, which accepts zero lengths: one zero, or an empty
            // list, is reported and the shape keeps its solid path.
            bool positive = !dash->empty();
            for (double d : *dash) positive = positive && d > 0;
            // Replaces the outline with its dashes before the node sees it, so the node holds open
            // line pieces and not the original curves, unless dashed returned the path unchanged.
            if (positive) path = path->dashed(in.number("dashPhase").value_or(0), *dash);
            else in.bad("dash", "must hold positive lengths");
        }
        s->setPath(*path);
    }
    if (auto v = in.color("fillColor")) s->setFillColor(*v);
    if (auto v = in.color("strokeColor")) s->setStrokeColor(*v);
    if (auto v = in.number("lineWidth")) s->setLineWidth(*v);
    if (auto v = in.number("glowWidth")) s->setGlowWidth(*v);
    if (auto v = blendMode(in)) s->setBlendMode(*v);
}

void configureCrop(SKNode& node, SceneReader& in) {
    auto* c = as<SKCropNode>(node, in, "SKCropNode");
    if (!c) return;
    if (in.has("mask")) {
        // A mask that could not be made leaves the crop node's current mask in place.
        if (auto mask = in.node("mask")) c->setMaskNode(mask);
    }
}

void configureEmitter(SKNode& node, SceneReader& in) {
    auto* e = as<SKEmitterNode>(node, in, "SKEmitterNode");
    if (!e) return;
    // The file goes first, so the inline particle settings are applied to an emitter the file has
    // already set up.
    if (auto file = in.resourceName("file")) e->loadFile(*file);
    if (const auto* o = in.object("particles")) e->applySettings(*o, in.where() + ": \"particles\"");
}

void configureScene(SKNode& node, SceneReader& in) {
    auto* s = as<SKScene>(node, in, "SKScene");
    if (!s) return;
    if (auto v = in.size("size")) s->setSize(*v);
    if (auto v = in.point("anchor")) s->setAnchorPoint(*v);
    if (auto v = in.color("backgroundColor")) s->setBackgroundColor(*v);
    static const SKSceneScaleMode modes[] = {SKSceneScaleMode::AspectFill, SKSceneScaleMode::AspectFit,
                                             SKSceneScaleMode::Fill, SKSceneScaleMode::ResizeFill};
    if (auto i = in.choice("scaleMode", {"aspectFill", "aspectFit", "fill", "resizeFill"}))
        s->setScaleMode(modes[*i]);
    // Gravity is written as a point in the scene file and stored as a vector on this scene's own
    // physics world.
    if (auto g = in.point("gravity")) s->physicsWorld().gravity = CGVector(g->x, g->y);
}

// ---- The table -------------------------------------------------------------------------------

struct Table {
    // The transparent comparator allows lookups by string_view without building a string. Map
    // entries do not move when others are added, so pointers handed out by find stay valid as
    // registration goes on.
    std::map<std::string, ClassRegistry::ClassInfo, std::less<>> classes;
    std::set<std::string, std::less<>> nonArchivable;

    Table() {
        auto add = [&](std::string name, std::string base, ClassRegistry::Factory f,
                       ClassRegistry::Configure c) {
            // Every class name is made known to SKNode as well as to this table; registerClass and
            // registerNonArchivable do the same.
            SKNode::registerClassName(name);
            classes[name] = ClassRegistry::ClassInfo{name, std::move(base), std::move(f), std::move(c), {}};
        };
        // SKNode has an empty base, which is what ends the walks up the base chain. The built-ins
        // have no load callback.
        add("SKNode", "", [] { return SKNode::make(); }, configureNode);
        add("SKSpriteNode", "SKNode", [] { return SKNode::make<SKSpriteNode>(); }, configureSprite);
        add("SKLabelNode", "SKNode", [] { return SKNode::make<SKLabelNode>(); }, configureLabel);
        add("SKShapeNode", "SKNode", [] { return SKNode::make<SKShapeNode>(); }, configureShape);
        add("SKCropNode", "SKNode", [] { return SKNode::make<SKCropNode>(); }, configureCrop);
        add("SKEmitterNode", "SKNode", [] { return SKNode::make<SKEmitterNode>(); }, configureEmitter);
        add("SKScene", "SKNode", [] { return SKNode::make<SKScene>(); }, configureScene);
    }

    // Must list the same names as the constructor. A built-in added there but not here could be
    // replaced through registerClass.
    static bool isBuiltIn(std::string_view name) {
        return name == "SKNode" || name == "SKSpriteNode" || name == "SKLabelNode" ||
               name == "SKShapeNode" || name == "SKCropNode" || name == "SKEmitterNode" ||
               name == "SKScene";
    }
};

Table& table() {
    // Built on first use, so a class registered during static initialisation in another source
    // file still finds the built-ins in place.
    static Table t;
    return t;
}

}  // namespace

namespace ClassRegistry {

// Returns false after one console line when an entry is refused, and the table is then unchanged.
// The base must already be registered, so a family of classes is registered from the top down. The
// two hooks may be empty; the factory may not.
bool registerClass(std::string_view name, std::string_view baseClass, Factory factory,
                   DidLoad didLoadFromFile, Configure configure) {
    auto& t = table();
    const std::string n(name);
    if (n.empty() || !factory) {
        Console::line("ClassRegistry: class \"" + n + "\" needs a name and a factory; not registered");
        return false;
    }
    if (Table::isBuiltIn(name)) {
        Console::line("ClassRegistry: \"" + n + "\" is a built-in class; not replaced");
        return false;
    }
    if (baseClass == name || t.classes.find(baseClass) == t.classes.end()) {
        Console::line("ClassRegistry: class \"" + n + "\" names an unregistered base class \"" +
                      std::string(baseClass) + "\"; not registered");
        return false;
    }
    // A base chain must end at SKNode: re-registering a base under one of its own descendants
    // would loop, so refuse a base that inherits from the new class.
    if (inheritsFrom(baseClass, name)) {
        Console::line("ClassRegistry: class \"" + n + "\" would be its own ancestor; not registered");
        return false;
    }
    SKNode::registerClassName(name);
    // Registering a game class again replaces its whole entry, hooks included. The entry is
    // assigned in place, so a ClassInfo pointer obtained earlier now shows the new contents.
    t.classes[n] = ClassInfo{n, std::string(baseClass), std::move(factory), std::move(configure),
                             std::move(didLoadFromFile)};
    return true;
}

// The name need not be a registered class, and the mark can be set before or after registerClass.
// There is no call that removes it.
void registerNonArchivable(std::string_view name) {
    SKNode::registerClassName(name);
    table().nonArchivable.emplace(name);
}

// Returns null for an unknown name. The non-archivable mark is ignored here; isLoadable is the
// check that combines both. The pointer refers to the table's own entry, so the caller must not
// free it.
const ClassInfo* find(std::string_view name) {
    auto& c = table().classes;
    auto it = c.find(name);
    return it == c.end() ? nullptr : &it->second;
}

bool isNonArchivable(std::string_view name) {
    auto& n = table().nonArchivable;
    return n.find(name) != n.end();
}

bool isLoadable(std::string_view name) { return find(name) && !isNonArchivable(name); }

// A registered class counts as inheriting from itself, and an unregistered name inherits from
// nothing. The step limit means that at most 64 classes, the starting one included, are compared.
bool inheritsFrom(std::string_view name, std::string_view cls) {
    int steps = 0;
    for (const ClassInfo* info = find(name); info && steps < 64;
         info = info->base.empty() ? nullptr : find(info->base), ++steps)
        if (info->name == cls) return true;
    return false;
}

std::vector<const ClassInfo*> chain(std::string_view name) {
    std::vector<const ClassInfo*> out;
    for (const ClassInfo* info = find(name); info; info = info->base.empty() ? nullptr : find(info->base)) {
        // Inserting at the front puts the root first: "SKSpriteNode" gives SKNode, then
        // SKSpriteNode. An unknown name gives an empty list, and so does a chain of more than 64
        // classes.
        out.insert(out.begin(), info);
        if (out.size() > 64) return {};  // a cycle cannot be made through registerClass; be safe
    }
    return out;
}

}  // namespace ClassRegistry
