// How the inputs of the fuzz targets read: for the targets themselves and
// for the program that writes their seeds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// dispatch_fuzz: byte 0 says where the tool stands when the bytes arrive
// (a Stand, modulo their count), byte 1 how they arrive (below), and the
// rest is what the controller sent.
enum class Stand : uint8_t {
    StartUp,               // nothing connected, nothing under way
    Connected,             // a controller answered, its parameters reported
    LibraryRead,           // the fixture-library read after the connect, page 1 asked for
    Restore,               // the one-key restore, page 1 written
    EntryAdded,            // a fixture entry added on the settings page
    ConfigBackup,          // "备份配置" at its transfer speed, the count of kind 1 asked for
    EffectLightBackup,     // "备份效果灯数据" likewise, kind 4
    LibraryBackup,         // the scene library editor's backup of mode 1
    ConfigLoad,            // "加载配置" with "全部", the first record sent
    EffectLightLoad,       // "加载效果灯数据", the first record sent
    LibraryLoad,           // the scene library editor's load of mode 1, the first record sent
    OlderLoad,             // "加载配置" of an older backup at an older speed, its first record sent
    DeviceChosen,          // a device of the network list chosen
    ConfigBackupEnd,       // "备份配置" with the last block of kind 6 asked for
    EffectLightBackupEnd,  // "备份效果灯数据" with the last of 856 blocks asked for
    LibraryBackupEnd,      // the scene library editor's backup of mode 1, its last block asked for
    OlderBackupEnd,        // "备份配置" of an older controller, the last record of kind 3 asked for
    Count,
};

// Byte 1: the bytes come as one datagram of the network link, or through
// the serial port in at most eight reads of at most 4 times byte 1 bytes
// each (and at most the 1024 bytes the link reads at a time).
inline constexpr uint8_t kDatagram = 0;
inline constexpr uint8_t kLongestReads = 0xFF;
inline constexpr size_t kReadUnit = 4;
inline constexpr size_t kMostReads = 8;

// load_fuzz: byte 0 says which load the user starts (a Load, modulo their
// count), byte 1 how many records the controller acknowledges before it
// falls silent (kEveryRecord: all, until the load ends), and the rest is the
// file chosen in the load's file dialog.
enum class Load : uint8_t {
    ConfigLights,    // "加载配置" with "灯光", a controller of block transfers
    ConfigAircon,    // ... "空调"
    ConfigCentral,   // ... "中控"
    ConfigAll,       // ... "全部"
    ConfigNoPart,    // ... no load part checked
    OlderLights,     // "加载配置" with "灯光", a controller of the older transfer
    OlderAircon,     // ... "空调"
    OlderCentral,    // ... "中控"
    OlderAll,        // ... "全部"
    EffectLights,    // "加载效果灯数据"
    SceneLibrary1,   // the scene library editor's load into mode 1
    SceneLibrary16,  // ... mode 16
    VoiceLibrary1,   // the voice library editor's load into mode 1
    VoiceLibrary8,   // ... mode 8
    Count,
};
inline constexpr uint8_t kEveryRecord = 0xFF;

// framing_fuzz: byte 0 says which pieces the feeder finds waiting when it
// comes back from other work (piece i, counted from 0, when bit i % 8 is
// set; never the first): it has not looked at the line since the piece
// before, and takes them in as bytes that go on from the burst under way.
// The rest of the input is pieces of what the line brings, each a head byte
// and up to 32 bytes after it: the head's low five bits are the piece's
// length less one, its high three bits the pause before it, from these (a
// byte's time at 9600 baud, a USB adapter's chunk, either side of the quiet
// window and of the second after which a fragment is dropped).
inline constexpr uint32_t kFramingPausesMs[8] = {0, 1, 16, 19, 20, 100, 999, 1000};
inline constexpr uint8_t FramingHead(int pause, size_t length) {
    return static_cast<uint8_t>((pause << 5) | ((length - 1) & 0x1F));
}
inline constexpr bool FramingAway(uint8_t away, size_t piece) { return ((away >> (piece % 8)) & 1) != 0; }

}  // namespace fuzz
