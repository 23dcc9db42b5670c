/*
 * Looks up a destroyed group's score by its type; unlisted types, such as 3, are worth 3000.
 */
#include "render/target/target_group.h"

int32_t TargetScoreValue(int32_t type) {
    switch (type) {
        case 1: return 5500;
        case 2:
        case 4: return 6000;
        case 5:
        case 10:
        case 13: return 2500;
        case 6: return 7500;
        case 7:
        case 11: return 0;
        case 8: return 5000;
        case 9: return 4000;
        case 12: return 6500;
        default: return 3000;
    }
}
