/*
 * Holds the name and field format of the login and file transfer messages and looks them up by
 * group and id. FindOnlineMessage falls back on the arena tables, while OnlineGroup sees only the
 * table here. Both return pointers into the tables, so callers neither free nor copy the rows.
 */
#include "tools/nettest/online_tables.h"

#include "tools/nettest/arena_tables.h"

namespace nettest {
namespace {

// Rows of one group must stay next to each other, because OnlineGroup describes a group as a first
// row and a count. The formats drive both EncodeFields and DecodeFields, so changing one alters
// what the test servers send as well as what they accept.
const OnlineMessage kMessages[] = {
    {0, 0, "tkLOGIN", "s14s14"},
    {0, 1, "tkLOGIN_RESPONSE", "bs80"},
    {0, 2, "tkREQUEST_TICKET", "s20lls34s20"},
    {0, 3, "tkPRES_TICK_RESP", "bs20s80"},
    {0, 4, "tkPRESENT_TICKET", "s20ll"},
    {0, 5, "tkNEW_ISSUED_TICKET", "s20llls80u"},
    {0, 6, "tkBILL_ISSUED_TICKET", "s14s20s34s08lllllll"},
    {0, 7, "tkGAMEINFO", "s20s34luuus10llll"},
    {0, 8, "tkGAME_STOPJOIN", "l"},
    {0, 9, "tkREQUEST_GAMEINFO", "cs34"},
    {0, 10, "tkCLOSE_GAME", "l"},
    {0, 11, "tkREQUEST_PLAYERINFO", "lls20"},
    {0, 12, "tkPLAYERINFO", "llllls20s20"},
    {0, 13, "tkNEWSESSION", "s34s34ls20s34luuus10llll"},
    {0, 14, "tkREMOTELAUNCH", "s34s34s10lls20s20us20uus34s20lll"},
    {0, 15, "tkREQUEST_GAMELIST", "us34"},
    {0, 16, "tkGAMELIST_RESPONSE", "us20s34ls08s50s80"},
    {0, 17, "tkREQUEST_USERTYPE", "ul"},
    {0, 18, "tkUSERTYPE_RESPONSE", "us08"},
    {0, 19, "tkREQUEST_GAMERATE", "uls34s20s08"},
    {0, 20, "tkGAMERATE_RESPONSE", "uus08"},
    {0, 21, "tkGAMEBLOB_STORE", "uls34m300"},
    {0, 22, "tkGAMEBLOB_STATUS", "ul"},
    {0, 23, "tkGAMEBLOB_RTV_REQUEST", "uls34"},
    {0, 24, "tkGAMEBLOB_RETRIEVE_REPLY", "ulm300"},
    {0, 25, "tkLOCATE_MEMBER", "lus20"},
    {0, 26, "tkFORWARD_IMCHAT", "ululls20um100"},
    {0, 27, "tkKILL", "bls80"},
    {6, 0, "ftDNLOAD_REQUEST", "bs50"},
    {6, 1, "ftDNLOAD_RESPONCE", "bbll"},
    {6, 2, "ftSTART_DNLOAD", "bbblls50"},
    {6, 3, "ftUPLOAD_REQUEST", "bs50s50ll"},
    {6, 4, "ftUPLOAD_RESPONCE", "bb"},
    {6, 5, "ftFILE_DATA", "bblm300"},
    {6, 6, "ftDATA_ACK", "bl"},
    {6, 7, "ftDISPLAY_FILE", "ws40"},
    {6, 8, "ftVERSION_DOWNLOAD_REQUEST", "wls40"},
    {6, 9, "ftVERSION_DOWNLOAD_RESPONSE", "ws50s50"},
    {6, 10, "ftSEND_FILE_INFO_REQUEST", "s50"},
    {6, 11, "ftSEND_FILE_INFO_RESPONSE", "ll"},
    {10, 0, "idSET_PLAYER_ID", "s14s14"},
    {10, 1, "idSET_PLAYER_ID_RESPONSE", "bs80"},
    {29, 0, "cnVERSION_DATA", "s40llsF0sF0"},
    {29, 1, "cnCLIENT_IS_READY", "s40lllsF0"},
};

}  // namespace

// A linear search where the first match wins, so a row here hides an arena row with the same group
// and id. Null means neither table has the message.
const OnlineMessage* FindOnlineMessage(uint8_t group, uint8_t id) {
    for (const OnlineMessage& m : kMessages)
        if (m.group == group && m.id == id) return &m;
    int count = 0;
    const ArenaMessageRow* rows = ArenaMessages(&count);
    for (int i = 0; i < count; ++i)
        if (rows[i].message.group == group && rows[i].message.id == id) return &rows[i].message;
    return nullptr;
}

// Group 10, for example, gives the idSET_PLAYER_ID row and a count of 2. A group without rows
// here, an arena one included, gives null and 0. `count` is written unconditionally and must not
// be null.
const OnlineMessage* OnlineGroup(uint8_t group, int* count) {
    const OnlineMessage* first = nullptr;
    *count = 0;
    for (const OnlineMessage& m : kMessages) {
        if (m.group != group) continue;
        if (!first) first = &m;
        ++*count;
    }
    return first;
}

}  // namespace nettest
