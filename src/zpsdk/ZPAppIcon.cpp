/*
 * Follows the icon keys through an information dictionary and gives up with nullopt at the first
 * gap; the version without arguments starts from the main bundle's dictionary.
 */
#include "zpsdk/ZPAppIcon.h"

#include "platform/app/UIImageView.h"
#include "platform/foundation/Bundle.h"

std::optional<UIImage> appIconImage() { return appIconImage(*Bundle::main().infoDictionary()); }

std::optional<UIImage> appIconImage(const Dictionary& info) {
    const DictionaryPtr icons = info.dictionary("CFBundleIcons");
    if (!icons) return std::nullopt;
    const DictionaryPtr primary = icons->dictionary("CFBundlePrimaryIcon");
    if (!primary) return std::nullopt;
    const Value files = primary->get("CFBundleIconFiles");
    const Array* list = files.asArray();
    if (!list || list->empty()) return std::nullopt;
    // A list of "Icon40", "Icon60" gives "Icon60"; a last entry that is not text ends the search.
    const std::string* name = list->back().asText();
    if (!name || name->empty()) return std::nullopt;
    return UIImages::named(*name);
}
