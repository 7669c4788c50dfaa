// Facts about the device the game runs on, as analytics and the device-bound
// preferences read them: a unique identifier that stays the same for this
// machine and application, the model, the operating system text, graphics
// memory, processor frequency, battery level and the package that installed
// the application. On the desktop they come from the system's files (the
// machine id, DMI, /proc/cpuinfo, /sys/class/power_supply); every value can be
// set from the command line or a test, which then wins until Reset.
#pragma once

#include <string>

namespace engine {

class Device {
public:
    // 32 lower-case hex digits: a hash of the machine id and the application
    // identifier, so that it reveals neither. Without a machine id, a random
    // id kept in the persistent data folder.
    static std::string DeviceUniqueIdentifier();
    static void SetDeviceUniqueIdentifier(std::string identifier);

    static std::string DeviceModel();
    static void SetDeviceModel(std::string model);

    static std::string OperatingSystem();
    static void SetOperatingSystem(std::string text);

    // Megabytes; 0 when the system does not tell. The window backend may
    // report the value of its graphics context.
    static int GraphicsMemorySize();
    static void SetGraphicsMemorySize(int megabytes);

    // Megahertz; 0 when unknown.
    static int ProcessorFrequency();
    static void SetProcessorFrequency(int megahertz);

    // 0 to 1; -1 when the device has no battery or does not report it.
    static float BatteryLevel();
    static void SetBatteryLevel(float level);

    // The store package that installed the application; empty on the desktop.
    static std::string InstallerName();
    static void SetInstallerName(std::string packageName);

    // The folder the system files are read below ("/" by default); tests
    // point it at a fixture tree.
    static void SetSystemRoot(std::string root);

    // Drops every override and cached value.
    static void Reset();
};

}  // namespace engine
