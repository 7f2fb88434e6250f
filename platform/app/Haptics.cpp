/*
 * Impacts go into one function-local static list, so a reference from recorded() also shows later
 * impacts and clears.
 */
#include "platform/app/Haptics.h"

namespace {

std::vector<UIImpactFeedbackStyle>& impacts() {
    static std::vector<UIImpactFeedbackStyle> list;
    return list;
}

}  // namespace

void UIImpactFeedbackGenerator::impactOccurred() { impacts().push_back(style_); }

const std::vector<UIImpactFeedbackStyle>& Haptics::recorded() { return impacts(); }

void Haptics::clearRecorded() { impacts().clear(); }
