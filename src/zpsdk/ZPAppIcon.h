// The application's icon, as the information dictionary names it: the last of
// "CFBundleIcons" > "CFBundlePrimaryIcon" > "CFBundleIconFiles". The rating panel and the share
// picture show it.
#pragma once

#include <optional>

#include "platform/app/UIImage.h"
#include "platform/foundation/Value.h"

// The icon named by the main bundle's information dictionary; none at any missing or mistyped
// step, or when no image of that name is there.
std::optional<UIImage> appIconImage();
// The same walk over a given information dictionary.
std::optional<UIImage> appIconImage(const Dictionary& info);
