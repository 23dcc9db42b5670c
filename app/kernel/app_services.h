#pragma once
#include <cstdint>

class CExecuteList;
class CGameWorld;
class CPostOffice;
struct D3DAppRenderState;

// What the program's shell offers the code below it: the kernel singletons, the frame's pause,
// the quit requests, the driver change and the render state the frame is given after a display
// switch. The application implements it and installs itself for its lifetime, so that nothing
// below the program's entry links the entry.
class AppServices {
public:
    virtual CGameWorld* World() const = 0;
    virtual CExecuteList* ExecuteList() const = 0;
    virtual CPostOffice* PostOffice() const = 0;
    virtual int FramePause(bool pause) = 0;
    virtual void AppQuit() = 0;
    // The quit request after an error the run cannot go on from: the program exits with 1.
    virtual void QuitOnError() = 0;
    virtual void RequestAppQuit() = 0;
    virtual int ChangeDriverIfNew(int32_t driver) = 0;
    virtual D3DAppRenderState& RenderState() = 0;

protected:
    ~AppServices() = default;
};

// The running application, or null.
void SetAppServices(AppServices* services);

// Accessors for the rest of the program; null, 0 or nothing while no application runs.
CGameWorld* GetGameWorld();
CExecuteList* GetExecuteList();
CPostOffice* GetPostOffice();
int SendToPostOffice(uint32_t group, uint32_t id, uint64_t p1, uint64_t p2, uint64_t p3);
// Every process restores its surfaces; 1 without a world.
int RestoreObjectSurfaces();
int FramePause(bool pause);
void AppQuit();
void QuitOnError();
void RequestAppQuit();
int D3DAppChangeDriverIfNew(int32_t driver);
// The application's render state, which the frame is given after a display switch.
D3DAppRenderState* AppRenderState();
