// Bundle: the application's own description, read from the resource "Info.json" (see
// Resources.h): the information dictionary with the icon files, the build number and the
// version the player sees. The file is generated from assets/Info.json.in at configure time, so
// the versions are the build's own.
//
// Read on first use and again whenever the resource roots have changed. A missing or damaged
// file gives one console line and an empty dictionary; the game goes on without it.
#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class Bundle {
public:
    static constexpr const char* kInfoResource = "Info.json";

    static Bundle& main();

    // Never null; empty when the file is missing or damaged. Callers must not change it.
    DictionaryPtr infoDictionary();
    // Reads the file again on next use (for a file that changed under the same roots).
    void reload();

private:
    DictionaryPtr info_;
    std::vector<std::string> readFrom_;  // the resource roots the dictionary was read under
};
