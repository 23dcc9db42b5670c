#pragma once
#include <cstdint>
#include <functional>

#include "platform/dialog/dialog.h"

namespace platform {

class Window;

// Runs a registered dialog modally over the game window and returns its end code; -1 when
// the template is not registered, its font cannot be made, or a dialog is already open (one
// at a time). The caller has paused the frame. The dialog is drawn over the window's last
// frame and takes the window's keys and clicks, waiting at most 50 ms between looks at the
// stop request; a stop request, or the window being closed, ends it as id 2 would and leaves
// the quit to the game. When it ends the game window shows its frame again and takes the
// keyboard back. Without a display the dialog reads what is queued in the window and, once
// nothing is, ends as id 2 would, saying so in the log. Its procedure hears kMsgDestroy last.
int64_t RunModalDialog(Window* owner, int32_t templateId, DialogProcedure procedure, int64_t param);

// Headless runs and tests: receives each dialog once it has been initialised and answers it
// with the dialog's user actions (Click, Type, MoveTrackbar...), as a user would, and again
// after each of its timers went off. Whatever it leaves open is then run as above, except that
// a dialog with timers stays open for it until it ends the dialog or the stop request comes.
// An empty function restores the default.
using DialogResponder = std::function<void(Dialog& dialog)>;
void SetDialogResponder(DialogResponder responder);

}  // namespace platform
