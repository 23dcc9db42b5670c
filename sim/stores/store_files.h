#pragma once
// The store archive and its two text members: the internal-store table (refire interval and fuel cost of
// munition kinds 0 to 5, kept by the aircraft for the whole mission) and the external-store table (read by
// CInitExtStoreData each time stores are hung).
#include <cstdint>

class CGameWorld;
class HarrikFile;

inline constexpr const char* kStoresArchive = "SkyrendData\\StoresData.hrk";
inline constexpr const char* kIntStoreMember = "SkyrendData\\StoresData\\IntStoreData.txt";
inline constexpr const char* kExtStoreMember = "SkyrendData\\StoresData\\ExtStoreData.txt";
inline constexpr int kIntStoreRows = 6;  // munition kinds 0 to 5
inline constexpr int kExtStoreRows = 8;  // store types 0 to 7

// Opens the store archive under the world's data root; 1 when open.
int OpenStoreArchive(const CGameWorld& world, HarrikFile& archive);

// Reads the internal-store table into the two six-entry arrays, row k for munition kind k. A missing archive
// is reported ("CAero - Cannot find file StoresData.hrk!") and a missing member by the stream; the arrays are
// then left as they are. 1 when the member was read.
int ReadInternalStoreTable(const CGameWorld& world, float (&interval)[kIntStoreRows], float (&fuelCost)[kIntStoreRows]);
