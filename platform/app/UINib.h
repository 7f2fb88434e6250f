// UINib: view trees described by layout files (JSON, see docs/view-layout.md). A layout is asked
// for by the names the game uses: "QVLShareImage", "QVLShareImage.nib" and "QVLShareImage.xib"
// all read "layouts/QVLShareImage.json" from the resource folders. Each instantiation builds
// fresh views: the top-level views in file order, each owning its subviews.
//
// Outlets: a view that names an outlet is handed, once the tree is built, to the top-level view
// above it, when that view is a UINibOutletOwner; the owner keeps it weakly (the tree owns it).
//
// Like the scene loader, the loader never throws and never gives up on a whole file for one bad
// value: a value of the wrong type logs one console line and leaves that property at its
// default; a view of an unknown class logs one line and is skipped with its subviews; an outlet
// its owner does not take logs one line. A missing or damaged file gives no layout and one line.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/app/UIView.h"

// A top-level view that takes the outlets named below it.
class UINibOutletOwner {
public:
    virtual ~UINibOutletOwner() = default;
    // False when it has no outlet of that name or the view is not of the outlet's class.
    virtual bool connectOutlet(std::string_view outlet, const std::shared_ptr<UIView>& view) = 0;
};

class UINib {
public:
    using Factory = std::function<std::shared_ptr<UIView>()>;

    // Classes a layout can name besides the built-in "UIView", "UIImageView" and "UILabel"
    // (a later registration of a name replaces the earlier one).
    static void registerClass(std::string className, Factory factory);

    // "layouts/<Name>.json" for the name; none (and one line) for a name that would leave the
    // resource folders.
    static std::optional<std::string> fileNameFor(std::string_view name);
    // Whether the resource folders hold the layout (no console line either way).
    static bool exists(std::string_view name);
    // The layout read and checked; none, with one line, when it is missing or damaged.
    static std::shared_ptr<UINib> nibWithName(std::string_view name);

    // Fresh top-level views, in file order.
    std::vector<std::shared_ptr<UIView>> instantiate() const;
    const std::string& fileName() const { return file_; }

    UINib(std::shared_ptr<const nlohmann::json> document, std::string file);

private:
    std::shared_ptr<const nlohmann::json> document_;
    std::string file_;
};
