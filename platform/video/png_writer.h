#pragma once
#include <string>

namespace platform {

class Surface;

// Saves a surface as an 8-bit RGB PNG (palettised surfaces through their palette). False with
// a reason when the surface is lost or the file cannot be written.
bool SaveSurfacePng(const Surface& surface, const std::string& path, std::string* error);

}  // namespace platform
