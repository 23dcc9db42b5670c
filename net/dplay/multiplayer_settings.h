#pragma once
#include <cstdint>

#include "platform/base/memory_block.h"

// The 128-byte settings record of a two-player game (net id 1), as the two machines send it.
namespace session_blob {
inline constexpr size_t kSize = 128;
inline constexpr size_t kFlagsLow = 12;   // flags 0-3 in bits 0-3
inline constexpr size_t kFlagsHigh = 13;  // flags 4-7 in bits 0-3
inline constexpr size_t kSeparation = 14;
inline constexpr size_t kStartAltitude = 16;  // u32
inline constexpr size_t kName1 = 20;
inline constexpr size_t kName2 = 70;
inline constexpr size_t kNameField = 50;
inline constexpr size_t kHostAircraft = 120;
inline constexpr size_t kJoinerAircraft = 121;
inline constexpr size_t kHostCentreWeapon = 122;
inline constexpr size_t kHostWingWeapon = 123;
inline constexpr size_t kJoinerCentreWeapon = 124;
inline constexpr size_t kJoinerWingWeapon = 125;
inline constexpr size_t kReady = 126;  // bit 0 the host, bit 1 the joiner
}  // namespace session_blob

// The settings of a two-player modem or serial game. Each side fills its own part from its
// screens and takes the other side's part from the other's blob. The words without a place in
// the blob are kept for the screens; their meaning is theirs.
class CMultiplayerSettings {
public:
    static constexpr int kNameLength = 45;  // characters; the fields keep their terminator

    CMultiplayerSettings() = default;

    // The host's blob, read on the joining side.
    void FromBlob(const platform::MemoryBlock& blob);
    // The joiner's blob, read on the host.
    void FromJoinBlob(const platform::MemoryBlock& blob);
    // A new blob with the header left for the sender; the flags are not sent.
    platform::MemoryBlock ToBlob() const;

    uint32_t flags[8] = {};
    uint32_t spareA[5] = {};
    uint32_t spareB = 1;
    uint32_t spareC[4] = {};
    uint32_t spareD = 1;
    uint32_t separationMiles = 1;  // 1 to 6
    uint32_t startAltitude = 3000;  // feet, 3000 to 13000
    uint32_t receivedStartAltitude = 3000;
    uint32_t hostBlobMarks[4] = {1, 1, 1, 1};  // FromBlob sets the last two
    uint32_t hostAircraft = 1;
    uint32_t joinBlobMarksA[4] = {1, 1, 1, 1};  // FromJoinBlob sets the last
    uint32_t joinerAircraft = 7;
    uint32_t spareE[3] = {7, 7, 7};
    uint32_t joinBlobMarksB[2] = {1, 1};  // FromJoinBlob sets the second
    uint32_t hostCentreWeapon = 9;
    uint32_t joinerCentreWeapon = 9;
    uint32_t hostWingWeapon = 9;
    uint32_t joinerWingWeapon = 9;
    uint32_t hostReady = 0;
    uint32_t joinerReady = 0;
    char name2[kNameLength + 1] = {};
    char name1[kNameLength + 1] = {};

private:
    void TakeNames(const platform::MemoryBlock& blob);
};
