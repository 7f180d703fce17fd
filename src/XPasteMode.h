#pragma once
// What a paste of cells writes into the destination: the values only, the
// formulas only, the styles only, or everything. The values are the cell
// engine's paste codes (huge::XCell::PasteMode), which the clipboard's
// cells are read with.

#include <cstdint>

enum class XPasteMode : uint32_t { values = 1, formulas = 2, styles = 3, all = 4 };
