// Impact haptics. The desktop has no haptic engine: firing an impact only records its style in
// a process-wide list, which tests read and clear. Nothing is logged.
#pragma once

#include <vector>

enum class UIImpactFeedbackStyle { Light, Medium, Heavy };

class UIImpactFeedbackGenerator {
public:
    explicit UIImpactFeedbackGenerator(UIImpactFeedbackStyle style = UIImpactFeedbackStyle::Medium)
        : style_(style) {}
    UIImpactFeedbackStyle style() const { return style_; }
    void prepare() {}
    void impactOccurred();

private:
    UIImpactFeedbackStyle style_;
};

namespace Haptics {

// Every impact fired so far, oldest first.
const std::vector<UIImpactFeedbackStyle>& recorded();
void clearRecorded();

}  // namespace Haptics
