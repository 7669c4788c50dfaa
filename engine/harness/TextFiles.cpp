/*
 * Reads and writes whole files through binary streams, so no newline translation changes their
 * bytes, and builds repeated text.
 */
#include "engine/harness/TextFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteTextFile(const std::string& path, const std::string& text) {
    std::filesystem::path file(path);
    // A bare file name has no parent path, so there is no folder to create.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string Repeat(const std::string& segment, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += segment;
    return out;
}

}  // namespace engine
