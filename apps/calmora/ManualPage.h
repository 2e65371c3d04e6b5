// The tool's manual page, calmora(1) in troff (man macros), made from the command tables.
#pragma once
#include <string>

#include "CommandTable.h"

namespace calmora {

std::string ManualPage(const Tool& tool);

}  // namespace calmora
