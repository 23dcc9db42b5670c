#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace platform {

// Names of the settings. Each has a default and an environment override (see settings.cpp).
inline constexpr const char* kSettingDataRoot = "data_root";
inline constexpr const char* kSettingDebugLog = "debug_log";
inline constexpr const char* kSettingPlayerData = "player_data";
// The key string (192 printable characters) and the position modulus (1 to 255) with which
// text members of archives are scrambled; the game and the data kit must share them (the key
// itself is checked by the archive layer).
inline constexpr const char* kSettingArchiveKey = "archive_key";
inline constexpr const char* kSettingArchiveModulus = "archive_modulus";
// The display's video memory in kilobytes, 1024 to 1048576 (surfaces placed there count
// against it), and the folder of the Liberation fonts the text layer draws with.
inline constexpr const char* kSettingVideoMemoryKb = "video_memory_kb";
inline constexpr const char* kSettingFontDir = "font_dir";
// Threads the 3-D device draws with (1 to 64; empty or "auto": one per core).
inline constexpr const char* kSettingRenderThreads = "render_threads";
// The flight the program starts straight into while it has no menus ("test", "free", ...);
// empty starts none.
inline constexpr const char* kSettingStartFlight = "start_flight";
// Folders searched for the frame's pictures when D3DPATH is not set.
inline constexpr const char* kSettingD3DPath = "d3d_path";
// The typed words that grant developer mode in the menus, separated by blanks; the first also
// gives the two-seater its gunner.
inline constexpr const char* kSettingDeveloperCodes = "developer_codes";
// The pilot names whose logon grants developer mode, separated by blanks, letter case kept.
inline constexpr const char* kSettingDeveloperPilots = "developer_pilots";
// The longest an online host look-up or connect waits, in milliseconds (1 to 600000).
inline constexpr const char* kSettingNetConnectTimeoutMs = "net_connect_timeout_ms";
// The online service operator's banner line (54 characters, the last a blank), which a game
// server must send byte for byte.
inline constexpr const char* kSettingOnlineBanner = "online_banner";
// The online service's ticket server (host, and port 1 to 65535), which the "tickip" file
// beside the settings overrides, and the operator's web site that the too-old-version box names
// (empty: the box names none).
inline constexpr const char* kSettingOnlineTicketHost = "online_ticket_host";
inline constexpr const char* kSettingOnlineTicketPort = "online_ticket_port";
inline constexpr const char* kSettingOnlineInfoUrl = "online_info_url";
// The folder whose files the online service may fetch from this machine; empty serves none.
inline constexpr const char* kSettingOnlineServeDir = "online_serve_dir";
// Peer sessions: a link silent this long is lost (milliseconds, 100 to 600000); the TCP port
// each player listens on (0: any free one); the UDP port a host answers enumerations on (0:
// any free one); where an enumeration asks (addresses, each optionally ":port", separated by
// commas or blanks; empty: the broadcast address of every local interface).
inline constexpr const char* kSettingNetLinkTimeoutMs = "net_link_timeout_ms";
inline constexpr const char* kSettingLanPort = "lan_port";
inline constexpr const char* kSettingLanDiscoveryPort = "lan_discovery_port";
inline constexpr const char* kSettingLanDiscoveryTargets = "lan_discovery_targets";
// Two-player sessions over a serial cable: the device, its rate (a standard one from 1200 to
// 230400) and RTS/CTS flow control (0 or 1); and over a modem: its device and rate, the init
// string sent before our own "ATE0V1", "T" (tone) or "P" (pulse) dialling, and the number
// called (empty: asked for when calling).
inline constexpr const char* kSettingSerialDevice = "serial_device";
inline constexpr const char* kSettingSerialBaud = "serial_baud";
inline constexpr const char* kSettingSerialRtsCts = "serial_rtscts";
inline constexpr const char* kSettingModemDevice = "modem_device";
inline constexpr const char* kSettingModemBaud = "modem_baud";
inline constexpr const char* kSettingModemInit = "modem_init";
inline constexpr const char* kSettingModemDial = "modem_dial";
inline constexpr const char* kSettingModemNumber = "modem_number";

// The one settings file, "$XDG_CONFIG_HOME/vavezurodu/settings.ini": lines of "name = value",
// '#' or ';' starts a comment. Read once, at first use. An environment variable named in the
// entry table overrides the file, and the file overrides the built-in default. Any thread may
// read and set them.
class Settings {
public:
    static Settings& Get();

    // The value of a known setting; an unknown name is a programming error and yields "".
    std::string Value(const std::string& name) const;

    // A numeric setting: its whole text is a decimal number within the setting's range, or
    // the one word the setting takes instead (render_threads' "auto", or empty), which gives 0.
    // False with a text that names the setting, its value and the range.
    bool Number(const std::string& name, uint64_t* out, std::string* error) const;
    // Every numeric setting at once, as the program's start checks them; false with the text
    // of the first one refused.
    bool CheckNumbers(std::string* error) const;

    // Rebuilds the values from a given file text and environment (tests).
    void Load(const std::string& fileText);
    void Set(const std::string& name, const std::string& value);

    static std::string ConfigDir();

private:
    Settings();
    mutable std::mutex lock_;
    std::map<std::string, std::string> values_;
};

}  // namespace platform
