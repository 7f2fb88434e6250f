// Lets a sprite fall away under physics and disappear: the board throws removed cells off this
// way. The push is random sideways and mostly upwards, so the sprite hops before it drops.
#pragma once

#include "platform/scene/SKSpriteNode.h"

// Gives the sprite a rectangular body of its size (category and collision mask 8), pushes it with
// (force * (r1 - 0.5), force * (0.9 + 0.2 * r2)) at (width / 2, height / 2), r1 and r2 drawn
// uniformly in 0...1, and removes it from its parent 2 s later.
void dropWithPhysics(SKSpriteNode& sprite, CGFloat force);
