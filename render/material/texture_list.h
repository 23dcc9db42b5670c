#pragma once

// The global list of the engine's textures.

// Evicts one texture that is resident in video memory, to make room for a surface; false
// when no texture is left to evict.
bool ReleaseOneTexture();
