/*
 * Turns a JSON layout into view trees in two stages. nibWithName resolves the name, parses the
 * text and checks that "views" is a list; instantiate then walks that stored document as often as
 * asked. buildView makes each view through the class registry, sets its properties through a
 * ViewReader, recurses into the subviews and collects named outlets, which are connected once the
 * whole tree stands. Classes are looked up while building, so a custom class must be registered
 * before instantiate runs, not before the file is loaded.
 */
#include "platform/app/UINib.h"

#include <map>

#include <nlohmann/json.hpp>

#include "platform/app/UIImageView.h"
#include "platform/app/UILabel.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Value.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"

using Json = nlohmann::json;

namespace {

// Top-level views have depth 0 and depth 64 is still accepted, so a tree can be 65 views deep. The
// JSON nesting limit in nibWithName is derived from this value too.
constexpr int kMaxDepth = 64;

std::map<std::string, UINib::Factory, std::less<>>& registry() {
    // Built on first use, so registerClass works even when called from another file's static
    // initialiser.
    static std::map<std::string, UINib::Factory, std::less<>> classes = [] {
        std::map<std::string, UINib::Factory, std::less<>> m;
        m["UIView"] = [] { return std::make_shared<UIView>(); };
        m["UIImageView"] = [] { return std::make_shared<UIImageView>(); };
        m["UILabel"] = [] { return std::make_shared<UILabel>(); };
        return m;
    }();
    return classes;
}

std::string quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Typed reads of one view object; a present value of the wrong type logs one line naming the
// file, the view and the key, and reads as none.
class ViewReader {
public:
    // Keeps a reference to the object, which must outlive the reader.
    ViewReader(const Json& object, std::string where) : object_(object), where_(std::move(where)) {}
    const std::string& where() const { return where_; }

    void bad(std::string_view key, std::string_view problem) const {
        Console::line("UINib: " + where_ + ": " + quote(key) + " " + std::string(problem) + "; default kept");
    }
    // A key holding null counts as present: it is returned here, and the typed reads then report
    // it as the wrong type.
    const Json* get(std::string_view key) const {
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    std::optional<bool> boolean(std::string_view key) const {
        const Json* v = get(key);
        if (!v) return std::nullopt;
        if (v->is_boolean()) return v->get<bool>();
        bad(key, "is not a Boolean");
        return std::nullopt;
    }
    std::optional<double> number(std::string_view key) const {
        const Json* v = get(key);
        if (!v) return std::nullopt;
        if (v->is_number()) return v->get<double>();
        bad(key, "is not a number");
        return std::nullopt;
    }
    std::optional<std::string> text(std::string_view key) const {
        const Json* v = get(key);
        if (!v) return std::nullopt;
        if (v->is_string()) return v->get<std::string>();
        bad(key, "is not a text");
        return std::nullopt;
    }
    std::optional<CGRect> rect(std::string_view key) const {
        const Json* v = get(key);
        if (!v) return std::nullopt;
        if (v->is_array() && v->size() == 4) {
            double n[4];
            bool ok = true;
            for (size_t i = 0; i < 4; ++i) {
                ok = ok && (*v)[i].is_number();
                // The first entry that is not a number clears ok; the later ones stay unset, and
                // the test below checks ok before it reads them. A negative x or y is accepted.
                if (ok) n[i] = (*v)[i].get<double>();
            }
            if (ok && n[2] >= 0 && n[3] >= 0) return CGRect{n[0], n[1], n[2], n[3]};
        }
        bad(key, "is not [x, y, width, height] with a width and a height of at least 0");
        return std::nullopt;
    }
    std::optional<UIColor> color(std::string_view key) const {
        const Json* v = get(key);
        if (!v) return std::nullopt;
        // Text that does not parse as a colour falls through to the same console line as a value
        // that is not text.
        if (v->is_string())
            if (auto c = SceneLoader::parseColor(v->get_ref<const std::string&>())) return c;
        bad(key, "is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\")");
        return std::nullopt;
    }
    // Gives the position of the word in the list, which callers cast straight to an enum, so the
    // words must stand in the order of the enum's values: "aspectFit" gives 1. A value that is not
    // text has already been logged by text(), so it returns without a second line.
    std::optional<size_t> choice(std::string_view key, std::initializer_list<std::string_view> names) const {
        const auto t = text(key);
        if (!t) return std::nullopt;
        size_t i = 0;
        for (std::string_view n : names) {
            if (*t == n) return i;
            ++i;
        }
        bad(key, "is not one of the known words");
        return std::nullopt;
    }
    std::optional<std::string> resourceName(std::string_view key) const {
        auto t = text(key);
        if (t && !Resources::isSafeRelativeName(*t)) {
            bad(key, "names a file outside the resource folders");
            return std::nullopt;
        }
        return t;
    }

private:
    const Json& object_;
    std::string where_;
};

// A named view waiting to be connected. The shared pointer holds it until instantiate has dealt
// with the outlet, and where is kept for the console line.
struct Outlet {
    std::string name;
    std::shared_ptr<UIView> view;
    std::string where;
};

void configureImageView(UIImageView& view, const ViewReader& in) {
    if (auto name = in.resourceName("image")) view.setImage(UIImages::named(*name));
    if (auto mode = in.choice("contentMode", {"scaleToFill", "aspectFit", "aspectFill"}))
        view.setContentMode(static_cast<UIViewContentMode>(*mode));
}

void configureLabel(UILabel& view, const ViewReader& in) {
    if (auto t = in.text("text")) view.setText(*t);
    if (auto f = in.text("font")) view.setFontName(*f);
    if (auto s = in.number("fontSize")) {
        // number() checks only the type; the range is checked here, and a value outside it leaves
        // the label's own size in place.
        if (*s > 0) view.setFontSize(*s);
        else in.bad("fontSize", "is not above 0");
    }
    if (auto c = in.color("textColor")) view.setTextColor(*c);
    if (auto a = in.choice("alignment", {"left", "center", "right"})) view.setTextAlignment(static_cast<NSTextAlignment>(*a));
    if (auto fit = in.boolean("adjustsFontSizeToFitWidth")) view.setAdjustsFontSizeToFitWidth(*fit);
    if (auto m = in.number("minimumScaleFactor")) {
        if (*m > 0 && *m <= 1) view.setMinimumScaleFactor(*m);
        else in.bad("minimumScaleFactor", "is not above 0 and at most 1");
    }
}

// One view object and its subviews; none (one line) when it cannot be made.
std::shared_ptr<UIView> buildView(const Json& j, const std::string& file, const std::string& path, int depth,
                                  std::vector<Outlet>& outlets) {
    // The path gives list positions from the top: "layouts/Menu.json: view /0/2" is the third
    // subview of the first top-level view. Skipped entries are counted, so the numbers match the
    // file.
    const std::string label = file + ": view " + path;
    if (!j.is_object()) {
        Console::line("UINib: " + label + " is not an object; skipped");
        return nullptr;
    }
    if (depth > kMaxDepth) {
        Console::line("UINib: " + label + " is nested too deeply; skipped");
        return nullptr;
    }
    auto cls = j.find("class");
    if (cls == j.end() || !cls->is_string()) {
        Console::line("UINib: " + label + " has no class; skipped");
        return nullptr;
    }
    const std::string className = cls->get<std::string>();
    auto& classes = registry();
    auto factory = classes.find(className);
    if (factory == classes.end()) {
        Console::line("UINib: " + label + " has unknown class " + quote(className) + "; skipped");
        return nullptr;
    }
    std::shared_ptr<UIView> view = factory->second();
    // A registered factory may return null; that skips this view and its subviews like an unknown
    // class.
    if (!view) {
        Console::line("UINib: " + label + ": the class " + quote(className) + " made no view; skipped");
        return nullptr;
    }
    const ViewReader in(j, label + " (" + className + ")");
    if (auto frame = in.rect("frame")) view->setFrame(*frame);
    if (auto hidden = in.boolean("hidden")) view->setHidden(*hidden);
    // A fraction is cut towards zero, so 3.7 becomes 3.
    if (auto tag = in.number("tag")) view->setTag(static_cast<int>(*tag));
    // The casts go by the object made, not by the class name in the file, so a registered subclass
    // of UIImageView or UILabel takes the same keys as its base.
    if (auto* image = dynamic_cast<UIImageView*>(view.get())) configureImageView(*image, in);
    if (auto* text = dynamic_cast<UILabel*>(view.get())) configureLabel(*text, in);
    // Recorded before the subviews are built, so outlets are later connected parents first, in
    // file order.
    if (auto outlet = in.text("outlet")) outlets.push_back({*outlet, view, in.where()});

    if (const Json* subviews = in.get("subviews")) {
        if (!subviews->is_array()) {
            in.bad("subviews", "is not a list");
        } else {
            for (size_t i = 0; i < subviews->size(); ++i) {
                // A subview that cannot be made is left out while its siblings are still added, in
                // list order.
                if (auto sub = buildView((*subviews)[i], file, path + "/" + std::to_string(i), depth + 1, outlets))
                    view->addSubview(std::move(sub));
            }
        }
    }
    return view;
}

}  // namespace

void UINib::registerClass(std::string className, Factory factory) {
    // An empty factory would throw when buildView calls it, so it never enters the registry.
    if (className.empty() || !factory) return;
    // Assignment replaces an existing entry, the built-in classes included.
    registry()[std::move(className)] = std::move(factory);
}

namespace {

// "layouts/<Name>.json", or none for a name that would leave the resource folders.
std::optional<std::string> layoutFile(std::string_view name) {
    std::string base(name);
    for (std::string_view ext : {".nib", ".xib", ".json"}) {
        // Only one extension is removed, and never the whole name: "A.xib.nib" becomes "A.xib",
        // while ".nib" stays as it is.
        if (base.size() > ext.size() && base.ends_with(ext)) {
            base.resize(base.size() - ext.size());
            break;
        }
    }
    std::string file = "layouts/" + base + ".json";
    // An empty name is refused here; it would otherwise ask for "layouts/.json".
    if (base.empty() || !Resources::isSafeRelativeName(file)) return std::nullopt;
    return file;
}

}  // namespace

std::optional<std::string> UINib::fileNameFor(std::string_view name) {
    auto file = layoutFile(name);
    if (!file) Console::line("UINib: the layout name " + quote(name) + " is refused");
    return file;
}

bool UINib::exists(std::string_view name) {
    const auto file = layoutFile(name);
    // Uses layoutFile rather than fileNameFor, because the latter logs a refused name.
    return file && Resources::find(*file).has_value();
}

std::shared_ptr<UINib> UINib::nibWithName(std::string_view name) {
    const auto file = fileNameFor(name);
    if (!file) return nullptr;
    const auto text = Resources::readText(*file);
    if (!text) {
        Console::line("UINib: no layout " + quote(*file) + " in the resource folders");
        return nullptr;
    }
    // The views nest two JSON levels per level of views, with a few more for their keys.
    std::string why;
    // The limit is 2 * 64 + 8 = 136 levels. Each level of views costs an object and its "subviews"
    // list.
    auto parsed = JsonReader::parse(*text, &why, 2 * kMaxDepth + 8);
    if (!parsed) {
        // The parser's message tells the two failures apart: one that starts with "not JSON" is a
        // syntax error, and any other is reported as nesting. A change to that wording changes the
        // line logged here.
        const bool syntax = why.rfind("not JSON", 0) == 0;
        Console::line("UINib: " + *file + (syntax ? " is not valid JSON" : " is nested too deeply") + "; not loaded");
        return nullptr;
    }
    auto document = std::make_shared<Json>(std::move(*parsed));
    const auto views = document->is_object() ? document->find("views") : document->end();
    // The order of the tests matters: the iterator is dereferenced only once the document is known
    // to be an object that has the key.
    if (!document->is_object() || views == document->end() || !views->is_array()) {
        Console::line("UINib: " + *file + " has no list \"views\"; not loaded");
        return nullptr;
    }
    return std::make_shared<UINib>(std::move(document), *file);
}

UINib::UINib(std::shared_ptr<const Json> document, std::string file)
    : document_(std::move(document)), file_(std::move(file)) {}

std::vector<std::shared_ptr<UIView>> UINib::instantiate() const {
    std::vector<std::shared_ptr<UIView>> top;
    // at() throws when the key is absent. nibWithName has checked for it; a document passed
    // straight to the constructor must hold the list as well.
    const Json& views = document_->at("views");
    for (size_t i = 0; i < views.size(); ++i) {
        // A fresh list for each top-level view, so an outlet can only reach the root of its own
        // tree.
        std::vector<Outlet> outlets;
        auto view = buildView(views[i], file_, "/" + std::to_string(i), 0, outlets);
        if (!view) continue;
        // Null when the top-level view takes no outlets; each outlet below it is then logged as
        // not taken.
        auto* owner = dynamic_cast<UINibOutletOwner*>(view.get());
        for (const Outlet& o : outlets) {
            if (o.view == view) {
                Console::line("UINib: " + o.where + ": a top-level view has no owner for its outlet " + quote(o.name));
            } else if (!owner || !owner->connectOutlet(o.name, o.view)) {
                Console::line("UINib: " + o.where + ": the outlet " + quote(o.name) + " is not taken by the top-level view");
            }
        }
        // Moved only after the loop, which still compares each outlet's view with this pointer.
        top.push_back(std::move(view));
    }
    return top;
}
