#pragma once

// The pilot career record. The world creates a default one at start-up and the shut-down
// deletes it without saving; the front end gives it its contents.
class CPlayerData {
public:
    CPlayerData() = default;
};
