#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/archive/scramble_key.h"

// One member of an archive to be written: its base name and its bytes as stored.
struct HrkMember {
    std::string name;
    std::vector<uint8_t> data;
};

// Name of the directory's end marker; it sorts after every name a member may have.
inline constexpr const char* kHrkEndMarkerName = "\xFF";

// Builds the bytes of a ".hrk" archive: the entry count, the directory sorted in the
// classic case-insensitive order with the end marker last, then the members in directory
// order without gaps. Refuses (false, with `error`) empty names, names over 50 characters,
// names with folders, and two names equal under that order.
bool BuildHrkArchive(std::vector<HrkMember> members, std::vector<uint8_t>& out, std::string& error);
bool WriteHrkArchive(const std::string& path, std::vector<HrkMember> members, std::string& error);

// A text member as the game's text stream reads it, and back.
std::vector<uint8_t> ScrambleText(const std::vector<uint8_t>& plain, const ScrambleKey& key);
std::vector<uint8_t> DescrambleText(const std::vector<uint8_t>& stored, const ScrambleKey& key);

// True for names that are stored scrambled: those ending in ".txt", in any case.
bool IsTextMemberName(const std::string& name);
