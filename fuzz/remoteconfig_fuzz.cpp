// libFuzzer target for remote-configuration values: any bytes, as a source document (a stored
// answer or a configuration file), must parse (or be refused) without a crash, a leak or an
// unbounded loop, and every value must stand up to the client's readers and to the game's own
// readers of its keys. The speed table a board gets is never empty, starts at threshold 0 and
// ascends; the same bytes are also read directly as the speed-curve text.
//
//   remoteconfig_fuzz -max_total_time=60 -dict=fuzz/remoteconfig.dict found fuzz/corpus/remoteconfig
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/services/RemoteConfig.h"
#include "player/QVLFirebaseConfig.h"

namespace {

void checkTable(const QVLSpeedTable& table, bool mayBeEmpty) {
    if (table.empty()) {
        if (!mayBeEmpty) __builtin_trap();
        return;
    }
    if (table.front().threshold != 0) __builtin_trap();
    for (std::size_t i = 1; i < table.size(); ++i)
        if (table[i].threshold < table[i - 1].threshold) __builtin_trap();
    for (const auto& level : table)
        if (!std::isfinite(level.interval)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietConsole console;
    const std::string_view bytes = fuzz::asText(data, size);
    checkTable(QVLFirebaseConfig::speedLevelsFromText(bytes), /*mayBeEmpty=*/true);

    std::string error;
    if (const DictionaryPtr values = RemoteConfig::parseDocument(bytes, error)) {
        RemoteConfig config;
        config.setDefaults(*values);
        for (const auto& [key, value] : values->entries()) {
            volatile bool any = config.number(key).has_value() || config.boolean(key).value_or(false);
            volatile std::size_t length = config.text(key).value_or("").size();
            (void)any, (void)length;
        }
        QVLFirebaseConfig::setConfig(&config);
        checkTable(QVLFirebaseConfig::speedLevels(), /*mayBeEmpty=*/true);
        checkTable(QVLFirebaseConfig::boardSpeedLevels(), /*mayBeEmpty=*/false);
        volatile int stamps = QVLFirebaseConfig::numberOfStampsForEachRainbow();
        if (stamps == 0) __builtin_trap();
        if (QVLFirebaseConfig::shareFBPath().empty()) __builtin_trap();
        QVLFirebaseConfig::setConfig(nullptr);
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
