#pragma once
// A copy's failure text, reported once until that copy next succeeds: a failure that repeats
// every frame would otherwise raise a box every frame.
#include <cstring>

#include "app/frame/d3d_app.h"
#include "app/report/message_report.h"
#include "platform/video/video_result.h"

struct CopyReport {
    bool reported = false;

    // Whether `r` succeeded; a failure reports `text` (its "%s" the error text) unless already
    // reported.
    bool Check(platform::VideoResult r, const char* text) { return Check(!platform::Failed(r), text, r); }
    bool Check(bool ok, const char* text, platform::VideoResult r = platform::kErrGeneric) {
        if (ok) {
            reported = false;
            return true;
        }
        if (!reported) {
            if (std::strstr(text, "%s"))
                MessageReport(text, D3DAppErrorToString(r));
            else
                MessageReport("%s", text);
        }
        reported = true;
        return false;
    }
};
