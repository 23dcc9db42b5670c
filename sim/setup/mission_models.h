#pragma once
// The model file each vehicle of a mission is drawn with, by its visual type.
#include <cstdint>

// The model path of `type`, searched in the table's order; null for a type outside the table.
const char* ModelPathForVisualType(int32_t type);
