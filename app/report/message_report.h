#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The one message reporter: the format is translated (through the translation hook), formatted
// with the arguments (the runtime's bounded subset: %d %i %u %x %X %s %c, no floating point),
// cut to 253 characters, given a line break, logged once, and shown in a modal box while the
// frame is paused. Without a box (headless runs, tests) it is only logged, nothing is paused,
// and it returns at once.
void MessageReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
// How many texts have been reported in this run; and the first text reported after the
// count `count` (without its line break; the oldest still kept when more than 16 followed), ""
// when none was. The end of a failed run names what failed first.
uint64_t MessageReportCount();
std::string FirstReportSince(uint64_t count);

// Finds the text that replaces `format` (start-up installs the archive's translation table);
// the reporter takes it only when it takes the same arguments in the same way. A report made
// during the lookup is shown untranslated. Without a hook nothing is translated.
using MessageTranslationHook = std::function<bool(const char* format, std::string& translation)>;
void SetMessageTranslationHook(MessageTranslationHook hook);

// Shows the text in a modal box titled `title` and returns when the user has closed it. It
// calls `whileOpen` with true just before a box really opens and with false once it closed.
using MessageBoxHook =
    std::function<void(const char* text, const char* title, const std::function<void(bool open)>& whileOpen)>;
void SetMessageBoxHook(MessageBoxHook hook);

// Pauses (true) and resumes (false) the frame while a box is open.
using MessageReportPauseHook = std::function<void(bool pause)>;
void SetMessageReportPauseHook(MessageReportPauseHook hook);

// While it lives, a text reported on this thread that does not name `file` already gets a
// last line that does, so that a reader's refusal says which file it refused whatever part of
// the reader reports it. The innermost names its file.
class ReportedFile {
public:
    explicit ReportedFile(std::string file);
    ~ReportedFile();
    ReportedFile(const ReportedFile&) = delete;
    ReportedFile& operator=(const ReportedFile&) = delete;

private:
    friend std::string WithReportedFile(std::string text);
    std::string file_;
    ReportedFile* outer_;
};

// Records every text reported while it lives (the innermost capture takes them), exactly
// as it would be shown, line break included.
class MessageReportCapture {
public:
    MessageReportCapture();
    ~MessageReportCapture();
    MessageReportCapture(const MessageReportCapture&) = delete;
    MessageReportCapture& operator=(const MessageReportCapture&) = delete;

    const std::vector<std::string>& Texts() const { return texts_; }
    void Clear() { texts_.clear(); }

private:
    friend void RecordReportedText(const std::string& text);
    std::vector<std::string> texts_;
    MessageReportCapture* previous_;
};
