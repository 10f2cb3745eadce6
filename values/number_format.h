#pragma once
// The one way numbers are shown: a sign character, up to 7 significant digits
// of the exact stored value (halfway cases rounded up in magnitude), no zero
// before a decimal point, and a trailing blank.

#include <string>

#include "values/numeric.h"

namespace pivrak {

// The item text that printNumber writes for x, e.g. " 12 ", "-.01 ", " 1E+07 ".
std::string numberItemText(Single x);

}  // namespace pivrak
