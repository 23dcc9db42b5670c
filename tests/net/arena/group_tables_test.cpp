#include <gtest/gtest.h>

#include <string>

#include "net/arena/arna_group.h"
#include "net/arena/bg_group.h"
#include "net/arena/pc_group.h"
#include "net/arena/pi_group.h"
#include "net/arena/rm_group.h"
#include "net/arena/wp_group.h"
#include "tools/nettest/arena_tables.h"
#include "tools/nettest/wire_codec.h"

namespace {

struct Group {
    uint32_t number;
    const MsgDef* rows;
    int count;
};

const MsgDef* RowOf(const Group& group, uint32_t id) { return id < uint32_t(group.count) ? &group.rows[id] : nullptr; }

// Every row of the six tables against the test servers' own copy of the protocol: the same
// name and format at the same id, and a size that matches the format counted independently.
TEST(ArenaGroupTables, EveryRowMatchesTheProtocolAndItsFormatsSize) {
    const Group groups[] = {{kArnaGroup, arnaTable(), kArnaMessages}, {kBgGroup, bgTable(), kBgMessages},
                            {kPcGroup, pcTable(), kPcMessages},       {kPiGroup, piTable(), kPiMessages},
                            {kRmGroup, rmTable(), kRmMessages},       {kWpGroup, wpTable(), kWpMessages}};
    int count = 0;
    const nettest::ArenaMessageRow* protocol = nettest::ArenaMessages(&count);
    int seen[6] = {};
    for (int i = 0; i < count; ++i) {
        const nettest::OnlineMessage& m = protocol[i].message;
        SCOPED_TRACE(m.name);
        const MsgDef* row = nullptr;
        for (int g = 0; g < 6; ++g)
            if (groups[g].number == m.group) {
                row = RowOf(groups[g], m.id);
                ++seen[g];
            }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->id, m.id);
        EXPECT_STREQ(row->name, m.name);
        EXPECT_STREQ(row->format, m.format);
        EXPECT_EQ(int(row->fieldSize), protocol[i].fieldBytes);
        EXPECT_EQ(nettest::SlotCount(row->format) * 4, protocol[i].fieldBytes);
    }
    for (int g = 0; g < 6; ++g) EXPECT_EQ(seen[g], groups[g].count) << groups[g].number;
    EXPECT_EQ(nettest::SlotCount(pcTable()[pcSEND_PILOT_MEDALS].format), 393);
}

// Received rows the client acts on have their handler, ignored ones the shared null handler and
// the rest none, so the kernel reports them as unprocessed.
TEST(ArenaGroupTables, HandlerColumns) {
    struct Case {
        const MsgDef* row;
        MsgHandler handler;
    } cases[] = {
        {&arnaTable()[arnaOBJECT_DAMAGE], arnaOnObjectDamage},
        {&arnaTable()[arnaSET_TIME], NullMsgHandler},
        {&arnaTable()[arnaOBJECT_DAMAGE_RESPONSE], nullptr},
        {&bgTable()[bgUPDATE], bgOnUpdate},
        {&bgTable()[bgCLEAR_RADAR], nullptr},
        {&pcTable()[pcNEW_USER], pcOnNewUser},
        {&pcTable()[pcREQUEST_PILOT_MEDALS], nullptr},
        {&piTable()[piPLANE_DAMAGE], piOnPlaneDamage},
        {&piTable()[piMAN_UPDATE], nullptr},
        {&rmTable()[rmRADIO_TALK], rmOnRadioTalk},
        {&rmTable()[rmRADIO_TUNE], nullptr},
        {&wpTable()[wpSHOOTING_BULLETS], NullMsgHandler},
    };
    for (const Case& c : cases) EXPECT_EQ(c.row->handler, c.handler) << c.row->name;
}

}  // namespace
