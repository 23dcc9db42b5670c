/*
 * Registers the weapon messages and builds two outgoing hit reports, one against a player and one
 * against an object. Both force their numbers into the range the message can carry before filling
 * the slots. Registration comes before handler installation, and incoming weapon messages all go
 * to the null handler.
 */
#include "net/arena/wp_group.h"

#include <algorithm>

#include "net/arena/arena_message.h"

namespace {

MsgDef table[kWpMessages] = {
    {wpWEAPON_FIRED, "bwlll www l", "wpWEAPON_FIRED", 36, NullMsgHandler},
    {wpGUIDED_WEAPON_FIRED, "bwlllwwwbl", "wpGUIDED_WEAPON_FIRED", 40, NullMsgHandler},
    {wpHIT_SCORED_ON_BADGUY, "la10(bb)", "wpHIT_SCORED_ON_BADGUY", 136, NullMsgHandler},
    {wpHIT_SCORED_ON_OBJECT, "wa10(bb)", "wpHIT_SCORED_ON_OBJECT", 136, NullMsgHandler},
    {wpWEAPON_HIT_BADGUY, "blwbl", "wpWEAPON_HIT_BADGUY", 20, NullMsgHandler},
    {wpWEAPON_HIT_OBJECT, "bwwl", "wpWEAPON_HIT_OBJECT", 16, NullMsgHandler},
    {wpWEAPON_DESTROYED, "w", "wpWEAPON_DESTROYED", 4, NullMsgHandler},
    {wpHIT_RECEIVED, "bb", "wpHIT_RECEIVED", 8, NullMsgHandler},
    {wpSHOOTING_BULLETS, "bbwww", "wpSHOOTING_BULLETS", 20, NullMsgHandler},
};

constexpr int kPercentMax = 255;

}  // namespace

int wpRegisterTable() { return RegisterMsgGroup(kWpGroup, table, kWpMessages); }

int wpInit() {
    wpRegisterTable();
    return InstallArenaHandlers(kWpGroup, table, kWpMessages);
}

int wpSendHitScoredOnBadguy(int connection, uint32_t playerId, int pairCount, const HitPair* pairs) {
    NetMsg message;
    message.group = kWpGroup;
    message.id = wpHIT_SCORED_ON_BADGUY;
    // A negative count sends no pairs and leaves the array unread; 20 is cut to 16.
    const int count = std::clamp(pairCount, 0, kHitPairsMax);
    message.slot[0] = playerId;
    // The receiver gets the clamped count, so it matches the pairs that follow.
    message.slot[1] = uint32_t(count);
    for (int i = 0; i < count; ++i) {
        // Pairs start after the player id and the count. Pair 0 fills slots 2 and 3 and pair 15
        // slots 32 and 33, the last of the 34 that make up the table's 136 bytes.
        message.slot[2 + 2 * i] = pairs[i].damage;
        message.slot[3 + 2 * i] = pairs[i].other;
    }
    return SendMsg(connection, &message);
}

int wpSendWeaponHitObject(int connection, int percentage, int object, uint32_t c, uint32_t d) {
    // Negative percentages are raised to 0, so -5 does not wrap to a large unsigned value; 300
    // goes out as 255.
    return SendArenaMessage(connection, kWpGroup, wpWEAPON_HIT_OBJECT,
                            {uint32_t(std::clamp(percentage, 0, kPercentMax)), uint32_t(object), c, d});
}

const MsgDef* wpTable() { return table; }
