// The controller everything else is presented on: the key window's root view controller followed
// through the controllers it presents, to the last one. None when there is no key window or it
// has no root; callers then present nothing.
#pragma once

#include <memory>

class UIViewController;

std::shared_ptr<UIViewController> findTopMostViewController();
