#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/frame/d3d_app.h"
#include "app/input/game_input.h"
#include "app/kernel/app_services.h"
#include "app/report/message_report.h"
#include "platform/video/window.h"
#include "program/command_line.h"

struct AppState;
class CExecuteList;
class CGameWorld;
class CPostOffice;
class CViewportObject;

// The program's exit codes.
inline constexpr int kExitOk = 0;           // quit by the player, the window or a stop signal
inline constexpr int kExitRunFailed = 1;    // ended by an error while it ran
inline constexpr int kExitStartFailed = 2;  // the start failed: command line, settings, data tree, display or frame

// The rectangles the current frame drew, handed to the frame's dirty-rectangle bookkeeping.
struct FrameExtents {
    int32_t count = 0;
    platform::Rect rects[D3DAPP_MAXCLEARRECTS] = {};
};

// The window messages the input callbacks take (keys, characters, commands, the mouse); non-zero
// when the message was used.
using AppInputHandler = std::function<int(uint32_t message, uint64_t wParam, int64_t lParam)>;

// The application's block of globals: zero at start, set again by AppResetGlobals.
struct AppGlobals {
    platform::Window* mainWindow = nullptr;  // null once the window is destroyed
    D3DAppRenderState renderState;           // the frame's current render settings
    bool clearsOn = false;                   // the frame clears the back buffer before each 3-D frame
    bool quitFlag = false;                   // set once by AppQuit; the loop ends
    bool exitRequest = false;                // the menus' request to end the program, acted on after the pass
    AppInputHandler keyboardHandler;
    AppState* appState = nullptr;
    AppInputHandler mouseHandler;
};

// The program's outer shell: the window and its procedure, the command line, the kernel
// singletons, the 3-D frame and its device callbacks, and the main loop that renders one frame
// per pass. One exists at a time; the frame's callbacks and the kernel's accessors reach it.
class Application final : public AppServices {
public:
    static constexpr int kMaxFailedFrames = 3;

    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current();

    // Window, options, kernel, driver listing and frame; false after its report.
    bool AppInit(const char* commandLine);
    // The main loop until the quit request, then the one orderly shut-down; the exit code.
    int Run();
    // One pass of the loop: at most one window message, then at most one frame. False once
    // the loop is to end.
    bool Pass();
    // The exit code the run would end with so far.
    int ExitCode() const { return exitCode_; }
    // Counts a failed frame; the third of the run ends the program (false), as does the first
    // of a simulation that a process stopped after its report. The run then ends with the error
    // that ended it as its last text.
    bool RecordFrameResult(bool ok);
    // Frame, kernel and window, in that order; safe to call more than once.
    void Shutdown();

    // Raises the quit request; the loop ends after the current pass and tears down once.
    void AppQuit() override;
    // The same after an error the run cannot go on from: the exit code says it failed.
    void QuitOnError() override;
    // The menus' request to end the program, acted on at the end of the pass.
    void RequestAppQuit() override { globals_.exitRequest = true; }

    // The globals and the render state zeroed, then the clears-on flag raised.
    void AppResetGlobals();
    int SetKeyboardHandler(AppInputHandler handler);
    int SetMouseHandler(AppInputHandler handler);
    int InitScene();
    void ReleaseScene();
    int CreateD3DApp(int32_t driver);
    int ChangeDriverIfNew(int32_t driver) override;
    void SetFrameDefaults(D3DAppRenderState* state);
    int AppRenderFrame();
    int AppRestoreSurfaces();
    int FramePause(bool pause) override;
    int RenderScene(FrameExtents* extents);
    int64_t AppWindowProc(const platform::Message& message);
    int InitView();
    void ReleaseView();
    void ReportLastFrameError();

    platform::Window& Window() { return window_; }
    GameInput* Input() { return input_.get(); }
    CGameWorld* World() const override { return world_; }
    CExecuteList* ExecuteList() const override { return executeList_; }
    CPostOffice* PostOffice() const override { return postOffice_; }
    AppState* State() const { return globals_.appState; }
    D3DAppInfo* FrameInfo() const { return info_; }
    D3DAppRenderState& RenderState() override { return globals_.renderState; }
    const CommandLineFlags& Flags() const { return flags_; }
    bool QuitFlag() const { return globals_.quitFlag; }
    bool ShowFrameRate() const;
    int FailedFrames() const { return failedFrames_; }
    bool MainWindowExists() const { return globals_.mainWindow != nullptr; }

private:
    // The frame's device callbacks (context: the application): the create callback makes the
    // viewport for a new device and builds the 3-D view on it; the destroy callback undoes both.
    static int AppDeviceCreateCallback(int width, int height, std::shared_ptr<platform::device3d::Viewport>* viewport,
                                       void* context);
    static int AppDeviceDestroyCallback(void* context);
    void DispatchMessage(const platform::Message& message);

    platform::Window window_;
    platform::AcceleratorTable accelerators_;
    AppGlobals globals_;
    bool frameCreated_ = false;
    int failedFrames_ = 0;
    // A process stopped the simulation after its report; the run ends at that frame.
    bool simulationEnded_ = false;
    // The reports counted when the current frame began, and at the start of the last frame
    // that ran without one.
    uint64_t frameReports_ = MessageReportCount();
    uint64_t quietReports_ = MessageReportCount();
    int exitCode_ = 0;
    CommandLineFlags flags_;
    std::unique_ptr<GameInput> input_;
    D3DAppInfo* info_ = nullptr;
    FrameExtents extents_;

    CPostOffice* postOffice_ = nullptr;
    CExecuteList* executeList_ = nullptr;
    CGameWorld* world_ = nullptr;
    CViewportObject* viewport_ = nullptr;
};

// The program's start checks: every numeric setting, the archive key and the data tree; false
// after a report that names what is wrong.
bool CheckStartupSettings();

// The program entry: the start checks, the display check, AppInit, the main loop and the
// shut-down; one of the exit codes above. The command line is the words after the program's
// name, joined by blanks.
int WinMain(const char* commandLine);

// Reports that an error nobody handled ends the session; the caller then ends the program.
void FatalSessionError();

// The platform's display version: 0x501 when a display device can be made, else 0.
void GetDXVersion(uint32_t* version, uint32_t* platformId);
