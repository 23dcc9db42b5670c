#pragma once
// Small PNG files of 8-bit RGB pixels for the golden frames.
#include <cstdint>
#include <string>
#include <vector>

namespace vz_test {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
// Fills width, height and rgb; false when the file is missing or not an 8-bit RGB PNG.
bool ReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb);

}  // namespace vz_test
