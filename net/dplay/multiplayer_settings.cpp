/*
 * Converts the settings of a two-player game to and from the 128-byte record. FromBlob takes the
 * host's part and FromJoinBlob the joiner's, each leaving the other side's choices alone, while
 * both replace the two names. ToBlob writes both parts.
 */
#include "net/dplay/multiplayer_settings.h"

#include <cstring>

namespace {

namespace blob = session_blob;

uint32_t StartAltitude(const platform::MemoryBlock& b) {
    const uint32_t feet = b.Word(blob::kStartAltitude);
    // A value out of range becomes 3000 and is not clamped to the nearer limit: 14000 gives 3000,
    // not 13000.
    return feet >= 3000 && feet <= 13000 ? feet : 3000;
}

// A name of the blob, cut to the settings' field whether or not the sender terminated it.
void TakeName(const platform::MemoryBlock& b, size_t offset, char (&out)[CMultiplayerSettings::kNameLength + 1]) {
    const char* text = reinterpret_cast<const char*>(b.data() + offset);
    const size_t length = strnlen(text, CMultiplayerSettings::kNameLength);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

void PutName(platform::MemoryBlock& b, size_t offset, const char* name) {
    // At most 45 of the field's 50 bytes are written, so the first name cannot run into the
    // second.
    std::memcpy(b.data() + offset, name, strnlen(name, CMultiplayerSettings::kNameLength));
}

}  // namespace

void CMultiplayerSettings::TakeNames(const platform::MemoryBlock& b) {
    TakeName(b, blob::kName1, name1);
    TakeName(b, blob::kName2, name2);
}

void CMultiplayerSettings::FromBlob(const platform::MemoryBlock& b) {
    if (b.size() < blob::kSize) return;
    const uint8_t* p = b.data();
    for (int i = 0; i < 4; ++i) {
        // Each byte carries four flags in its low bits: 0x05 in the low byte sets flags 0 and 2,
        // 0x02 in the high byte sets flag 5.
        flags[i] = (p[blob::kFlagsLow] >> i) & 1u;
        flags[i + 4] = (p[blob::kFlagsHigh] >> i) & 1u;
    }
    const uint32_t miles = p[blob::kSeparation];
    separationMiles = miles >= 1 && miles <= 6 ? miles : 6;
    startAltitude = receivedStartAltitude = StartAltitude(b);
    hostAircraft = p[blob::kHostAircraft];
    hostCentreWeapon = p[blob::kHostCentreWeapon];
    hostWingWeapon = p[blob::kHostWingWeapon];
    TakeNames(b);
    // Ready latches: once set, a later blob with the bit clear does not take it back.
    if (!hostReady) hostReady = p[blob::kReady] & 1u;
    hostBlobMarks[2] = hostBlobMarks[3] = 1;
}

void CMultiplayerSettings::FromJoinBlob(const platform::MemoryBlock& b) {
    if (b.size() < blob::kSize) return;
    const uint8_t* p = b.data();
    // Only the received altitude changes here; the host's own startAltitude stands.
    receivedStartAltitude = StartAltitude(b);
    joinerAircraft = p[blob::kJoinerAircraft];
    joinerCentreWeapon = p[blob::kJoinerCentreWeapon];
    joinerWingWeapon = p[blob::kJoinerWingWeapon];
    TakeNames(b);
    if (!joinerReady) joinerReady = (p[blob::kReady] >> 1) & 1u;
    joinBlobMarksA[3] = joinBlobMarksB[1] = 1;
}

platform::MemoryBlock CMultiplayerSettings::ToBlob() const {
    platform::MemoryBlock b(blob::kSize);
    uint8_t* p = b.data();
    p[blob::kSeparation] = uint8_t(separationMiles);
    b.SetWord(blob::kStartAltitude, startAltitude);
    PutName(b, blob::kName1, name1);
    PutName(b, blob::kName2, name2);
    p[blob::kHostAircraft] = uint8_t(hostAircraft);
    p[blob::kJoinerAircraft] = uint8_t(joinerAircraft);
    p[blob::kHostCentreWeapon] = uint8_t(hostCentreWeapon);
    p[blob::kHostWingWeapon] = uint8_t(hostWingWeapon);
    p[blob::kJoinerCentreWeapon] = uint8_t(joinerCentreWeapon);
    p[blob::kJoinerWingWeapon] = uint8_t(joinerWingWeapon);
    // Host ready alone gives 1, joiner alone 2, both 3.
    p[blob::kReady] = uint8_t((hostReady ? 1u : 0u) | (joinerReady ? 2u : 0u));
    return b;
}
