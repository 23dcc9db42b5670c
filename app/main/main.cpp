// Program entry. Until the window and the display exist, the program starts the game
// kernel without a display, runs a few frames of the execute list and says so.
#include <cstdio>

#include "app/kernel/app_state.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "platform/base/clock.h"

int main() {
    AppState appState;
    CPostOffice postOffice;
    CGameWorld world;
    CExecuteList executeList(&appState);
    int frames = 0;
    for (; frames < 10; ++frames) {
        if (!executeList.RunFrame()) break;
        platform::SleepMs(10);
    }
    std::printf("Vavezurodu: the game kernel ran %d frames without a display; there is no window yet.\n", frames);
    world.DeleteAllObjects();
    return 0;
}
