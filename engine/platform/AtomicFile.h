// Replaces a file so that an interruption at any moment (an I/O error, a
// crash, a power cut) leaves either the complete old file or the complete new
// one, never a truncated or mixed one: the text goes to a temporary file in the
// same folder, is flushed to the storage, renamed over the target, and the
// folder itself is flushed so that the rename is durable too.
#pragma once

#include <functional>
#include <string>

namespace engine {

class AtomicFile {
public:
    // The steps of a write, in order. WriteData is reported after the first
    // half of the text has reached the temporary file, so an interruption
    // there leaves a partly written temporary file behind.
    enum class Step { CreateTemp, WriteData, SyncData, CloseTemp, Rename, SyncFolder };

    // Writes `text` to `path`. On failure returns false with `error` set to
    // the failed step and the system's reason; the temporary file is removed
    // and the target is untouched (unless the failure is the final folder
    // flush, after which the new file is in place but not yet durable).
    static bool Write(const std::string& path, const std::string& text, std::string& error);

    // The temporary file used for `path`.
    static std::string TempPath(const std::string& path);

    // Test seam: called before each step (WriteData: midway through the
    // data); returning false makes that step fail as an I/O error would. The
    // hook may also end the process to model a crash at that moment.
    using FaultHook = std::function<bool(Step)>;
    static void SetFaultHook(FaultHook hook);

    static const char* StepName(Step step);
};

}  // namespace engine
