/*
 * Keeps the program's settings as text in one map and checks numbers only when they are asked for.
 * Load fills the map in layers, each writing over the one before: the defaults in kEntries, the
 * recognised lines of the file, then the environment. Number takes the text from the map and the
 * range from the table, so a bad number is reported by Number or CheckNumbers, not while loading.
 * lock_ guards the map; the table is constant and is read without it.
 */
#include "platform/base/settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

// max alone tells numeric settings from text ones, because a numeric range may start at 0, as
// lan_port's 0 to 65535 does. A new numeric entry therefore needs a max above 0.
struct Entry {
    const char* name;
    const char* environment;
    const char* fallback;
    // A numeric setting's range; both 0 for a text setting.
    uint64_t min = 0, max = 0;
    // The one word a numeric setting takes besides its numbers, if any; it reads as 0.
    const char* word = nullptr;
    // Its value keeps the blanks at its end in the file (a line that must match byte for byte).
    bool keepTrailingBlanks = false;
};

#ifndef VZ_DEFAULT_DATA_ROOT
// Used unless the build defines its own; being relative, it is looked for under the working
// folder.
#define VZ_DEFAULT_DATA_ROOT "data"
#endif

// Every setting of the program, with its environment override and default.
const Entry kEntries[] = {
    {kSettingDataRoot, "VZ_DATA_ROOT", VZ_DEFAULT_DATA_ROOT},
    {kSettingDebugLog, "VZ_DEBUG_LOG", "off"},
    {kSettingPlayerData, "VZ_PLAYER_DATA", ""},
    {kSettingArchiveKey, "VZ_ARCHIVE_KEY",
     "o;2R7.HI>ZTV^9Zi>;9DE%[jQ,2s!}Ll<US*pPo`<5VY0`u4kek~1L('J'zSVOp'xWXP^EVuKf&PDw`JzDKhW1~Qpo/lY9ly"
     "f=}VwRvlYz)dQ+5RsH.-uD7lzDkH}TUPST({NO!26K)FZay,_~F0<gX`+c`m#JXr7qD7/KHw!ER;`n+~Lx'5,=~PmAyUF-1/"},
    {kSettingArchiveModulus, "VZ_ARCHIVE_MODULUS", "251", 1, 255},
    {kSettingD3DPath, "VZ_D3D_PATH", ""},
    {kSettingVideoMemoryKb, "VZ_VIDEO_MEMORY_KB", "4096", 1024, 1048576},
    {kSettingFontDir, "VZ_FONT_DIR", "/usr/share/fonts/truetype/liberation"},
    {kSettingRenderThreads, "VZ_RENDER_THREADS", "auto", 1, 64, "auto"},
    {kSettingStartFlight, "VZ_START_FLIGHT", ""},
    {kSettingDeveloperCodes, "VZ_DEVELOPER_CODES", "zebratop quartzfable bumpwheat"},
    {kSettingDeveloperPilots, "VZ_DEVELOPER_PILOTS", "quartzfable vanmorrowby tomfrost zebratop DuskCrow"},
    {kSettingNetConnectTimeoutMs, "VZ_NET_CONNECT_TIMEOUT_MS", "10000", 1, 600000},
    {kSettingOnlineBanner, "VZ_ONLINE_BANNER", "Vavezurodu online service: pilots report to the arena ", 0, 0,
     nullptr, true},
    {kSettingOnlineTicketHost, "VZ_ONLINE_TICKET_HOST", ""},
    {kSettingOnlineTicketPort, "VZ_ONLINE_TICKET_PORT", "7021", 1, 65535},
    {kSettingOnlineInfoUrl, "VZ_ONLINE_INFO_URL", ""},
    {kSettingOnlineServeDir, "VZ_ONLINE_SERVE_DIR", ""},
    {kSettingNetLinkTimeoutMs, "VZ_NET_LINK_TIMEOUT_MS", "10000", 100, 600000},
    {kSettingLanPort, "VZ_LAN_PORT", "0", 0, 65535},
    {kSettingLanDiscoveryPort, "VZ_LAN_DISCOVERY_PORT", "29274", 0, 65535},
    {kSettingLanDiscoveryTargets, "VZ_LAN_DISCOVERY_TARGETS", ""},
    {kSettingSerialDevice, "VZ_SERIAL_DEVICE", "/dev/ttyS0"},
    {kSettingSerialBaud, "VZ_SERIAL_BAUD", "57600", 1200, 230400},
    {kSettingSerialRtsCts, "VZ_SERIAL_RTSCTS", "0", 0, 1},
    {kSettingModemDevice, "VZ_MODEM_DEVICE", "/dev/ttyS1"},
    {kSettingModemBaud, "VZ_MODEM_BAUD", "57600", 1200, 230400},
    {kSettingModemInit, "VZ_MODEM_INIT", "ATZ"},
    {kSettingModemDial, "VZ_MODEM_DIAL", "T"},
    {kSettingModemNumber, "VZ_MODEM_NUMBER", ""},
};

// Names must match exactly, letter case included. The pointer leads into the static table, so it
// stays valid.
const Entry* Find(const std::string& name) {
    for (const Entry& e : kEntries)
        if (name == e.name) return &e;
    return nullptr;
}

// Digits only: no sign, no blanks, no base prefix, and no value past the 64 bits.
bool ParseWhole(const std::string& text, uint64_t* out) {
    // Without this test an empty text would pass the loop and read as 0.
    if (text.empty()) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // The built-ins return true on overflow: 18446744073709551615 is accepted, while
        // 18446744073709551616 fails when its last digit is added. *out is written only on
        // success.
        if (__builtin_mul_overflow(value, 10u, &value) || __builtin_add_overflow(value, uint64_t(c - '0'), &value))
            return false;
    }
    *out = value;
    return true;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A file that cannot be opened gives an empty text, so Load then leaves the defaults and the
// environment in force.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Settings::Settings() { Load(ReadFile(ConfigDir() + "/settings.ini")); }

Settings& Settings::Get() {
    // Built on the first call, and only once even if several threads arrive together.
    static Settings settings;
    return settings;
}

std::string Settings::ConfigDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset. Without HOME either, the folder lies under the
    // working folder.
    if (xdg && *xdg) return std::string(xdg) + "/vavezurodu";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/vavezurodu";
}

void Settings::Load(const std::string& fileText) {
    // Held for the whole rebuild, so another thread cannot read a half-filled map. Clearing also
    // discards whatever Set stored earlier.
    std::lock_guard<std::mutex> hold(lock_);
    values_.clear();
    for (const Entry& e : kEntries) values_[e.name] = e.fallback;
    std::istringstream lines(fileText);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string trimmed = Trim(line);
        // Comment signs count only at the start of a line: "name = a ; b" has the value "a ; b".
        if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';') continue;
        size_t eq = trimmed.find('=');
        if (eq == std::string::npos) continue;
        std::string name = Trim(trimmed.substr(0, eq));
        const Entry* entry = Find(name);
        if (!entry) continue;
        std::string value = Trim(trimmed.substr(eq + 1));
        if (entry->keepTrailingBlanks && !value.empty()) {
            // The value is taken again from the untrimmed line, since Trim removed its end.
            // getline leaves the '\r' of a CRLF line, which must not join the value. The trimmed
            // value is not empty, so the search for its first character succeeds.
            if (line.back() == '\r') line.pop_back();
            value = line.substr(line.find_first_not_of(" \t", line.find('=') + 1));
        }
        // The last line of a name wins, and "font_dir =" replaces the default with an empty text.
        values_[name] = value;
    }
    for (const Entry& e : kEntries) {
        const char* env = std::getenv(e.environment);
        // Taken untrimmed, and a variable set to an empty text still overrides the file.
        if (env) values_[e.name] = env;
    }
}

void Settings::Set(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> hold(lock_);
    // Nothing is checked here: an unknown name is stored too, and a bad number shows up only in
    // Number.
    values_[name] = value;
}

std::string Settings::Value(const std::string& name) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = values_.find(name);
    // The copy is made under the lock, so it stays good after a later Set or Load.
    return it == values_.end() ? std::string() : it->second;
}

bool Settings::Number(const std::string& name, uint64_t* out, std::string* error) const {
    const Entry* entry = Find(name);
    if (!entry || entry->max == 0) {
        if (error) *error = "\"" + name + "\" is not a numeric setting";
        return false;
    }
    // Value takes lock_ itself and the mutex is not recursive, so Number must not hold it here.
    const std::string text = Value(name);
    // Empty stands for the word only where the entry has one; elsewhere ParseWhole refuses it. For
    // render_threads the resulting 0 is distinct from its numbers, which start at 1.
    if (entry->word && (text.empty() || text == entry->word)) {
        *out = 0;
        return true;
    }
    uint64_t value = 0;
    if (ParseWhole(text, &value) && value >= entry->min && value <= entry->max) {
        *out = value;
        return true;
    }
    if (error)
        *error = "The setting " + name + " (" + entry->environment + ") is \"" + text +
                 "\"; it must be a whole number from " + std::to_string(entry->min) + " to " +
                 std::to_string(entry->max) + (entry->word ? std::string(" or \"") + entry->word + "\"" : "") + ".";
    return false;
}

bool Settings::CheckNumbers(std::string* error) const {
    uint64_t ignored = 0;
    // Goes in table order and stops at the first refusal, so the error text is about that one
    // setting.
    for (const Entry& e : kEntries)
        if (e.max != 0 && !Number(e.name, &ignored, error)) return false;
    return true;
}

}  // namespace platform
