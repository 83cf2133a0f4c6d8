#pragma once

#include "core/vec2.h"

// A fresh world seed from the kernel's random source, 0 to 2147483647.
zor::u32 randomSeed();
