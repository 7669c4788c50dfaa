/*
 * Writes a text to a temporary file beside the target, flushes it and renames it into place, then
 * flushes the folder. Before each step Write asks Allowed, which consults the optional fault hook,
 * so a refused step takes the same path as a real I/O error. Failures up to the rename go through
 * one cleanup lambda; after it only the error text is set, because the new file is already in
 * place.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/base/StaticState.h"
#include "engine/core/Fields.h"

// StepName looks these names up by the enum's numeric value, so their order must match the
// declaration of Step.
ARVELLE_ENUM(engine::AtomicFile::Step, "CreateTemp", "WriteData", "SyncData", "CloseTemp", "Rename",
             "SyncFolder");

namespace engine {

namespace {

AtomicFile::FaultHook& faultHook() {
    static AtomicFile::FaultHook hook;
    return hook;
}

const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Platform, [] { faultHook() = nullptr; });

bool Allowed(AtomicFile::Step step) {
    return !faultHook() || faultHook()(step);
}

// An err of 0 means the hook stopped the step, giving "Rename:interrupted"; otherwise the system's
// text follows the colon.
std::string Reason(AtomicFile::Step step, int err) {
    return std::string(AtomicFile::StepName(step)) + ":" +
           (err ? std::strerror(err) : "interrupted");
}

// write may take fewer bytes than asked, so the loop moves on by what was accepted. A size of 0
// succeeds without a call.
bool WriteAll(int fd, const char* data, size_t size, int& err) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

const char* AtomicFile::StepName(Step step) {
    const auto& names = EnumNames<Step>::Get();
    const auto index = static_cast<size_t>(step);
    return index < names.size() ? names[index].c_str() : "?";
}

std::string AtomicFile::TempPath(const std::string& path) {
    // Staying in the target's folder keeps both names on one file system, which rename needs in
    // order to replace the target in one step.
    return path + ".tmp";
}

bool AtomicFile::Write(const std::string& path, const std::string& text, std::string& error) {
    (void)kResetRegistered;
    const std::string temp = TempPath(path);
    int err = 0;
    int fd = -1;
    // Every failure before the rename removes the temporary file, so the
    // target keeps its old contents and nothing half-written is left over.
    auto fail = [&](Step step) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        error = Reason(step, err);
        return false;
    };

    if (!Allowed(Step::CreateTemp)) return fail(Step::CreateTemp);
    // O_TRUNC empties a temporary file left behind by a crashed run.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        err = errno;
        return fail(Step::CreateTemp);
    }

    // Five bytes are written as 2 and then 3, with the hook asked in between; an empty text writes
    // nothing and still yields an empty file.
    const size_t half = text.size() / 2;
    if (!WriteAll(fd, text.data(), half, err)) return fail(Step::WriteData);
    if (!Allowed(Step::WriteData)) return fail(Step::WriteData);
    if (!WriteAll(fd, text.data() + half, text.size() - half, err)) return fail(Step::WriteData);

    if (!Allowed(Step::SyncData)) return fail(Step::SyncData);
    // The data must reach the storage before the rename, or a power cut could leave the new name
    // on incomplete contents.
    if (::fsync(fd) != 0) {
        err = errno;
        return fail(Step::SyncData);
    }

    if (!Allowed(Step::CloseTemp)) return fail(Step::CloseTemp);
    int closed = ::close(fd);
    // Cleared before the result is checked, so that fail does not close the same descriptor twice.
    fd = -1;
    if (closed != 0) {
        err = errno;
        return fail(Step::CloseTemp);
    }

    if (!Allowed(Step::Rename)) return fail(Step::Rename);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        return fail(Step::Rename);
    }

    // The new file is in place; flushing the folder makes the rename survive a
    // power cut. If this fails the caller must not treat the save as durable.
    if (!Allowed(Step::SyncFolder)) {
        error = Reason(Step::SyncFolder, 0);
        return false;
    }
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has an empty parent path, which open would reject; its folder is the
    // current one.
    if (folder.empty()) folder = ".";
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
        // Saved before close, which may overwrite errno.
        err = errno;
        if (dir >= 0) ::close(dir);
        error = Reason(Step::SyncFolder, err);
        return false;
    }
    ::close(dir);
    return true;
}

void AtomicFile::SetFaultHook(FaultHook hook) {
    faultHook() = std::move(hook);
}

}  // namespace engine
