// The failure of reading authored data: which file, where inside it, and what
// was expected there. Loading stops at the first error and leaves nothing
// half-built behind.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string where, std::string what)
        : std::runtime_error(file + ": " + (where.empty() ? "/" : where) + ": " + what),
          file_(std::move(file)),
          where_(std::move(where)),
          detail_(std::move(what)) {}

    const std::string& File() const { return file_; }
    const std::string& Where() const { return where_; }
    const std::string& Detail() const { return detail_; }

private:
    std::string file_, where_, detail_;
};

}  // namespace engine
