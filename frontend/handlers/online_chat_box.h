#pragma once
// The text boxes of the online arena's pages (39, 40), drawn into the page's work surface over
// a clean copy of each box: the chat box with the radio chat's last lines and the typed line,
// and the comm page's call-sign box with the addressee of a private line.
#include <cstdint>

class RadioChatLines;
struct CMenuPage;

// The work surface, the surface of the first frame of "chat box work", loaded when it is not;
// false after reporting `failure`.
bool LoadOnlineWorkSurface(CMenuPage* page, const char* failure);
// The clean copy of "chat box blank" (`blankFailure` reported when it fails), then `rows` rows
// of 14 pixels: the last rows - 1 lines of the history and the typed line, its cursor shown
// while a line (not a name) is typed. Without a chat only the clean copy is made. 0 after a
// failure.
int DrawOnlineChatBox(CMenuPage* page, const RadioChatLines* chat, int32_t rows, const char* blankFailure);
// The clean copy of "call sign blank", then the addressee centred in white in the box's first
// row, its cursor shown while the name is typed. 0 after a failure.
int DrawCallSignBox(CMenuPage* page, const RadioChatLines* chat);
