#include "engine/platform/Device.h"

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

#include "engine/base/StaticState.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Folders.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

const char* const kIdentifierFile = "device-id";
constexpr size_t kIdentifierLength = 32;

// Values read from the system, kept once read: they do not change while the
// game runs (the battery level does, and is read every time).
struct Facts {
    std::optional<std::string> model, operatingSystem;
    std::optional<int> graphicsMemory, processorFrequency;
    // The derived identifier and what it was derived from.
    std::string derivedKey, derivedIdentifier;
};

struct State {
    std::string systemRoot = "/";
    // Set from the command line or a test; they win over the system's values.
    std::optional<std::string> identifier, model, operatingSystem, installer;
    std::optional<int> graphicsMemory, processorFrequency;
    std::optional<float> battery;
    Facts read;
};

std::mutex& mutex() {
    static std::mutex m;
    return m;
}

State& state() {
    static State s;
    return s;
}

// FIPS 180-4 SHA-256; only used to derive the device identifier.
std::array<uint8_t, 32> Sha256(const std::string& message) {
    static constexpr uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
        0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
        0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
        0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
        0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
        0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
        0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
        0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
        0xc67178f2};
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };

    std::vector<uint8_t> data(message.begin(), message.end());
    uint64_t bitLength = static_cast<uint64_t>(data.size()) * 8;
    data.push_back(0x80);
    while (data.size() % 64 != 56) data.push_back(0);
    for (int i = 7; i >= 0; --i) data.push_back(static_cast<uint8_t>(bitLength >> (i * 8)));

    for (size_t block = 0; block < data.size(); block += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = (uint32_t{data[block + 4 * i]} << 24) |
                   (uint32_t{data[block + 4 * i + 1]} << 16) |
                   (uint32_t{data[block + 4 * i + 2]} << 8) | uint32_t{data[block + 4 * i + 3]};
        for (int i = 16; i < 64; ++i) {
            uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
            uint32_t ch = (e & f) ^ (~e & g);
            uint32_t t1 = hh + s1 + ch + k[i] + w[i];
            uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
            uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
            uint32_t t2 = s0 + maj;
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
        h[5] += f;
        h[6] += g;
        h[7] += hh;
    }
    std::array<uint8_t, 32> digest{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(h[i] >> (24 - 8 * j));
    return digest;
}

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
    s.erase(std::find_if_not(s.rbegin(), s.rend(), space).base(), s.end());
    return s;
}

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
    if (IsIdentifier(stored)) return stored;

    std::random_device device;
    std::array<uint8_t, kIdentifierLength / 2> bytes{};
    for (auto& b : bytes) b = static_cast<uint8_t>(device() & 0xff);
    std::string generated = Hex(bytes);

    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::string error;
    if (!AtomicFile::Write(file.string(), generated + "\n", error))
        Log::Warning("Device: cannot store the device identifier in " + file.string() + ": " + error +
                     "; it will change at the next start");
    return generated;
}

std::string DeriveIdentifier(const std::string& root) {
    std::string machineId = ReadLine(Under(root, "/etc/machine-id"));
    if (machineId.empty()) machineId = ReadLine(Under(root, "/var/lib/dbus/machine-id"));
    if (machineId.empty()) return StoredIdentifier();
    return Hex(Sha256(machineId + "\n" + Application::Identifier())).substr(0, kIdentifierLength);
}

std::string ReadModel(const std::string& root) {
    std::string vendor = ReadLine(Under(root, "/sys/devices/virtual/dmi/id/sys_vendor"));
    std::string product = ReadLine(Under(root, "/sys/devices/virtual/dmi/id/product_name"));
    if (!vendor.empty() && !product.empty() && product.rfind(vendor, 0) != 0)
        return vendor + " " + product;
    if (!product.empty()) return product;
    if (!vendor.empty()) return vendor;
    utsname names{};
    if (uname(&names) == 0) return std::string("Linux ") + names.machine;
    return "Linux";
}

std::string ReadOperatingSystem(const std::string& root) {
    std::string pretty;
    std::ifstream in(Under(root, "/etc/os-release"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        pretty = Trim(line.substr(12));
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
    for (fs::directory_iterator it(drm, ec), end; !ec && it != end; it.increment(ec)) {
        std::string total = ReadLine(it->path() / "device" / "mem_info_vram_total");
        if (total.empty()) continue;
        try {
            best = std::max(best, std::stoll(total));
        } catch (const std::exception&) {
        }
    }
    return static_cast<int>(best / (1024 * 1024));
}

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
    std::sort(supplies.begin(), supplies.end());
    for (auto& supply : supplies) {
        if (ReadLine(supply / "type") != "Battery") continue;
        std::string capacity = ReadLine(supply / "capacity");
        try {
            if (!capacity.empty()) return std::clamp(std::stof(capacity) / 100.0f, 0.0f, 1.0f);
        } catch (const std::exception&) {
        }
    }
    return -1.0f;
}

const bool kResetRegistered = StaticState::OnReset(ResetStage::Platform, [] { Device::Reset(); });

}  // namespace

std::string Device::DeviceUniqueIdentifier() {
    std::lock_guard lock(mutex());
    auto& s = state();
    if (s.identifier) return *s.identifier;
    // The identifier depends on the application identifier and, without a
    // machine id, on the data folder; derive it again when either changes.
    std::string key =
        s.systemRoot + '\n' + Application::Identifier() + '\n' + Folders::PersistentDataPath();
    if (s.read.derivedKey != key || s.read.derivedIdentifier.empty()) {
        s.read.derivedIdentifier = DeriveIdentifier(s.systemRoot);
        s.read.derivedKey = key;
    }
    return s.read.derivedIdentifier;
}

void Device::SetDeviceUniqueIdentifier(std::string identifier) {
    std::lock_guard lock(mutex());
    state().identifier = std::move(identifier);
}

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
    state() = State{};
}

}  // namespace engine
