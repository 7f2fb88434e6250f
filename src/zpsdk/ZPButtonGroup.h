// A plain node whose ZPButton children act as a radio group: turning one on with setState turns
// the others off. It carries nothing itself; the buttons look at their parent.
#pragma once

#include "platform/scene/SKNode.h"

class ZPButtonGroup : public SKNode {
public:
    std::string_view className() const override { return "ZPButtonGroup"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "ZPButtonGroup" || SKNode::isKindOfClass(cls);
    }

    // Lets scene files hold "ZPButtonGroup" nodes (ZPButton::registerClasses calls it).
    static void registerForSceneFiles();
};
