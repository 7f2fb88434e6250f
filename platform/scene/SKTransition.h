// SKTransition: how a view changes from one presented scene to the next (a kind, a direction and
// a duration). The scene view draws the move-in; the other kinds show the new scene at once.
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
