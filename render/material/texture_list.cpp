#include "render/material/texture_list.h"

// The engine loads no textures yet, so none is ever resident in video memory.
bool ReleaseOneTexture() { return false; }
