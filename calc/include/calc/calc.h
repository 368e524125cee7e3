// The overtaking calculation and its number texts, without any window.
#pragma once

#include "calc/calculation.h"
#include "calc/extended.h"
#include "calc/number_text.h"
#include "calc/overtaking.h"
