/*
 * Answers questions about the machine from Linux system files below a movable root. A getter locks
 * one global mutex and returns the override if one is set, else the cached value, else it runs a
 * reader function and caches the result; the battery level skips the cache and the installer name
 * has no file behind it. The readers run while that mutex is held, so they must not call back into
 * Device: std::mutex is not recursive.
 */
#include "engine/platform/Device.h"

#include <openssl/evp.h>
#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Folders.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

const char* const kIdentifierFile = "device-id";
// Counted in hex digits: the stored identifier is made of 16 random bytes, and the derived one is
// cut from the 64 digits of a SHA-256.
constexpr size_t kIdentifierLength = 32;

// Values read from the system, kept once read: they do not change while the
// game runs (the battery level does, and is read every time).
struct Facts {
    // An empty optional means "not read yet". A reader that found nothing still stores its 0 or
    // fallback text, so the files are not searched again.
    std::optional<std::string> model, operatingSystem;
    std::optional<int> graphicsMemory, processorFrequency;
    // The derived identifier and what it was derived from.
    std::string derivedKey, derivedIdentifier;
};

// Everything here is guarded by mutex(). An override counts as soon as it is set, even to an empty
// string or 0, because the getters test for presence and not for the value.
struct State {
    std::string systemRoot = "/";
    // Set from the command line or a test; they win over the system's values.
    std::optional<std::string> identifier, model, operatingSystem, installer;
    std::optional<int> graphicsMemory, processorFrequency;
    std::optional<float> battery;
    Facts read;
};

// Built at first use, like state() below, so both are ready even if a static initialiser elsewhere
// calls into Device first.
std::mutex& mutex() {
    static std::mutex m;
    return m;
}

State& state() {
    static State s;
    return s;
}

// Throws rather than return a digest that libcrypto did not fill completely.
std::array<uint8_t, 32> Sha256(const std::string& message) {
    std::array<uint8_t, 32> digest{};
    unsigned int length = 0;
    if (EVP_Digest(message.data(), message.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
            1 ||
        length != digest.size())
        throw std::runtime_error("Device: SHA-256 is not available from libcrypto");
    return digest;
}

// The high half of each byte comes first: 0xa7 gives 10 and then 7, written "a7".
template <class Bytes>
std::string Hex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string Trim(std::string s) {
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), space));
    // base() turns the reverse iterator into the position just after the last character kept. A
    // string of blanks is already empty here, and nothing more is erased.
    s.erase(std::find_if_not(s.rbegin(), s.rend(), space).base(), s.end());
    return s;
}

// Joining an absolute path would discard the root, so the leading "/" is dropped first:
// "/tmp/tree" and "/etc/machine-id" give "/tmp/tree/etc/machine-id".
fs::path Under(const std::string& root, const std::string& path) {
    return fs::path(root) / fs::path(path).relative_path();
}

// The first line of a small system file, trimmed; empty when unreadable.
std::string ReadLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    return Trim(line);
}

// Accepts upper-case digits as well; StoredIdentifier returns such an identifier as it stands in
// the file.
bool IsIdentifier(const std::string& s) {
    return s.size() == kIdentifierLength && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

// A random identifier kept in the persistent data folder, written atomically so
// that a crash never leaves half an identifier behind.
std::string StoredIdentifier() {
    fs::path file = fs::path(Folders::PersistentDataPath()) / kIdentifierFile;
    std::string stored = ReadLine(file);
    // A missing, shortened or otherwise damaged file fails this test and is replaced by a new
    // identifier.
    if (IsIdentifier(stored)) return stored;

    std::random_device device;
    std::array<uint8_t, kIdentifierLength / 2> bytes{};
    for (auto& b : bytes) b = static_cast<uint8_t>(device() & 0xff);
    std::string generated = Hex(bytes);

    std::error_code ec;
    // The error is not examined here; the result of the write below decides whether a warning is
    // logged.
    fs::create_directories(file.parent_path(), ec);
    std::string error;
    if (!AtomicFile::Write(file.string(), generated + "\n", error))
        Log::Warning("Device: cannot store the device identifier in " + file.string() + ": " +
                     error + "; it will change at the next start");
    // Returned even when it could not be stored. The getter caches it, so it still holds until the
    // cache is dropped or its key changes.
    return generated;
}

// The newline between the two parts keeps their border in the hash, so "ab" with "c" and "a" with
// "bc" give different input. The first 32 of the 64 hex digits are kept, which is 128 bits.
std::string DeriveIdentifier(const std::string& root) {
    std::string machineId = ReadLine(Under(root, "/etc/machine-id"));
    if (machineId.empty()) machineId = ReadLine(Under(root, "/var/lib/dbus/machine-id"));
    if (machineId.empty()) return StoredIdentifier();
    return Hex(Sha256(machineId + "\n" + Application::Identifier())).substr(0, kIdentifierLength);
}

std::string ReadModel(const std::string& root) {
    std::string vendor = ReadLine(Under(root, "/sys/devices/virtual/dmi/id/sys_vendor"));
    std::string product = ReadLine(Under(root, "/sys/devices/virtual/dmi/id/product_name"));
    // The vendor is left out when the product name already starts with it, compared with case:
    // "Acme" and "Model 5" give "Acme Model 5", but "Acme" and "Acme 5" stay "Acme 5".
    if (!vendor.empty() && !product.empty() && product.rfind(vendor, 0) != 0)
        return vendor + " " + product;
    if (!product.empty()) return product;
    if (!vendor.empty()) return vendor;
    // Without DMI names the machine type stands in, as in "Linux x86_64". uname asks the running
    // kernel, so the system root has no effect on it.
    utsname names{};
    if (uname(&names) == 0) return std::string("Linux ") + names.machine;
    return "Linux";
}

// Joins the distribution's name and the kernel release, as in "Some Linux 12 (Linux 6.1.0)";
// without the name only "Linux 6.1.0" is left. The release comes from the running kernel even when
// the root points elsewhere.
std::string ReadOperatingSystem(const std::string& root) {
    std::string pretty;
    std::ifstream in(Under(root, "/etc/os-release"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME=".
        pretty = Trim(line.substr(12));
        // Quotes go only as a matching pair. The size check keeps a lone quote from counting as
        // both ends.
        if (pretty.size() >= 2 && (pretty.front() == '"' || pretty.front() == '\'') &&
            pretty.back() == pretty.front())
            pretty = pretty.substr(1, pretty.size() - 2);
        break;
    }
    std::string kernel = "Linux";
    utsname names{};
    if (uname(&names) == 0) kernel += std::string(" ") + names.release;
    return pretty.empty() ? kernel : pretty + " (" + kernel + ")";
}

int ReadGraphicsMemory(const std::string& root) {
    // Drivers that report dedicated memory (amdgpu) do it per card, in bytes.
    long long best = 0;
    std::error_code ec;
    fs::path drm = Under(root, "/sys/class/drm");
    // The error_code forms end the loop when the folder is missing or unreadable instead of
    // throwing; the result is then the best value so far, or 0.
    for (fs::directory_iterator it(drm, ec), end; !ec && it != end; it.increment(ec)) {
        std::string total = ReadLine(it->path() / "device" / "mem_info_vram_total");
        if (total.empty()) continue;
        try {
            // The largest card counts, not the sum. Text that is no number, or too large a one, is
            // passed over.
            best = std::max(best, std::stoll(total));
        } catch (const std::exception&) {
        }
    }
    // Bytes to megabytes: 8589934592 gives 8192.
    return static_cast<int>(best / (1024 * 1024));
}

// Takes the first "cpu MHz" line that holds a number, so the result is the clock of one listed
// processor and not an average: "cpu MHz : 2893.202" gives 2893. A line that does not parse leads
// on to the next.
int ReadProcessorFrequency(const std::string& root) {
    std::ifstream in(Under(root, "/proc/cpuinfo"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("cpu MHz", 0) != 0) continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        try {
            return static_cast<int>(std::lround(std::stod(line.substr(colon + 1))));
        } catch (const std::exception&) {
        }
    }
    // Processors that do not list their clock there (most ARM boards) report
    // it through cpufreq, in kilohertz.
    std::string khz =
        ReadLine(Under(root, "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
    try {
        // Kilohertz to megahertz: 1800000 gives 1800.
        if (!khz.empty()) return static_cast<int>(std::stoll(khz) / 1000);
    } catch (const std::exception&) {
    }
    return 0;
}

float ReadBatteryLevel(const std::string& root) {
    std::error_code ec;
    std::vector<fs::path> supplies;
    fs::path dir = Under(root, "/sys/class/power_supply");
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        supplies.push_back(it->path());
    // Directory order is unspecified; sorting makes the same battery win every time, BAT0 before
    // BAT1.
    std::sort(supplies.begin(), supplies.end());
    for (auto& supply : supplies) {
        if (ReadLine(supply / "type") != "Battery") continue;
        std::string capacity = ReadLine(supply / "capacity");
        try {
            // A capacity of 57 gives 0.57, and 104 is held at 1. A battery without a usable
            // capacity is passed over for the next one.
            if (!capacity.empty()) return std::clamp(std::stof(capacity) / 100.0f, 0.0f, 1.0f);
        } catch (const std::exception&) {
        }
    }
    return -1.0f;
}

// Exists for its initialiser, which registers the reset before main runs.
const bool kResetRegistered = StaticState::OnReset(ResetStage::Platform, [] { Device::Reset(); });

}  // namespace

// An override returns before the key is built. Building the key asks for the data path, which sets
// up the default data folder if no path was set, even when a machine id makes that folder
// unnecessary.
std::string Device::DeviceUniqueIdentifier() {
    std::lock_guard lock(mutex());
    auto& s = state();
    if (s.identifier) return *s.identifier;
    // The identifier depends on the application identifier and, without a
    // machine id, on the data folder; derive it again when either changes.
    std::string key =
        s.systemRoot + '\n' + Application::Identifier() + '\n' + Folders::PersistentDataPath();
    if (s.read.derivedKey != key || s.read.derivedIdentifier.empty()) {
        // The key is stored last: if deriving throws, the old key remains and the next call tries
        // again.
        s.read.derivedIdentifier = DeriveIdentifier(s.systemRoot);
        s.read.derivedKey = key;
    }
    return s.read.derivedIdentifier;
}

// The text is taken as it is; the 32-digit form is not checked.
void Device::SetDeviceUniqueIdentifier(std::string identifier) {
    std::lock_guard lock(mutex());
    state().identifier = std::move(identifier);
}

// Returns a copy, so a later override or reset on another thread cannot change the string in the
// caller's hands.
std::string Device::DeviceModel() {
    std::lock_guard lock(mutex());
    auto& s = state();
    if (s.model) return *s.model;
    if (!s.read.model) s.read.model = ReadModel(s.systemRoot);
    return *s.read.model;
}

void Device::SetDeviceModel(std::string model) {
    std::lock_guard lock(mutex());
    state().model = std::move(model);
}

std::string Device::OperatingSystem() {
    std::lock_guard lock(mutex());
    auto& s = state();
    if (s.operatingSystem) return *s.operatingSystem;
    if (!s.read.operatingSystem) s.read.operatingSystem = ReadOperatingSystem(s.systemRoot);
    return *s.read.operatingSystem;
}

void Device::SetOperatingSystem(std::string text) {
    std::lock_guard lock(mutex());
    state().operatingSystem = std::move(text);
}

int Device::GraphicsMemorySize() {
    std::lock_guard lock(mutex());
    auto& s = state();
    if (s.graphicsMemory) return *s.graphicsMemory;
    if (!s.read.graphicsMemory) s.read.graphicsMemory = ReadGraphicsMemory(s.systemRoot);
    return *s.read.graphicsMemory;
}

void Device::SetGraphicsMemorySize(int megabytes) {
    std::lock_guard lock(mutex());
    state().graphicsMemory = megabytes;
}

int Device::ProcessorFrequency() {
    std::lock_guard lock(mutex());
    auto& s = state();
    if (s.processorFrequency) return *s.processorFrequency;
    if (!s.read.processorFrequency)
        s.read.processorFrequency = ReadProcessorFrequency(s.systemRoot);
    return *s.read.processorFrequency;
}

void Device::SetProcessorFrequency(int megahertz) {
    std::lock_guard lock(mutex());
    state().processorFrequency = megahertz;
}

float Device::BatteryLevel() {
    std::lock_guard lock(mutex());
    auto& s = state();
    // Read every time: the level changes while the game runs.
    return s.battery ? *s.battery : ReadBatteryLevel(s.systemRoot);
}

void Device::SetBatteryLevel(float level) {
    // Written as a negated test so that NaN is refused too: every comparison with NaN is false.
    // Exactly -1 passes, while -0.5 and 1.1 throw before any state is touched.
    if (!(level == -1.0f || (level >= 0.0f && level <= 1.0f)))
        throw std::invalid_argument(
            "Device::SetBatteryLevel: the level must be -1 or between 0 and 1");
    std::lock_guard lock(mutex());
    state().battery = level;
}

std::string Device::InstallerName() {
    std::lock_guard lock(mutex());
    return state().installer.value_or("");
}

void Device::SetInstallerName(std::string packageName) {
    std::lock_guard lock(mutex());
    state().installer = std::move(packageName);
}

void Device::SetSystemRoot(std::string root) {
    std::lock_guard lock(mutex());
    auto& s = state();
    s.systemRoot = std::move(root);
    // What was read below the old root no longer holds; overrides stay.
    s.read = Facts{};
}

void Device::Reset() {
    std::lock_guard lock(mutex());
    // Also puts the system root back to "/".
    state() = State{};
}

}  // namespace engine
