/*
 * Gives one set of numbers to code that builds window messages and code that reads them: message
 * ids, flag bits, virtual-key codes and the three-field Message that carries them. Everything is a
 * compile-time constant or a pure function, so there is no state and no order of calls. Key
 * messages put the kKeyData bits in lParam, and mouse messages put the kMouse bits in wParam. A
 * point travels as one 32-bit value, made by PackPoint and split by PointX and PointY.
 */
#pragma once
#include <cstdint>

namespace platform {

// Window messages. The numbers are the classic ones because the game's tables and the
// post office records carry them as they stand.
inline constexpr uint32_t kMsgNull = 0x0000;
inline constexpr uint32_t kMsgDestroy = 0x0002;
inline constexpr uint32_t kMsgMove = 0x0003;
inline constexpr uint32_t kMsgSize = 0x0005;
inline constexpr uint32_t kMsgActivate = 0x0006;
inline constexpr uint32_t kMsgPaint = 0x000F;
inline constexpr uint32_t kMsgClose = 0x0010;
inline constexpr uint32_t kMsgQuit = 0x0012;
inline constexpr uint32_t kMsgActivateApp = 0x001C;
inline constexpr uint32_t kMsgSetCursor = 0x0020;
inline constexpr uint32_t kMsgGetMinMaxInfo = 0x0024;
inline constexpr uint32_t kMsgNcPaint = 0x0085;
inline constexpr uint32_t kMsgKeyDown = 0x0100;
inline constexpr uint32_t kMsgKeyUp = 0x0101;
inline constexpr uint32_t kMsgChar = 0x0102;
// The three system key messages are the plain ones plus 4, so 0x0104 matches kMsgKeyDown at
// 0x0100.
inline constexpr uint32_t kMsgSysKeyDown = 0x0104;
inline constexpr uint32_t kMsgSysKeyUp = 0x0105;
inline constexpr uint32_t kMsgSysChar = 0x0106;
inline constexpr uint32_t kMsgCommand = 0x0111;
inline constexpr uint32_t kMsgMouseMove = 0x0200;
inline constexpr uint32_t kMsgLButtonDown = 0x0201;
// For each button the release is the press plus one, and the next button starts three higher.
inline constexpr uint32_t kMsgLButtonUp = 0x0202;
inline constexpr uint32_t kMsgRButtonDown = 0x0204;
inline constexpr uint32_t kMsgRButtonUp = 0x0205;
inline constexpr uint32_t kMsgMButtonDown = 0x0207;
inline constexpr uint32_t kMsgMButtonUp = 0x0208;
inline constexpr uint32_t kMsgEnterMenuLoop = 0x0211;
inline constexpr uint32_t kMsgExitMenuLoop = 0x0212;
inline constexpr uint32_t kMsgMoving = 0x0216;

// kMsgSize reasons.
inline constexpr uint32_t kSizeRestored = 0;
inline constexpr uint32_t kSizeMinimized = 1;
// kMsgActivate states.
inline constexpr uint32_t kActivateInactive = 0;
inline constexpr uint32_t kActivateActive = 1;

// Key data of the key messages (the long parameter).
inline constexpr uint32_t kKeyDataRepeatMask = 0xFFFF;
// The flags lie above the 16 repeat bits, so one value holds both: 0xC0000001 is a repeat count of
// 1 with kKeyDataWasDown and kKeyDataReleased set.
inline constexpr uint32_t kKeyDataExtended = 1u << 24;
inline constexpr uint32_t kKeyDataAltDown = 1u << 29;
inline constexpr uint32_t kKeyDataWasDown = 1u << 30;
// Being unsigned, this stays 0x80000000 when widened to the 64-bit lParam instead of turning
// negative.
inline constexpr uint32_t kKeyDataReleased = 1u << 31;

// Mouse button state in the word parameter of mouse messages.
inline constexpr uint32_t kMouseLeft = 0x0001;
// The bits combine, so the left button held with Shift reads 0x0005; test them with a mask, not by
// equality.
inline constexpr uint32_t kMouseRight = 0x0002;
inline constexpr uint32_t kMouseShift = 0x0004;
inline constexpr uint32_t kMouseControl = 0x0008;
inline constexpr uint32_t kMouseMiddle = 0x0010;

// Both halves are masked so that a negative x cannot spill its sign bits into y: PackPoint(-2, 5)
// gives 0x0005FFFE. Only -32768 to 32767 survives the round trip.
inline constexpr uint32_t PackPoint(int x, int y) { return (uint32_t(y & 0xFFFF) << 16) | uint32_t(x & 0xFFFF); }
// The int16_t cast brings the sign back: 0xFFFE becomes -2, where a plain mask would give 65534.
inline constexpr int PointX(uint32_t packed) { return int16_t(packed & 0xFFFF); }
inline constexpr int PointY(uint32_t packed) { return int16_t(packed >> 16); }

// Virtual-key codes, with the classic numbers the button map and key tables store.
inline constexpr uint32_t kVkLButton = 0x01;
inline constexpr uint32_t kVkRButton = 0x02;
inline constexpr uint32_t kVkMButton = 0x04;
inline constexpr uint32_t kVkBack = 0x08;
inline constexpr uint32_t kVkTab = 0x09;
inline constexpr uint32_t kVkClear = 0x0C;
inline constexpr uint32_t kVkReturn = 0x0D;
inline constexpr uint32_t kVkShift = 0x10;
inline constexpr uint32_t kVkControl = 0x11;
inline constexpr uint32_t kVkMenu = 0x12;  // Alt
inline constexpr uint32_t kVkPause = 0x13;
inline constexpr uint32_t kVkCapital = 0x14;  // Caps Lock
inline constexpr uint32_t kVkEscape = 0x1B;
inline constexpr uint32_t kVkSpace = 0x20;
inline constexpr uint32_t kVkPrior = 0x21;  // Page Up
inline constexpr uint32_t kVkNext = 0x22;   // Page Down
inline constexpr uint32_t kVkEnd = 0x23;
inline constexpr uint32_t kVkHome = 0x24;
inline constexpr uint32_t kVkLeft = 0x25;
inline constexpr uint32_t kVkUp = 0x26;
inline constexpr uint32_t kVkRight = 0x27;
inline constexpr uint32_t kVkDown = 0x28;
inline constexpr uint32_t kVkSnapshot = 0x2C;
inline constexpr uint32_t kVkInsert = 0x2D;
inline constexpr uint32_t kVkDelete = 0x2E;
inline constexpr uint32_t kVk0 = 0x30;  // '0'..'9' are 0x30..0x39
// Letters use their capital codes only. A lower-case 'a' is 0x61, which here means kVkNumpad1, so
// a character must be upper-cased before it serves as a key code.
inline constexpr uint32_t kVkA = 0x41;  // 'A'..'Z' are 0x41..0x5A
inline constexpr uint32_t kVkLWin = 0x5B;
inline constexpr uint32_t kVkRWin = 0x5C;
inline constexpr uint32_t kVkApps = 0x5D;
inline constexpr uint32_t kVkNumpad0 = 0x60;  // ..kVkNumpad0 + 9
inline constexpr uint32_t kVkNumpad1 = 0x61;
inline constexpr uint32_t kVkNumpad2 = 0x62;
inline constexpr uint32_t kVkNumpad3 = 0x63;
inline constexpr uint32_t kVkNumpad4 = 0x64;
inline constexpr uint32_t kVkNumpad5 = 0x65;
inline constexpr uint32_t kVkNumpad6 = 0x66;
inline constexpr uint32_t kVkNumpad7 = 0x67;
inline constexpr uint32_t kVkNumpad8 = 0x68;
inline constexpr uint32_t kVkNumpad9 = 0x69;
inline constexpr uint32_t kVkMultiply = 0x6A;
inline constexpr uint32_t kVkAdd = 0x6B;
inline constexpr uint32_t kVkSubtract = 0x6D;
inline constexpr uint32_t kVkDecimal = 0x6E;
inline constexpr uint32_t kVkDivide = 0x6F;
// Function key n is kVkF1 + n - 1, so F10 is 0x70 + 9 = 0x79.
inline constexpr uint32_t kVkF1 = 0x70;  // ..kVkF1 + 11
inline constexpr uint32_t kVkF10 = 0x79;
inline constexpr uint32_t kVkF12 = 0x7B;
inline constexpr uint32_t kVkNumLock = 0x90;
inline constexpr uint32_t kVkScroll = 0x91;
// The kVkOem codes name keys, not characters; each note shows the plain character and then the
// shifted one.
inline constexpr uint32_t kVkOem1 = 0xBA;       // ;:
inline constexpr uint32_t kVkOemPlus = 0xBB;    // =+
inline constexpr uint32_t kVkOemComma = 0xBC;   // ,<
inline constexpr uint32_t kVkOemMinus = 0xBD;   // -_
inline constexpr uint32_t kVkOemPeriod = 0xBE;  // .>
inline constexpr uint32_t kVkOem2 = 0xBF;       // /?
inline constexpr uint32_t kVkOem3 = 0xC0;       // `~
inline constexpr uint32_t kVkOem4 = 0xDB;       // [{
inline constexpr uint32_t kVkOem5 = 0xDC;       // backslash
inline constexpr uint32_t kVkOem6 = 0xDD;       // ]}
inline constexpr uint32_t kVkOem7 = 0xDE;       // '"

// One window message: (message, word parameter, long parameter).
struct Message {
    uint32_t message = kMsgNull;
    uint64_t wParam = 0;
    // A packed point fits here unchanged, and narrowing to uint32_t gets it back for PointX and
    // PointY.
    int64_t lParam = 0;
};

}  // namespace platform
