// SKTransition: the description of how a view changes from one presented scene to the next (a
// kind, a direction and a duration). The desktop view has no animated change of scenes: a scene
// presented with a transition shows at once, the way a first scene does.
#pragma once

enum class SKTransitionDirection { up, down, right, left };

struct SKTransition {
    enum class Kind { moveIn, push, reveal, crossFade };
    Kind kind = Kind::crossFade;
    SKTransitionDirection direction = SKTransitionDirection::right;
    double duration = 0;  // seconds

    static SKTransition moveIn(SKTransitionDirection direction, double seconds) {
        return {Kind::moveIn, direction, seconds};
    }
};
