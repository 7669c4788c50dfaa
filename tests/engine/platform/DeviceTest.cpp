/*
 * Checks the facts Device reports by letting it read a small fake system folder instead of the
 * real machine. A test builds a Harness, then a SystemTree, which redirects Device, then writes
 * the files it needs and compares the answers. Files that are left out exercise the fallback
 * values, and setters exercise the overrides. The redirection and the overrides are static state
 * in Device, so the tree has to be set up before the first question is asked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/harness/Harness.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A fake system tree below the harness folder, read through SetSystemRoot.
class SystemTree {
public:
    // Redirects Device at once, while the tree is still empty; files written later are found under
    // the same root.
    explicit SystemTree(const Harness& h) : root_(fs::path(h.Root()) / "system") {
        fs::create_directories(root_);
        Device::SetSystemRoot(root_.string());
    }
    void Write(const std::string& path, const std::string& text) {
        // The leading slash has to go: joining a path with an absolute one drops the left side,
        // and the write would land in the real "/etc" or "/proc".
        fs::path file = root_ / fs::path(path).relative_path();
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so the text is flushed and the file closed before the next
        // statement lets Device read it.
        std::ofstream(file) << text;
    }
    void Remove(const std::string& path) { fs::remove(root_ / fs::path(path).relative_path()); }

private:
    fs::path root_;
};

bool IsHex32(const std::string& s) {
    // 32 lower-case digits hold 128 bits, half of the 64 digits a full SHA-256 would take.
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

TEST(Device, IdentifierIsAStableHashOfMachineAndApplication) {
    Harness h;
    SystemTree tree(h);
    tree.Write("/etc/machine-id", "3d1219c7c4c5404aaa1f6d2a48adfda4\n");
    std::string id = Device::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsHex32(id)) << id;
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), id);
    // The raw machine id must not show through in the identifier.
    EXPECT_EQ(id.find("3d1219c7"), std::string::npos);

    // SHA-256 of the machine id, a line break and the application identifier.
    EXPECT_EQ(id, "d3119972cc9c11402f733f6bcb75fcd2");

    Application::SetIdentifier("com.example.other");
    std::string other = Device::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsHex32(other));
    EXPECT_NE(other, id);
    Application::SetIdentifier("com.arvelle.game");
    // Going back to the first application identifier gives the first hash again, so the result
    // depends on the inputs and not on earlier calls.
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), id);

    // An identifier set by hand is returned as it is, without hashing or a check for the hex form.
    Device::SetDeviceUniqueIdentifier("cli-device-7");
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), "cli-device-7");
}

TEST(Device, WithoutAMachineIdAStoredRandomIdentifierIsUsed) {
    std::string first;
    {
        Harness h;
        SystemTree tree(h);
        first = Device::DeviceUniqueIdentifier();
        EXPECT_TRUE(IsHex32(first)) << first;
        EXPECT_EQ(Device::DeviceUniqueIdentifier(), first);
        // The drawn identifier is kept in the data folder, where it can outlast the state held in
        // memory.
        std::ifstream stored(fs::path(h.DataDir()) / "device-id");
        std::string line;
        std::getline(stored, line);
        EXPECT_EQ(line, first);

        // A later start reads it back instead of drawing a new one.
        Device::Reset();
        // The root is set again after the reset so that the lookup still meets a tree without a
        // machine id.
        Device::SetSystemRoot((fs::path(h.Root()) / "system").string());
        EXPECT_EQ(Device::DeviceUniqueIdentifier(), first);
    }
}

TEST(Device, FactsAreReadFromTheSystemFiles) {
    Harness h;
    SystemTree tree(h);
    tree.Write("/proc/cpuinfo",
               "processor\t: 0\nmodel name\t: Test CPU\ncpu MHz\t\t: 2445.606\n\nprocessor\t: "
               "1\ncpu MHz\t\t: 1200.000\n");
    tree.Write("/sys/devices/virtual/dmi/id/sys_vendor", "Framework\n");
    tree.Write("/sys/devices/virtual/dmi/id/product_name", "Laptop 13\n");
    tree.Write("/etc/os-release",
               "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    tree.Write("/sys/class/drm/card0/device/mem_info_vram_total", "536870912\n");
    tree.Write("/sys/class/power_supply/AC/type", "Mains\n");
    tree.Write("/sys/class/power_supply/BAT0/type", "Battery\n");
    tree.Write("/sys/class/power_supply/BAT0/capacity", "57\n");

    // Taken from the first processor and rounded: 2445.606 MHz gives 2446, and the second entry's
    // 1200 is ignored.
    EXPECT_EQ(Device::ProcessorFrequency(), 2446);
    EXPECT_EQ(Device::DeviceModel(), "Framework Laptop 13");
    // Just the start is compared, since the kernel details after "(Linux" depend on the machine
    // running the test.
    EXPECT_EQ(Device::OperatingSystem().rfind("Debian GNU/Linux 12 (bookworm) (Linux", 0), 0u)
        << Device::OperatingSystem();
    // The file counts bytes: 536870912 / 1048576 = 512 megabytes.
    EXPECT_EQ(Device::GraphicsMemorySize(), 512);
    // The "Mains" supply is passed over; the battery's 57 percent becomes the fraction 0.57.
    EXPECT_FLOAT_EQ(Device::BatteryLevel(), 0.57f);
    EXPECT_EQ(Device::InstallerName(), "");

    // The battery is read every time; it drains while the game runs.
    tree.Write("/sys/class/power_supply/BAT0/capacity", "12\n");
    EXPECT_FLOAT_EQ(Device::BatteryLevel(), 0.12f);
}

TEST(Device, MissingFilesGiveTheUnknownValues) {
    Harness h;
    SystemTree tree(h);
    EXPECT_EQ(Device::ProcessorFrequency(), 0);
    EXPECT_EQ(Device::GraphicsMemorySize(), 0);
    // Minus one means unknown here, because 0 would be a valid level for an empty battery.
    EXPECT_EQ(Device::BatteryLevel(), -1.0f);
    EXPECT_FALSE(Device::DeviceModel().empty());
    EXPECT_EQ(Device::OperatingSystem().rfind("Linux", 0), 0u);

    // Without a clock in cpuinfo (ARM boards), cpufreq reports kilohertz.
    tree.Write("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "1800000\n");
    // The frequency was already answered with 0 above, so the root is set anew before asking
    // again; 1800000 kHz then gives 1800 MHz.
    Device::SetSystemRoot((fs::path(h.Root()) / "system").string());
    EXPECT_EQ(Device::ProcessorFrequency(), 1800);
}

TEST(Device, OverridesWinUntilReset) {
    Harness h;
    SystemTree tree(h);
    // A readable battery at 80 percent makes the later 0.25 prove that the override beats the
    // file, not just a missing value.
    tree.Write("/sys/class/power_supply/BAT0/type", "Battery\n");
    tree.Write("/sys/class/power_supply/BAT0/capacity", "80\n");
    Device::SetDeviceModel("Pixel 7");
    Device::SetOperatingSystem("Android OS 13 / API-33");
    Device::SetGraphicsMemorySize(2048);
    Device::SetProcessorFrequency(2850);
    Device::SetBatteryLevel(0.25f);
    Device::SetInstallerName("com.android.vending");
    EXPECT_EQ(Device::DeviceModel(), "Pixel 7");
    EXPECT_EQ(Device::OperatingSystem(), "Android OS 13 / API-33");
    EXPECT_EQ(Device::GraphicsMemorySize(), 2048);
    EXPECT_EQ(Device::ProcessorFrequency(), 2850);
    EXPECT_EQ(Device::BatteryLevel(), 0.25f);
    EXPECT_EQ(Device::InstallerName(), "com.android.vending");
    // The level is a fraction, so 1.5 is refused with an exception.
    EXPECT_THROW(Device::SetBatteryLevel(1.5f), std::invalid_argument);

    Engine::Reset();
    EXPECT_EQ(Device::InstallerName(), "");
}
