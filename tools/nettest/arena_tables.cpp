/*
 * Holds the protocol's in-flight messages as one constant table and hands it out as a pointer and
 * a length. Nothing is looked up here, so finding a row by group and id is left to the caller. The
 * rows never change, so threads can read them without a lock.
 */
#include "tools/nettest/arena_tables.h"

#include <iterator>

namespace nettest {
namespace {

// A row is group, id, name and field format, then the bytes its fields add up to. A b, w or l
// counts 4 alike, sNN counts NN bytes with NN in hex, and aNN(...) counts 4 plus NN times its
// contents. So "lls40" is 4 + 4 + 64 = 72, and "a10(wwwb)" is 4 + 16 * 16 = 260. The size is
// written by hand and must change with the format. Within a group the ids run from 0 without a
// gap.
const ArenaMessageRow kRows[] = {
    {{18, 0, "arnaSET_CONFIG", "llllll w lll"}, 40},
    {{18, 1, "arnaSET_TIME", "bbb"}, 12},
    {{18, 2, "arnaSET_TASKGROUP_POSITION", "wlll"}, 16},
    {{18, 3, "arnaSET_TASKGROUP_DESTINATION", "wll lll lll"}, 36},
    {{18, 4, "arnaSINK_BOAT", "ww"}, 8},
    {{18, 5, "arnaRAISE_BOAT", "ww"}, 8},
    {{18, 6, "arnaSET_FIELD_OWNER", "wl"}, 8},
    {{18, 7, "arnaOBJECT_DAMAGE", "wbb"}, 12},
    {{18, 8, "arnaSET_TERRAIN", "s20s20"}, 64},
    {{18, 9, "arnaOBJECT_DAMAGE_RESPONSE", "l"}, 4},
    {{18, 10, "arnaMAP_VECTOR", "ll"}, 8},
    {{18, 11, "arnaREFRESH_FIELD_OBJECTS", "l"}, 4},
    {{15, 0, "bgFILL_SLOT", "bllwwl"}, 24},
    {{15, 1, "bgUPDATE", "llll a1f(wbwwwlll)  a1f(bwww)"}, 1512},
    {{15, 2, "bgPLANE_DAMAGE", "bll"}, 12},
    {{15, 3, "bgRESEND_SLOT_INFO", "b"}, 4},
    {{15, 4, "bgALL_PLANES_UPDATE", "wlllllwww"}, 36},
    {{15, 5, "bgRADAR_PLANES_UPDATE", "a10(wwwb)"}, 260},
    {{15, 6, "bgRADAR_PLANES_UPDATE_3D", "a10(wwwwb)"}, 324},
    {{15, 7, "bgCLEAR_RADAR", "b"}, 4},
    {{30, 0, "pcNEW_USER", "s10s40llllllllllllll"}, 136},
    {{30, 1, "pcSTART_FLIGHT", "lww wwwwwww bbllllllllww la40(blblw)"}, 1376},
    {{30, 2, "pcEXIT_FLIGHT", "wwww"}, 16},
    {{30, 3, "pcMOVE_TO", "ll"}, 8},
    {{30, 4, "pcCONFIG_USER", "llllllll"}, 32},
    {{30, 5, "pcSETSQDNINFO", "w s40"}, 68},
    {{30, 6, "pcREQUEST_ONLINE_PLAYERS", "b"}, 4},
    {{30, 7, "pcSEND_ONLINE_PLAYERS", "b aFF(l)"}, 1028},
    {{30, 8, "pcREQUEST_SQUAD_INFO", "w"}, 4},
    {{30, 9, "pcSEND_SQUAD_INFO", "w a24(ll) s44s44"}, 432},
    {{30, 10, "pcSEND_SQUAD_INVITE", "l"}, 4},
    {{30, 11, "pcSEND_SQUAD_INVITATION_ACCEPTED", "l"}, 4},
    {{30, 12, "pcREQUEST_SPECIFIC_SQUAD_INFO", "wl"}, 8},
    {{30, 13, "pcREQUEST_PILOT_MEDALS", "l"}, 4},
    {{30, 14, "pcSEND_PILOT_MEDALS", "a18(wwlws30) s20"}, 1572},
    {{30, 15, "pcSEND_NEW_MEDALS_AWARDED", "a04(wwlws30) s20"}, 292},
    {{14, 0, "piUSER_UPDATE", "ll lll www www www www"}, 68},
    {{14, 1, "piSET_PLAYER_PLANE_DAMAGE", "ll"}, 8},
    {{14, 2, "piPLANE_DAMAGE", "ll"}, 8},
    {{14, 3, "piHIT_RECEIVED", "b"}, 4},
    {{14, 4, "piGUNNER_UPDATE", "ll"}, 8},
    {{14, 5, "piCHUTE_UPDATE", "l lll lll"}, 28},
    {{14, 6, "piMAN_UPDATE", "l lll www www www www"}, 64},
    {{3, 0, "rmRADIO_TALK", "lls40"}, 72},
    {{3, 1, "rmRADIO_TUNE", "ww"}, 8},
    {{3, 2, "rmRADIO_TALK_WITH_ACK", "llls40"}, 76},
    {{3, 3, "rmRADIO_TALK_RESPONSE", "l"}, 4},
    {{16, 0, "wpWEAPON_FIRED", "bwlll www l"}, 36},
    {{16, 1, "wpGUIDED_WEAPON_FIRED", "bwlllwwwbl"}, 40},
    {{16, 2, "wpHIT_SCORED_ON_BADGUY", "la10(bb)"}, 136},
    {{16, 3, "wpHIT_SCORED_ON_OBJECT", "wa10(bb)"}, 136},
    {{16, 4, "wpWEAPON_HIT_BADGUY", "blwbl"}, 20},
    {{16, 5, "wpWEAPON_HIT_OBJECT", "bwwl"}, 16},
    {{16, 6, "wpWEAPON_DESTROYED", "w"}, 4},
    {{16, 7, "wpHIT_RECEIVED", "bb"}, 8},
    {{16, 8, "wpSHOOTING_BULLETS", "bbwww"}, 20},
};

}  // namespace

// `count` must not be null. The table has static storage, so the pointer stays good for the whole
// run and is not the caller's to free.
const ArenaMessageRow* ArenaMessages(int* count) {
    *count = int(std::size(kRows));
    return kRows;
}

}  // namespace nettest
