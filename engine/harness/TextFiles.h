// Whole-file reads and writes for tests: fixtures on disk, save files and logs
// read back byte for byte.
#pragma once

#include <string>

namespace engine {

// The file's bytes; empty when it cannot be read.
std::string ReadTextFile(const std::string& path);
// Creates missing parent folders; replaces the file.
void WriteTextFile(const std::string& path, const std::string& text);

}  // namespace engine
