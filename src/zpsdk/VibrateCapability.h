// Whether the device has the haptic engine that the game's impact feedback needs. The board asks
// before giving haptic feedback on clears and shakes; the settings screen disables vibration on
// devices without it. The answer is worked out once and kept for the life of the process.
#pragma once

namespace UIDevice {

bool has3DTouchVibrate();

// Tests only: back to "not yet known".
void resetHapticsCapabilityForTesting();

}  // namespace UIDevice

// The in-house SDK's vibration class. It carries nothing: haptic decisions go through
// has3DTouchVibrate and the player's vibration switch.
class ZPVibrateSystem {
public:
    virtual ~ZPVibrateSystem() = default;
};
