#pragma once
#include <cstdint>
#include <map>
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

// The one settings file, "$XDG_CONFIG_HOME/vavezurodu/settings.ini": lines of "name = value",
// '#' or ';' starts a comment. Read once, at first use. An environment variable named in the
// entry table overrides the file, and the file overrides the built-in default.
class Settings {
public:
    static Settings& Get();

    // The value of a known setting; an unknown name is a programming error and yields "".
    const std::string& Value(const std::string& name) const;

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
    std::map<std::string, std::string> values_;
};

}  // namespace platform
