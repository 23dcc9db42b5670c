#pragma once
#include <cstdint>
#include <functional>

class CGameWorld;
class CExecuteList;
class CPostOffice;
namespace platform {
class Window;
}

// What the input callbacks need of the application around them.
struct InputHost {
    CGameWorld* world = nullptr;
    CPostOffice* postOffice = nullptr;
    CExecuteList* executeList = nullptr;
    platform::Window* window = nullptr;  // key state and the cursor
    std::function<bool()> view3D;        // the frame shows the 3-D flight view
    std::function<int(bool)> framePause;
    std::function<void()> quit;  // asks the main loop to end the program
};

// Pause state; the prompts and the pause exclude one another.
struct PauseState {
    bool notified = false;
    bool quitPrompt = false;
    bool paused = false;
    bool exitPrompt = false;
};

// The keyboard and mouse callbacks of the window procedure, and the pause, exit-to-menus and
// quit prompts that the character keys and Escape open in the 3-D view.
class GameInput {
public:
    explicit GameInput(InputHost host) : host_(std::move(host)) {}

    // Non-zero: handled.
    int KeyboardCallback(uint32_t message, uint64_t wParam, int64_t lParam);
    int MouseCallback(uint32_t message, uint64_t wParam, int64_t lParam);
    // 0 when the key was consumed, 1 when it is to be passed on.
    int HandlePauseKeys(uint32_t message, uint32_t key);
    // Called on every pass of the main loop while the frame is paused.
    void NotifyPause();
    // One red line at the top of the front buffer.
    void ShowGameControlMessage(const char* text);

    const PauseState& State() const { return state_; }

private:
    void PauseSounds(int pause);
    bool ChatTyping() const;

    InputHost host_;
    PauseState state_;
};

// The prompts as the player reads them (UTF-8; drawn in code page 1251).
inline constexpr const char* kPausePrompt = "Пауза в игре, 'p' для продолжения";
inline constexpr const char* kExitToMenusPrompt = "'Y' to exit to menus, 'N' to continue";
inline constexpr const char* kQuitPrompt = "'Y' выход из игры 'N' продолжить";
