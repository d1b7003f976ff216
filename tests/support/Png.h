#pragma once
// Writing small PNG files without an image library: uncompressed ("stored") deflate blocks, so a
// test can make the pictures it needs at run time. Any PNG reader accepts them.

#include <cstdint>
#include <string>
#include <vector>

namespace testhost {

// rgba: width*height*4 bytes, rows top to bottom; with colourOnly the alpha byte is dropped.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba,
                               bool colourOnly = false);
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              bool colourOnly = false);
// A picture of one colour.
bool writeSolidPng(const std::string& path, int width, int height, uint8_t r = 255, uint8_t g = 255,
                   uint8_t b = 255, uint8_t a = 255);

}  // namespace testhost
