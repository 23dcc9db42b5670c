/*
 * Runs the game from start checks to exit code, through an application object that ties the
 * window, the kernel objects and the 3-D frame together. WinMain checks settings and display, then
 * AppInit builds the window, the scene and the frame in that order, and Run repeats Pass until the
 * quit flag is up. Each pass handles at most one message and renders at most one frame;
 * RenderScene copies settings into the world and the state block, runs the execute list and copies
 * the results back. Device callbacks rebuild or drop what depends on the device whenever the frame
 * is created or destroyed. Teardown goes frame, scene, window, because the destroy callback still
 * uses the scene.
 */
#include "program/application.h"

#include <exception>

#include "app/archive/scramble_key.h"
#include "app/archive/translation_table.h"
#include "app/frame/readouts.h"
#include "app/kernel/app_state.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_launcher.h"
#include "app/kernel/player_data.h"
#include "app/kernel/post_office.h"
#include "app/kernel/start_flight.h"
#include "app/movie/movie_hooks.h"
#include "app/report/message_report.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/device3d/device.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/viewport.h"
#include "platform/video/display_device.h"
#include "platform/video/message_box.h"
#include "render/pipeline/transform_pipeline.h"
#include "render/viewport/viewport_object.h"

using platform::Message;
using platform::device3d::Result;

namespace {

// Set by the constructor and cleared by the destructor of the same instance, so it is null before
// the first application exists.
Application* current = nullptr;

constexpr const char* kWindowTitle = "Vavezurodu V1.0";
// The longest sleep of an idle pass in milliseconds; it keeps a paused or minimized loop from
// spinning while still waking for events.
constexpr int kPausedWaitMs = 10;

// Picks the messages that AppWindowProc offers to the mouse handler; a message outside this list
// goes straight to the default processing.
bool IsMouseMessage(uint32_t m) {
    switch (m) {
        case platform::kMsgMouseMove:
        case platform::kMsgLButtonDown:
        case platform::kMsgLButtonUp:
        case platform::kMsgRButtonDown:
        case platform::kMsgRButtonUp:
        case platform::kMsgMButtonDown:
        case platform::kMsgMButtonUp: return true;
        default: return false;
    }
}

}  // namespace

// Registers the services and the translation hook before anything is built; the window and the
// scene come later, in AppInit.
Application::Application() {
    current = this;
    SetAppServices(this);
    SetMessageTranslationHook(LookUpTranslation);
    // Modifiers must match exactly: Enter without Alt stays an ordinary key-down for the keyboard
    // handler, while Alt+Enter turns into a command.
    accelerators_ = {{platform::kVkEscape, 0, kCommandEscape},
                     {platform::kVkReturn, platform::kAccelAlt, kCommandAltEnter},
                     {platform::kVkTab, 0, kCommandTab}};
}

Application::~Application() {
    // Runs first, while this object is still registered, so that code called during the teardown
    // can reach the application through its services.
    Shutdown();
    SetMessageTranslationHook(nullptr);
    // If another instance has registered itself since, its registration is left in place.
    if (current != this) return;
    current = nullptr;
    SetAppServices(nullptr);
}

Application* Application::Current() { return current; }

void Application::ReportLastFrameError() {
    // An empty text is a failure the frame has shown already.
    if (const char* text = D3DAppLastErrorString(); *text) MessageReport("%s", text);
}

// Replaces the whole block, handlers and state block pointer included, without deleting anything.
// It therefore belongs before InitScene, which fills those fields; called later it would lose the
// only pointer by which ReleaseScene deletes the state block.
void Application::AppResetGlobals() {
    globals_ = AppGlobals{};
    Readouts().bShowFrameRate = false;
    globals_.clearsOn = true;
}

// Replaces the former handler. An empty one is allowed: AppWindowProc tests it before the call and
// falls back to the default processing.
int Application::SetKeyboardHandler(AppInputHandler handler) {
    globals_.keyboardHandler = std::move(handler);
    return 1;
}

int Application::SetMouseHandler(AppInputHandler handler) {
    globals_.mouseHandler = std::move(handler);
    return 1;
}

// Each step relies on the ones before it. A failure returns at once with the earlier steps still
// in place; Shutdown, run by the destructor, takes down whatever was built.
bool Application::AppInit(const char* commandLine) {
    AppResetGlobals();

    if (!window_.Create(kWindowTitle)) {
        MessageReport("CreateWindowEx failed");
        return false;
    }
    globals_.mainWindow = &window_;
    // A build without the program's pictures (the tests) simply has no icon.
    window_.SetIconResource("AppIcon");
    // From here on a report can open a box owned by the window and pause the frame. The window
    // failure above comes before these hooks, since there is no owner yet.
    platform::SetReportBoxOwner(&window_);
    SetMessageBoxHook(platform::ShowReportBox);
    SetMessageReportPauseHook([](bool pause) { ::FramePause(pause); });

    // Parsed before the scene and the driver listing because both read the flags: InitScene takes
    // the developer flag, the enumeration the emulation flag.
    if (!ParseCommandLine(commandLine, &flags_)) return false;
    if (!InitScene()) return false;

    // The frame receives the state block before the drivers are listed; defaultDriver is read from
    // that same block afterwards.
    D3DAppUseAppState(globals_.appState);
    D3DAppSetRestoreObjectSurfaces(RestoreObjectSurfaces);
    if (!D3DAppEnumDevices(flags_.emulation ? D3DAPP_ENUM_LIST | D3DAPP_ENUM_EMULATIONONLY : D3DAPP_ENUM_LIST)) {
        ReportLastFrameError();
        return false;
    }
    return CreateD3DApp(globals_.appState->defaultDriver) != 0;
}

// Creates the kernel objects and connects input to them. The two handlers look up input_ on every
// call instead of holding the object, so they can be installed before it exists and return 0,
// meaning unused, once ReleaseScene has reset it.
int Application::InitScene() {
    SetKeyboardHandler(
        [this](uint32_t m, uint64_t w, int64_t l) { return input_ ? input_->KeyboardCallback(m, w, l) : 0; });
    SetMouseHandler([this](uint32_t m, uint64_t w, int64_t l) { return input_ ? input_->MouseCallback(m, w, l) : 0; });
    InputHost host;
    host.window = &window_;
    // Reads info_ at call time, because the frame that fills it is created after the scene; until
    // then the answer is false.
    host.view3D = [this] { return info_ && info_->b3DView; };
    host.framePause = [this](bool pause) { return FramePause(pause); };
    host.quit = [this] { AppQuit(); };

    // The state block comes first so that the viewport and the execute list hold it from the start.
    globals_.appState = new AppState;
    postOffice_ = new CPostOffice;
    world_ = new CGameWorld;
    executeList_ = new CExecuteList(globals_.appState);
    // No pointer is kept: this object and the viewport below are left to the world, whose
    // DeleteAllObjects ends them in ReleaseScene.
    new CMissionLauncherObj(world_, executeList_, postOffice_);
    viewport_ = new CViewportObject(world_, executeList_, postOffice_, globals_.appState);
    world_->developerMode = flags_.developer ? 1 : 0;

    // The host is moved into GameInput, so its fields have to be complete before that; these three
    // exist only now.
    host.world = world_;
    host.postOffice = postOffice_;
    host.executeList = executeList_;
    input_ = std::make_unique<GameInput>(std::move(host));
    return 1;
}

// Deletes the scene from its users down to what they use: objects first, then the execute list,
// the world, the post office and last the state block. Each pointer is nulled, which makes a
// second call harmless.
void Application::ReleaseScene() {
    if (world_) {
        // The pilot is deleted separately and its pointer cleared before the objects go, so none
        // of them finds a dangling pointer in the world.
        delete world_->currentPilot;
        world_->currentPilot = nullptr;
        world_->DeleteAllObjects();
    }
    // The viewport object went with the world's objects, so this pointer is just dropped; deleting
    // it here would free it twice.
    viewport_ = nullptr;
    input_.reset();
    delete executeList_;
    executeList_ = nullptr;
    delete world_;
    world_ = nullptr;
    delete postOffice_;
    postOffice_ = nullptr;
    // The frame keeps no pointer to the state block past it.
    if (D3DAppGetAppState() == globals_.appState) D3DAppUseAppState(nullptr);
    delete globals_.appState;
    globals_.appState = nullptr;
}

// Creates the frame on one driver and sets its starting render state; needs the scene, since the
// callbacks and the defaults use the world and the state block. The create callback reads info_,
// so D3DAppCreate has to fill it before calling back.
int Application::CreateD3DApp(int32_t driver) {
    globals_.appState->requestedDriver = driver;
    uint32_t flags = 0;
    if (flags_.emulation) flags |= D3DAPP_ONLYEMULATION;
    if (flags_.systemMemory) flags |= D3DAPP_ONLYSYSTEMMEMORY;
    if (!D3DAppCreate(flags, &window_, AppDeviceCreateCallback, this, AppDeviceDestroyCallback, this, &info_)) {
        ReportLastFrameError();
        return 0;
    }
    // Raised before the steps that can still fail, so that Shutdown destroys the frame even if the
    // render state is refused.
    frameCreated_ = true;
    // The state is read, partly overwritten and written back, so settings that SetFrameDefaults
    // leaves alone, such as the texture filter, keep the frame's own values.
    D3DAppRenderState state;
    if (!D3DAppGetRenderState(&state)) {
        ReportLastFrameError();
        return 0;
    }
    SetFrameDefaults(&state);
    globals_.renderState = state;
    if (!D3DAppSetRenderState(&globals_.renderState)) {
        ReportLastFrameError();
        return 0;
    }
    return 1;
}

// Asking for the driver in use succeeds without touching the frame. Any other driver means a full
// rebuild: the old frame is destroyed first, so device objects are released and then made again on
// the new device.
int Application::ChangeDriverIfNew(int32_t driver) {
    if (globals_.appState && driver == globals_.appState->driverInUse) return 1;
    if (frameCreated_) {
        D3DAppDestroy();
        frameCreated_ = false;
    }
    return CreateD3DApp(driver);
}

void Application::SetFrameDefaults(D3DAppRenderState* state) {
    state->bZBufferOn = 1;
    state->bPerspCorrect = 1;
    state->ShadeMode = platform::device3d::kShadeGouraud;
    state->bDithering = 1;
    state->FogColor = world_->fogColor;
    state->FogStart = world_->fogStart;
    state->FogEnd = world_->fogEnd;
    // The back buffer is cleared only while the world asks for it.
    globals_.clearsOn = false;
    // Looks up the 16-bit modes by size and stores their index, not the mode itself. The last
    // match wins: if entries 2 and 5 are both 640 x 480, the world gets 5. Without a match its
    // earlier value stays.
    for (int32_t i = 0; info_ && i < info_->NumModes; ++i) {
        const D3DAppMode& mode = info_->Mode[i];
        if (mode.w == 640 && mode.h == 400 && mode.bpp == 16) world_->mode640x400 = uint32_t(i);
        if (mode.w == 640 && mode.h == 480 && mode.bpp == 16) world_->mode640x480 = uint32_t(i);
    }
}

// Each failure reports, requests the end of the run with the failure exit code and returns 0 to
// the frame.
int Application::AppDeviceCreateCallback(int width, int height, std::shared_ptr<platform::device3d::Viewport>* out,
                                         void* context) {
    Application& app = *static_cast<Application*>(context);
    auto viewport = app.info_->lpD3D->CreateViewport();
    if (!viewport) {
        MessageReport("Create D3D viewport failed.\n%s", D3DAppErrorToString(D3DResultCode(Result::OutOfMemory)));
        app.QuitOnError();
        return 0;
    }
    if (Result r = app.info_->lpD3DDevice->AddViewport(viewport); r != Result::Ok) {
        MessageReport("Add D3D viewport failed.\n%s", D3DAppErrorToString(D3DResultCode(r)));
        app.QuitOnError();
        return 0;
    }
    platform::device3d::ViewportDesc desc{};
    desc.x = desc.y = 0;
    desc.width = uint32_t(width);
    desc.height = uint32_t(height);
    // The clip volume is 2 units wide and its height follows the aspect, so a unit covers equal
    // pixels both ways. For 640 x 480 the height is 1.5 and the top 0.75, so y runs from 0.75 down
    // to -0.75 at 320 pixels per unit.
    desc.clipX = -1.0f;
    desc.clipWidth = 2.0f;
    desc.clipHeight = 2.0f * float(height) / float(width);
    desc.clipY = desc.clipHeight / 2.0f;
    desc.minZ = 0.0f;
    desc.maxZ = 1.0f;
    if (Result r = viewport->SetViewport2(desc); r != Result::Ok) {
        MessageReport("SetViewport failed.\n%s", D3DAppErrorToString(D3DResultCode(r)));
        app.QuitOnError();
        return 0;
    }
    *out = viewport;
    // Comes after the viewport has been handed out, because InitView reads it back through
    // info_->lpD3DViewport.
    if (!app.InitView()) {
        MessageReport("InitView failed.\n");
        app.QuitOnError();
        return 0;
    }
    CreateReadoutBuffers();
    return 1;
}

// Undoes the create callback in reverse: readout buffers, then the view, then the viewport, which
// is detached from the device before the frame's reference is dropped.
int Application::AppDeviceDestroyCallback(void* context) {
    Application& app = *static_cast<Application*>(context);
    ReleaseReadoutBuffers();
    app.ReleaseView();
    if (D3DAppInfo* info = app.info_) {
        if (info->lpD3DDevice && info->lpD3DViewport) info->lpD3DDevice->DeleteViewport(info->lpD3DViewport.get());
        info->lpD3DViewport.reset();
    }
    return 1;
}

// Publishes the new device to the state block and the world as plain pointers that own nothing.
// They are valid until ReleaseView clears them, so nobody may keep copies across a driver change.
int Application::InitView() {
    AppState& s = *globals_.appState;
    s.appDirectDraw = info_->lpDD.get();
    s.appViewport = info_->lpD3DViewport.get();
    s.appDevice = info_->lpD3DDevice.get();
    s.appDirect3D = info_->lpD3D.get();
    s.rampDriver = info_->CurrDriverInfo.Desc.colorModel == platform::device3d::kColorModelMono ? 1 : 0;
    // These fields start afresh with each device, so that values remembered from the previous one
    // are not taken for the state of the new one.
    s.cacheWorldMatrix = nullptr;
    s.cacheTextureHandle = -1;
    s.cacheMaterialHandle = 0;
    s.cacheAlphaBlend = 0;
    s.cacheFog = 0;
    s.cacheColorKey = 0;
    s.cacheShadeMode = platform::device3d::kShadeGouraud;
    s.cacheZWrite = 0;

    CGameWorld& w = *world_;
    w.ddraw = info_->lpDD.get();
    w.mainWindow = globals_.mainWindow;
    w.backBuffer = info_->lpBackBuffer.get();
    w.frontBuffer = info_->lpFrontBuffer.get();
    w.clientWidth = uint32_t(info_->szClient.cx);
    w.clientHeight = uint32_t(info_->szClient.cy);
    w.hardwareDevice = info_->CurrDriverInfo.bIsHardware ? 1 : 0;
    w.rampDriver = s.rampDriver;
    w.textureFormat = info_->CurrTextureFormatInfo.ddsd;
    w.texturesDisabled = info_->bTexturesDisabled ? 1 : 0;
    // A full-screen movie draws on the back buffer the world holds and presents it itself.
    Movies().backBuffer = [](CGameWorld* world) { return world->backBuffer; };
    Movies().flip = D3DAppFlip;

    platform::device3d::DeviceDesc hardware, emulation;
    s.appDevice->GetCaps(&hardware, &emulation);
    // GetCaps fills both descriptions; the one that matches the kind of driver in use counts.
    s.triangleCaps = info_->CurrDriverInfo.bIsHardware ? hardware.triangleCaps : emulation.triangleCaps;

    platform::device3d::ViewportDesc desc{};
    if (s.appViewport->GetViewport2(&desc) != Result::Ok) {
        MessageReport("GetViewport2 failed");
        return 0;
    }
    // The projection is built from what the viewport reports back, so it follows the clip volume
    // set in the create callback.
    TransformPipeline().SetProjection(desc);

    if (!w.InitDeviceObjects()) return 0;
    // Looked up again in the world after its device objects are ready. Finding no viewport object
    // counts as success; if there is one, its Restore decides the result.
    viewport_ = dynamic_cast<CViewportObject*>(w.FindObjectByType(kTypeViewport));
    return !viewport_ || viewport_->Restore() ? 1 : 0;
}

// Movie hooks go first, since they lead to the back buffer. The objects then release their device
// parts while the pointers are still set, and the pointers are cleared last. The null tests let it
// run with the scene already gone.
void Application::ReleaseView() {
    Movies() = MovieHooks{};
    if (viewport_) viewport_->ReleaseD3D();
    if (world_) {
        world_->ReleaseDeviceObjects();
        world_->ddraw = nullptr;
        world_->backBuffer = world_->frontBuffer = nullptr;
    }
    if (globals_.appState) {
        globals_.appState->appDirectDraw = nullptr;
        globals_.appState->appViewport = nullptr;
        globals_.appState->appDevice = nullptr;
        globals_.appState->appDirect3D = nullptr;
    }
}

// Returns 0 while surfaces cannot be brought back; AppRenderFrame then skips the frame without
// counting a failure. Restoring a lost surface returns its memory but not its picture, so each
// readout is drawn again afterwards.
int Application::AppRestoreSurfaces() {
    if (!D3DAppCheckForLostSurfaces()) return 0;
    ReadoutState& r = Readouts();
    if (r.lpFrameRateBuffer && r.lpFrameRateBuffer->IsLost() == platform::kErrSurfaceLost) {
        if (platform::Failed(r.lpFrameRateBuffer->Restore())) return 0;
        if (!UpdateFrameRateBuffer(r.FrameRate, r.TrianglesPerSecond)) return 0;
    }
    if (r.lpInfoBuffer && r.lpInfoBuffer->IsLost() == platform::kErrSurfaceLost) {
        if (platform::Failed(r.lpInfoBuffer->Restore())) return 0;
        if (!UpdateInfoBuffer()) return 0;
    }
    return 1;
}

int Application::FramePause(bool pause) {
    if (!D3DAppPause(pause)) return 0;
    // Restarts the measurement on resuming, so that the time spent paused does not drag the shown
    // rate down.
    if (!pause) ResetFrameRateCounter();
    return 1;
}

// Returns 0 for a failure that counts towards the end of the run; a frame skipped because
// rendering is not possible now returns 1.
int Application::AppRenderFrame() {
    if (!info_ || !info_->bRenderingIsOK || !AppRestoreSurfaces()) return 1;
    // Outside the 3-D view the scene just runs: this method neither counts, clears nor presents
    // such a frame.
    if (!info_->b3DView) return RenderScene(&extents_);

    if (!CountFrame()) return 0;
    if (globals_.clearsOn && !D3DAppClearBackBuffer(0)) {
        ReportLastFrameError();
        return 0;
    }
    if (!RenderScene(&extents_)) {
        // When a process ended the simulation, its own report already gives the reason, and a
        // general text would bury it.
        if (!simulationEnded_) MessageReport("RenderScene failed.\n");
        return 0;
    }
    // The scene is taken to have touched the whole client area; BlitReadouts gets the count by
    // address so that it can extend the list.
    extents_.count = 1;
    extents_.rects[0] = platform::Rect{0, 0, info_->szClient.cx, info_->szClient.cy};
    // Tested again because RenderScene may just have switched the 3-D view off, in which case this
    // frame is not presented here.
    if (info_->b3DView) {
        if (!BlitReadouts(&extents_.count, extents_.rects)) return 0;
        if (!D3DAppRenderExtents(extents_.count, extents_.rects, 0)) {
            ReportLastFrameError();
            return 0;
        }
        // A refused present is not a failed frame: the next one presents again.
        D3DAppShowBackBuffer(0);
    }
    return 1;
}

// Hands the current settings to the world and the state block, runs the execute list once and
// takes back what the processes changed. On failure nothing is copied back, so the settings stay
// as they were before the frame.
int Application::RenderScene(FrameExtents* extents) {
    AppState& s = *globals_.appState;
    CGameWorld& w = *world_;
    // An empty list stands for the whole client area: with a 640 x 480 client it becomes one
    // rectangle from (0, 0) to (640, 480).
    if (extents->count == 0) {
        extents->count = 1;
        extents->rects[0] = platform::Rect{0, 0, info_->szClient.cx, info_->szClient.cy};
    }
    // The world keeps this pointer after the call, so the extents must outlive the frame; the
    // callers pass a member of the application.
    w.dirtyExtents = &extents->rects[0];
    w.fullscreen = info_->bFullscreen ? 1 : 0;
    w.clientOrigin = &info_->ptClientOrigin;
    w.clearBackBuffer = globals_.clearsOn ? 1 : 0;
    w.zBufferOn = globals_.renderState.bZBufferOn;
    s.zBufferWanted = globals_.renderState.bZBufferOn;
    s.textureFilterWanted = globals_.renderState.TextureFilter;
    s.fogWanted = globals_.renderState.bFogEnabled;
    w.fogOn = s.fogWanted;

    if (!executeList_->RunFrame()) {
        // A process that stopped the simulation has said why, and no later pass can run: the run
        // ends now rather than after two more failed frames.
        simulationEnded_ = executeList_->Stopped() && MessageReportCount() != quietReports_;
        return 0;
    }

    // What the processes wrote takes effect from here on: the 3-D view decides whether this frame
    // is presented, the clear flag applies to the next one.
    info_->b3DView = w.view3DOn != 0;
    globals_.renderState.FogColor = w.fogColor;
    globals_.renderState.FogStart = w.fogStart;
    globals_.renderState.FogEnd = w.fogEnd;
    globals_.clearsOn = w.clearBackBuffer != 0;
    globals_.renderState.bFogEnabled = w.fogOn;
    globals_.renderState.bZBufferOn = s.zBufferWanted;
    // A changed filter is the one difference that triggers an update of the frame here; the call
    // then passes the whole block, fog and depth settings included.
    if (s.textureFilterWanted != globals_.renderState.TextureFilter) {
        globals_.renderState.TextureFilter = s.textureFilterWanted;
        if (!D3DAppSetRenderState(&globals_.renderState)) {
            MessageReport("Can't set filter render state");
            return 0;
        }
    }
    return 1;
}

// The frame sees every message first and can end its handling with its own result. Whatever
// remains goes to the input handlers, and what they do not use goes to the window's default
// processing.
int64_t Application::AppWindowProc(const Message& m) {
    bool stop = false;
    int64_t result = 0;
    if (!D3DAppWindowProc(&stop, &result, &window_, m.message, m.wParam, m.lParam)) {
        ReportLastFrameError();
        QuitOnError();
        return 0;
    }
    if (stop) return result;

    switch (m.message) {
        case platform::kMsgKeyDown:
        case platform::kMsgKeyUp:
        case platform::kMsgChar:
            if (globals_.keyboardHandler && globals_.keyboardHandler(m.message, m.wParam, m.lParam)) return 1;
            return window_.DefaultProcessing(m);
        case platform::kMsgSysKeyDown:
            // Other system keys keep their default meaning, such as Alt+F4. F10 is put back in the
            // queue as a normal key-down, so it reaches the keyboard handler in a later pass.
            if (m.wParam != platform::kVkF10) return window_.DefaultProcessing(m);
            // F10 is a plain key to the game, not the window menu.
            window_.PostMessage(platform::kMsgKeyDown, m.wParam, m.lParam);
            return 0;
        case platform::kMsgEnterMenuLoop: FramePause(true); return window_.DefaultProcessing(m);
        case platform::kMsgExitMenuLoop: FramePause(false); return window_.DefaultProcessing(m);
        case platform::kMsgCommand: {
            // The result is ignored on purpose: the developer commands below work even if the game
            // has used the command too.
            if (globals_.keyboardHandler) globals_.keyboardHandler(m.message, m.wParam, m.lParam);
            const uint16_t command = uint16_t(m.wParam & 0xFFFF);
            // Switches between window and full screen, keeping the current mode number for the
            // latter. A failed switch ends the run as an error.
            if (command == kCommandAltEnter && flags_.developer && info_) {
                const int ok =
                    info_->bFullscreen ? D3DAppWindow(D3DAPP_CHOOSE, D3DAPP_CHOOSE) : D3DAppFullscreen(info_->CurrMode);
                if (!ok) {
                    ReportLastFrameError();
                    QuitOnError();
                }
            } else if (command == kCommandTab && flags_.developer) {
                Readouts().bShowFrameRate = !Readouts().bShowFrameRate;
            }
            return 0;
        }
        case platform::kMsgDestroy:
            // With this pointer null, DispatchMessage stops making commands from keys, and the
            // world no longer refers to the destroyed window.
            globals_.mainWindow = nullptr;
            if (world_) world_->mainWindow = nullptr;
            AppQuit();
            return 0;
        default:
            if (IsMouseMessage(m.message)) {
                if (globals_.mouseHandler && globals_.mouseHandler(m.message, m.wParam, m.lParam)) return 1;
            }
            return window_.DefaultProcessing(m);
    }
}

void Application::AppQuit() {
    // Further requests are ignored, so at most one quit message is posted however many places ask.
    if (globals_.quitFlag) return;
    globals_.quitFlag = true;
    window_.PostQuitMessage(0);
}

// The code is set before the quit message, which carries 0. Pass takes the message's value only
// while the code is still kExitOk, so a failure code of 1 survives.
void Application::QuitOnError() {
    exitCode_ = kExitRunFailed;
    AppQuit();
}

// A key that matches an accelerator is replaced by its command: Escape arrives as a command and
// yields neither a key-down nor a character for the handlers.
void Application::DispatchMessage(const Message& m) {
    Message command;
    if (globals_.mainWindow && window_.TranslateAccelerator(accelerators_, m, &command)) {
        AppWindowProc(command);
        return;
    }
    window_.TranslateMessage(m);
    AppWindowProc(m);
}

bool Application::Pass() {
    Message m;
    // Evaluated before the message is taken, as it sets the waiting time; the tests below read the
    // state again because the message may have changed it.
    const bool idle = info_ && (info_->bPaused || info_->bMinimized);
    if (window_.PeekMessage(&m, idle ? kPausedWaitMs : 0)) {
        if (m.message == platform::kMsgQuit) {
            if (exitCode_ == kExitOk) exitCode_ = int(int64_t(m.wParam));
            AppQuit();
            return false;
        }
        DispatchMessage(m);
    }
    if (info_ && info_->bPaused) {
        if (input_) input_->NotifyPause();
    } else if (info_ && info_->bRenderingIsOK && !info_->bMinimized && !globals_.quitFlag) {
        // Tells frames with reports from quiet ones. If the count is 4 before and after a good
        // frame, quietReports_ becomes 4; if a good frame raises it to 5, quietReports_ stays, so
        // that report can still be named as the cause of a later failure.
        frameReports_ = MessageReportCount();
        const bool ok = AppRenderFrame() != 0;
        if (ok && MessageReportCount() == frameReports_) quietReports_ = frameReports_;
        if (!RecordFrameResult(ok)) return false;
    }
    // Acted on after the frame, so that a menu asking for the end is not torn down while its own
    // process runs.
    if (globals_.exitRequest) AppQuit();
    return !globals_.quitFlag;
}

bool Application::RecordFrameResult(bool ok) {
    if (ok) return true;
    // Failures are counted over the whole run, never reset by good frames.
    if (!simulationEnded_ && ++failedFrames_ < kMaxFailedFrames) return true;
    // The error that ended the run is the last text the player sees: the first report of the
    // frame that stopped the simulation, else the first since the last frame that ran without
    // one; the frame's own text only when nothing said why.
    const uint64_t now = MessageReportCount();
    // Example: the last quiet frame began at 4 reports, this one at 6, and there are 7 now. A
    // stopped simulation looks from 6, any other failure from 4.
    const std::string cause = FirstReportSince(simulationEnded_ && now > frameReports_ ? frameReports_ : quietReports_);
    // The cause is repeated only if a later report has followed it; looking from now - 1 yields
    // the latest one, and if that is the cause, it is already the last text.
    if (cause.empty())
        MessageReport("Rendering has failed too many times.  Aborting execution.\n");
    else if (cause != FirstReportSince(now - 1))
        MessageReport("The game ends after this error: %s", cause.c_str());
    QuitOnError();
    return false;
}

int Application::Run() {
    while (!globals_.quitFlag && Pass()) {
    }
    Shutdown();
    return exitCode_;
}

// Run calls it at the normal end and the destructor calls it again; flags and null pointers make
// the second call do no further work on the frame and the scene. The frame goes first because its
// destroy callback needs the world and the state block.
void Application::Shutdown() {
    if (frameCreated_) {
        // The frame releases every process's device objects through the destroy callback.
        if (!D3DAppDestroy()) ReportLastFrameError();
        frameCreated_ = false;
        info_ = nullptr;
    }
    ReleaseScene();
    // The hooks are removed before the window they depend on is destroyed.
    SetMessageReportPauseHook(nullptr);
    SetMessageBoxHook(nullptr);
    platform::SetReportBoxOwner(nullptr);
    window_.Destroy();
    globals_.mainWindow = nullptr;
}

// Stops at the first check that fails, so the report holds that one reason. The key is read here
// just to prove that it can be; its value is dropped.
bool CheckStartupSettings() {
    std::string why;
    ScrambleKey key;
    if (platform::Settings::Get().CheckNumbers(&why) && ArchiveScrambleKey(key, why) && platform::CheckDataRoot(&why) &&
        CheckStartFlightSetting(&why))
        return true;
    MessageReport("%s", why.c_str());
    return false;
}

int WinMain(const char* commandLine) {
    // Before anything reads them: the display check below already sizes its video memory.
    if (!CheckStartupSettings()) return kExitStartFailed;
    uint32_t version = 0, platformId = 0;
    GetDXVersion(&version, &platformId);
    // GetDXVersion yields 0 or 0x501, so this test amounts to asking whether a display device and
    // a primary surface could be made.
    if (version < 0x500) {
        constexpr const char* kText = "This App requires DX 5.0 or greater\r\nin order to run.";
        platform::LogLine("%s\n", kText);
        platform::ShowMessageBox(nullptr, kText, "Error", platform::MessageBoxButtons::Ok);
        return kExitStartFailed;
    }
    // Declared outside the try block, so it still exists when the handler reports: the message can
    // use the application's hooks, and the destructor shuts everything down afterwards.
    Application app;
    try {
        if (!app.AppInit(commandLine)) return kExitStartFailed;
        if (!app.Window().HasDisplay())
            platform::LogLine("there is no display; the game runs headless until interrupted (Ctrl+C).");
        return app.Run();
    } catch (const std::exception&) {
        FatalSessionError();
        return kExitRunFailed;
    }
}

void FatalSessionError() { MessageReport("FATAL ERROR:  This Session Is Terminating.  Exiting To Desktop."); }

// Both results are zeroed first, so each early return leaves version 0. The device and the surface
// are local and are released on return, before the application makes its own.
void GetDXVersion(uint32_t* version, uint32_t* platformId) {
    *version = 0;
    *platformId = 0;
    // The display layer answers as the version the game was written for once it can make a
    // display device and a primary surface on it.
    platform::DisplayDevice display;
    // No window exists yet at this point of the start, hence the null window and the normal level.
    if (platform::Failed(display.SetCooperativeLevel(nullptr, platform::kCoopNormal))) {
        platform::DebugOutput("Couldn't Set coop level\r\n");
        return;
    }
    platform::SurfaceDesc desc;
    desc.fields = platform::kDescCaps;
    desc.caps = platform::kCapsPrimary;
    std::shared_ptr<platform::Surface> primary;
    if (platform::Failed(display.CreateSurface(desc, &primary))) {
        platform::DebugOutput("Couldn't CreateSurface\r\n");
        return;
    }
    *version = 0x501;
}

// Reads the flag that the Tab command toggles and AppResetGlobals clears, so there is no second
// copy to keep in step.
bool Application::ShowFrameRate() const { return Readouts().bShowFrameRate; }
