// The event log's file: one serialized list of strings in the binary object
// stream format of the platform the framework first shipped on, which
// existing installs hold. Write produces the form that platform writes for a
// list filled by adding (capacity 4, doubling; the change count equal to the
// number of texts; the unused slots as null runs). Read accepts what real
// writers produce: references forward or back, arrays longer than the list,
// every null form, members in any order, any ids. Anything else is a corrupt
// file: Read throws EventLogFileError and never reads past the buffer.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Brightloom {

class EventLogFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EventLogFile {
public:
    static std::string Write(const std::vector<std::string>& texts);
    static std::vector<std::string> Read(std::string_view bytes);

    // Larger files are refused unread.
    static constexpr size_t kMaxFileBytes = 64u * 1024 * 1024;
};

}  // namespace Brightloom
