/*
 * Sets up the arena's message groups one after another, with the rm table and its handlers in
 * separate steps.
 */
#include "net/arena/arena_groups.h"

#include "net/arena/arna_group.h"
#include "net/arena/bg_group.h"
#include "net/arena/pc_group.h"
#include "net/arena/pi_group.h"
#include "net/arena/rm_group.h"
#include "net/arena/wp_group.h"

void InitArenaGroups() {
    pcInit();
    rmRegisterTable();
    bgInit();
    piInit();
    rmSetHandlers();
    arnaInit();
    wpInit();
}
