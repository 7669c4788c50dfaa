// Whole-file reads and writes for tests: fixtures on disk, save files and logs
// read back byte for byte; and the texts such files are made of.
#pragma once

#include <string>

namespace engine {

// The file's bytes; empty when it cannot be read.
std::string ReadTextFile(const std::string& path);
// Creates missing parent folders; replaces the file.
void WriteTextFile(const std::string& path, const std::string& text);
// `segment` written `times` times in a row (none for 0 or less): long keys,
// deep JSON paths and the like.
std::string Repeat(const std::string& segment, int times);

}  // namespace engine
