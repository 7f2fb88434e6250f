#include "app/GameClasses.h"

#include "libs_oxmira/BmFont/BitmapFontLabel.h"

// Each class's registration lives with the class; this only calls them, once.
void registerGameClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    // Toolkit classes.
    BitmapFontLabel::registerClasses();
}
