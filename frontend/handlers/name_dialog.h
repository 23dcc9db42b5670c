#pragma once
// The modal dialog that asks for the player's name before a local-network game.
#include <cstdint>

class CGameWorld;
namespace platform {
class Dialog;
}

inline constexpr int32_t kNameDialog = 129;
inline constexpr int32_t kNameEdit = 1029;
inline constexpr int32_t kShortestName = 1, kLongestName = 6;

// Registers dialog 129 with the dialog resources.
void RegisterNameDialog();
// Runs the dialog over the world's window: 1 when a name was taken into the world's player
// name, 0 when it was cancelled.
int32_t AskPlayerName(CGameWorld* world);
// The dialog's procedure: OK takes a name of 1 to 6 characters; an empty box is filled with
// the login name (or "unknown") and a longer name is cut, both left open for another OK.
int64_t NameDialogProc(CGameWorld* world, platform::Dialog& dialog, uint32_t message, uint64_t wParam, int64_t lParam);
