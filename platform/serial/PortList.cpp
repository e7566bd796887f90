#include <dirent.h>
#include <linux/serial.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/serial/SerialPort.h"

namespace platform {

namespace {

struct PortKind {
    std::string_view prefix;
    bool needsUart;  // the kernel makes ttyS nodes whether or not a UART is there
};

constexpr std::array<PortKind, 5> kPortKinds{{
    {"ttyUSB", false},
    {"ttyACM", false},
    {"ttyAMA", false},
    {"rfcomm", false},
    {"ttyS", true},
}};

bool UartPresent(const std::string& sysfs, dev_t device) {
    // By number, not by name: a link is judged by the device it leads to.
    const std::string entry =
        sysfs + "/dev/char/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    // The type of UART the serial core found at the port's address, as
    // TIOCGSERIAL reports it. Where it can be read, it alone decides: since
    // the serial-base bus, real and phantom ports are bound alike to its
    // "port" driver.
    if (std::ifstream typeFile(entry + "/type"); typeFile.is_open()) {
        int type = PORT_UNKNOWN;
        return (typeFile >> type) && type != PORT_UNKNOWN;
    }
    // Virtual terminals have no driver. The 8250 driver's platform device
    // holds the ports it makes whether or not a UART is there; PNP, ACPI and
    // PCI ports, and ttys of other drivers, have drivers of their own.
    std::error_code error;
    const auto driver = std::filesystem::canonical(entry + "/device/driver", error);
    return !error && driver.filename() != "serial8250";
}

bool IsSerialDevice(const std::string& directory, const std::string& sysfs, const std::string& name) {
    const auto kind = std::find_if(kPortKinds.begin(), kPortKinds.end(),
                                   [&](const PortKind& k) { return name.starts_with(k.prefix); });
    if (kind == kPortKinds.end()) return false;
    const std::string path = directory + "/" + name;
    struct stat st {};
    if (::stat(path.c_str(), &st) < 0 || !S_ISCHR(st.st_mode))  // follows links
        return false;
    return !kind->needsUart || UartPresent(sysfs, st.st_rdev);
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t ie = i, je = j;
            while (ie < a.size() && IsDigit(a[ie])) ++ie;
            while (je < b.size() && IsDigit(b[je])) ++je;
            std::string_view x = a.substr(i, ie - i), y = b.substr(j, je - j);
            while (x.size() > 1 && x.front() == '0') x.remove_prefix(1);
            while (y.size() > 1 && y.front() == '0') y.remove_prefix(1);
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return x < y;
            i = ie;
            j = je;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    return a < b;  // "ttyUSB01" and "ttyUSB1": any fixed order
}

std::vector<std::string> ListSerialPorts(const std::string& directory, const std::string& sysfs) {
    std::vector<std::string> ports;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return ports;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (IsSerialDevice(directory, sysfs, name)) ports.push_back(name);
    }
    ::closedir(dir);
    std::sort(ports.begin(), ports.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    return ports;
}

}  // namespace platform
