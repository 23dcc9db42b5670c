#pragma once
#include <string>

// The reporter's translation table: member "MessageTrans.txt" of "SkyrendData\MessageTrans.hrk",
// a pattern line, then the text that replaces a format matching it, until
// "EndOfTranslationFile" or the end of the member. Start-up hands LookUpTranslation to the
// reporter (SetMessageTranslationHook), which takes the text only when it takes the same
// arguments as the format.

// The text of the first pattern that `format` matches, read from the table's start; false
// without a table or a match.
bool LookUpTranslation(const char* format, std::string& translation);

// 1 when `pattern` matches `text`: characters must be equal, except that a backslash and
// the character after it stand for any one character of the text.
int MatchTranslationLine(const char* text, const char* pattern);
