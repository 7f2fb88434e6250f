// Registers the development scenes' classes with the scene-file class registry, after the game's
// own: the board host, the toolkit and numbers galleries, the popup gallery, the screens demo and
// the board preview. quorvel-dev calls it at start-up, and so do the tests and benchmarks that
// load those scene files. Idempotent.
#pragma once

void registerDevClasses();
