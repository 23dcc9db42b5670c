/*
 * Keeps the tally of the explosion looks and sounds that were chosen, in an array held by the game
 * world, and prints it for the developer. The munition steps add to it through CountExplosion, and
 * the report reads the same array by position, so the enum order, the array length and the order
 * of the printed arguments must change together.
 */
#include "sim/explosion/explosion_statistics.h"

#include "app/kernel/game_world.h"
#include "app/report/message_report.h"

void CountExplosion(CGameWorld& world, ExplosionCounter counter) {
    static_assert(sizeof(world.explosionStats) / sizeof(world.explosionStats[0]) == kExplosionCounters);
    // Counters are numbered from 1 and slots from 0: counter 30 lands in slot 29. The value passed
    // must lie between 1 and 35.
    ++world.explosionStats[counter - 1];
}

void ReportExplosionStatistics(const int32_t (&c)[kExplosionCounters]) {
    MessageReport(
        "   Aircraft Strikes \n Played AC Strike Sound 1: %d \n Played AC Strike Sound 2: %d \n Played AC Strike "
        "Sound 3: %d \n Played AC Strike Anim 1: %d \n Played AC Strike Anim 2: %d \n Played AC Strike Anim 3: %d \n",
        c[0], c[1], c[2], c[3], c[4], c[5]);
    MessageReport(
        "   Aircraft Final Explosions \n Played AC FinalExp Sound 1: %d \n Played AC FinalExp Sound 2: %d \n Played "
        "AC FinalExp Sound 3: %d \n Played AC FinalExp Anim 1: %d \n Played AC FinalExp Anim 2: %d \n Played AC "
        "FinalExp Anim 3: %d \n",
        c[6], c[7], c[8], c[9], c[10], c[11]);
    MessageReport(
        "   Ground Target Strikes \n Played GrdTgt Strike Sound 1: %d \n Played GrdTgt Strike Sound 2: %d \n Played "
        "GrdTgt Strike Sound 3: %d \n Played GrdTgt Strike Anim 1: %d \n Played GrdTgt Strike Anim 2: %d \n",
        c[12], c[13], c[14], c[15], c[16]);
    MessageReport(
        " Ground Target Secondary Explosions \n Played Bldg Sound 1: %d \n Played Bldg Sound 2: %d \n Played Bldg "
        "Sound 3: %d \n Played Bldg Anim 1: %d \n Played Bldg Anim 2: %d \n Played Bldg Anim 3: %d \n",
        c[17], c[18], c[19], c[20], c[21], c[22]);
    // The last value, c[29], takes in the far sounds of crash explosions as well as those of
    // target explosions.
    MessageReport(
        "  Ground Target Final Explosions \n Played final bldg Exp Sound 1: %d \n Played final bldg Exp Sound 2: %d "
        "\n Played final bldg Exp Sound 3: %d \n Played final bldg Exp Anim 1 %d \n Played final bldg Exp Anim 2: %d "
        "\n Played final bldg Exp Anim 3: %d \n Played Final FAR EXP Sound: %d \n",
        c[23], c[24], c[25], c[26], c[27], c[28], c[29]);
}
