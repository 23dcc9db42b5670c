/*
 * Replaces any earlier arena session with a new one and returns whether it got online. Old
 * sessions are named to the launcher for deletion and the world's session fields are cleared
 * before the factory creates the new one and logs it in.
 */
#include "app/kernel/address_book.h"
#include "app/kernel/app_services.h"
#include "app/kernel/arena_session_factory.h"
#include "app/kernel/game_world.h"
#include "app/kernel/process.h"

uint32_t CGameWorld::StartArenaSession() {
    // A session left from an earlier online visit would go on sending beside the new one.
    for (CProcess* process : objectList)
        if (process->Type() == kTypeArenaSession && postOffice)
            postOffice->Deliver(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(process));
    arenaSession = nullptr;
    arenaDamage = nullptr;
    onlineActive = 0;
    if (!arenaSessionFactory.create || !arenaSessionFactory.login) return 0;
    const ArenaSessionParts made = arenaSessionFactory.create(this, GetExecuteList(), postOffice);
    if (!made.session) return 0;
    arenaSession = made.session;
    arenaDamage = made.damage;
    arenaSessionFactory.login(made.session);
    // The flag was cleared above, so a nonzero value here was set while the session was created or
    // logged in.
    if (!onlineActive) {
        arenaSession = nullptr;
        arenaDamage = nullptr;
        postOffice->Deliver(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(made.process));
    }
    return onlineActive;
}
