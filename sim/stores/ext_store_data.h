#pragma once
// The external-store table: per store type 0 to 7 its external fuel (A, lb), rounds per hardpoint (B), rounds
// used per release (C), release interval (D, s), launch speed along the launch direction (E, ft/s) and store
// weight (F, lb). Made for one use and deleted after it; every construction reads the archive again.
#include <cstdint>

#include "sim/stores/store_files.h"

class CGameWorld;

class CInitExtStoreData {
public:
    // Reads the table from the store archive. A missing archive is reported ("CInitExtStoreData: Cannot find
    // SkyrendData\StoresData.hrk") and a missing member by the stream; the table then holds zeros: no stores,
    // no fuel, no rounds.
    explicit CInitExtStoreData(const CGameWorld& world);

    // The column of row `type`; 0 for a type outside 1 to 7 (row 0 is read but means "none").
    float GetFloatA(int32_t type) const { return Column(type, &Row::externalFuel); }
    int32_t GetIntB(int32_t type) const { return Column(type, &Row::rounds); }
    int32_t GetIntC(int32_t type) const { return Column(type, &Row::roundsPerRelease); }
    float GetFloatD(int32_t type) const { return Column(type, &Row::releaseInterval); }
    float GetFloatE(int32_t type) const { return Column(type, &Row::launchSpeed); }
    float GetFloatF(int32_t type) const { return Column(type, &Row::weight); }

private:
    struct Row {
        float externalFuel = 0.0f;
        int32_t rounds = 0;
        int32_t roundsPerRelease = 0;
        float releaseInterval = 0.0f;
        float launchSpeed = 0.0f;
        float weight = 0.0f;
    };
    template <typename T>
    T Column(int32_t type, T Row::*field) const {
        return type >= 1 && type < kExtStoreRows ? rows_[type].*field : T{};
    }

    Row rows_[kExtStoreRows];
};
