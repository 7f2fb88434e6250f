/*
 * Maps the class name to a factory, with SKNode as base.
 */
#include "zpsdk/ZPButtonGroup.h"

#include "platform/scene/ClassRegistry.h"

void ZPButtonGroup::registerForSceneFiles() {
    ClassRegistry::registerClass("ZPButtonGroup", "SKNode", [] { return SKNode::make<ZPButtonGroup>(); });
}
