// The commercial name of the device ("iPhone XS Max", "iPad Air 2") for text a person reads, such
// as the feedback mail's device details. Derived from the machine identifier of the device
// profile (the real uname field when the profile's is empty) through a fixed table; the simulator is named after the device it simulates, unknown
// identifiers fall back to the generic model word.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace UIDevice {

// Computed on first use and kept for the life of the process.
const std::string& modelName();

// The kernel's machine field as text: every non-zero byte in order, zero bytes skipped.
std::string machineIdentifierFromField(std::span<const char> field);
// The real uname machine field through machineIdentifierFromField.
std::string unameMachineIdentifier();

// Tests only: forget the kept model name.
void resetModelNameForTesting();

}  // namespace UIDevice
