#pragma once
// The application's services over a test kernel: what the code under test asks of the
// application is counted, and a driver change answers as told.
#include <cstdint>
#include <vector>

#include "app/frame/d3d_app.h"
#include "app/kernel/app_services.h"
#include "tests/app/kernel/kernel_fixture.h"

class KernelServices : public AppServices {
public:
    explicit KernelServices(Kernel& kernel) : k(kernel) {}
    KernelServices(const KernelServices&) = delete;
    KernelServices& operator=(const KernelServices&) = delete;

    CGameWorld* World() const override { return &k.world; }
    CExecuteList* ExecuteList() const override { return &k.executeList; }
    CPostOffice* PostOffice() const override { return &k.postOffice; }
    int FramePause(bool) override { return 1; }
    void AppQuit() override { ++appQuits; }
    void QuitOnError() override { ++errorQuits; }
    void RequestAppQuit() override { ++quitRequests; }
    int ChangeDriverIfNew(int32_t driver) override {
        driverChanges.push_back(driver);
        return changeDriverResult;
    }
    D3DAppRenderState& RenderState() override { return *renderState; }

    Kernel& k;
    D3DAppRenderState state{};
    D3DAppRenderState* renderState = &state;  // a test may hand its own
    int appQuits = 0, errorQuits = 0, quitRequests = 0;
    std::vector<int32_t> driverChanges;
    int changeDriverResult = 1;
};
