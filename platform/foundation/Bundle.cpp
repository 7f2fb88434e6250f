/*
 * Reads the information dictionary through Resources and JsonReader when it is first asked for,
 * and keeps it together with the resource roots it came from. A later request compares those roots
 * with the current ones and reads again if they differ.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/JsonReader.h"
#include "platform/scene/Resources.h"

namespace {

DictionaryPtr readInfo() {
    const auto text = Resources::readText(Bundle::kInfoResource);
    if (!text) {
        Console::line(std::string("Bundle: no ") + Bundle::kInfoResource +
                      " in the resource folders; the information dictionary is empty");
        return Dictionary::make();
    }
    DictionaryPtr info = JsonReader::parseDictionary(*text);
    if (!info) {
        Console::line(std::string("Bundle: ") + Bundle::kInfoResource +
                      " is not a JSON object; the information dictionary is empty");
        return Dictionary::make();
    }
    return info;
}

}  // namespace

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

DictionaryPtr Bundle::infoDictionary() {
    if (!info_ || readFrom_ != Resources::roots()) {
        // The empty fallback is kept too, so a missing file is not reported on every call.
        info_ = readInfo();
        readFrom_ = Resources::roots();
    }
    return info_;
}

void Bundle::reload() { info_.reset(); }
