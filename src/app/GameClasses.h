// Registers the game's node classes with the scene-file class registry. Called once at start-up
// (and by tests that load scene files holding game classes) before any scene file is read.
#pragma once

void registerGameClasses();
