#include "platform/dialog/modal_dialog.h"

#include <algorithm>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/base/stop_signal.h"
#include "platform/video/bmp_image.h"
#include "platform/video/surface.h"
#include "platform/video/text.h"
#include "platform/video/window.h"

namespace platform {
namespace {

// How long the run sleeps between looks at the stop request.
constexpr int kStopPollMs = 50;

DialogResponder& Responder() {
    static DialogResponder responder;
    return responder;
}

// The frame now on screen as a picture, a black frame when the window has no primary.
Bitmap LastFrame(Window& owner) {
    std::shared_ptr<Surface> primary = owner.Primary();
    if (!primary || Failed(primary->IsLost())) return Bitmap(Window::kFrameWidth, Window::kFrameHeight);
    Bitmap frame(primary->Width(), primary->Height());
    const PixelView view{const_cast<uint8_t*>(primary->Pixels()), primary->Pitch(), primary->Width(), primary->Height(),
                         primary->Format()};
    const DeviceContext source(view, primary->CurrentPalette());
    for (int32_t y = 0; y < frame.Height(); ++y)
        for (int32_t x = 0; x < frame.Width(); ++x) {
            const ColorRef c = source.GetPixel(x, y);
            frame.SetPixel(x, y, uint32_t(ColorRefRed(c)) << 16 | uint32_t(ColorRefGreen(c)) << 8 | ColorRefBlue(c));
        }
    // The dialog is on screen now; the frame under it is shown again when it closes.
    primary->TakeChanged();
    return frame;
}

bool IsInput(uint32_t message) {
    return (message >= kMsgKeyDown && message <= kMsgSysChar) || (message >= kMsgMouseMove && message <= kMsgMButtonUp);
}

// One modal run's loop over the owner's messages.
class ModalLoop {
public:
    ModalLoop(Window* owner, Dialog& dialog) : owner_(owner), dialog_(dialog), display_(owner && owner->HasDisplay()) {}

    void Run() {
        if (display_) frame_ = LastFrame(*owner_);
        bool dirty = true;
        while (!dialog_.Ended()) {
            if (StopRequested()) {
                dialog_.Cancel();
                break;
            }
            if (dialog_.FireTimers()) {
                // A responder answers for the user, who would see what the timer changed.
                if (Responder() && !dialog_.Ended()) Responder()(dialog_);
                dirty = true;
                continue;
            }
            if (!owner_) {
                if (!AwaitTimer()) Close("there is no window to answer it");
                continue;
            }
            if (display_ && dirty) Show();
            Message m;
            if (!owner_->PeekMessage(&m, display_ ? WaitMs() : 0)) {
                if (!display_ && !AwaitTimer()) Close("there is no display and nothing answered it");
                dirty = false;
                continue;
            }
            dirty = Handle(m);
        }
        Finish();
    }

private:
    // The longest wait for input: until the next timer, and never past a look at the stop request.
    uint32_t WaitMs() const {
        const int64_t next = dialog_.UntilNextTimer();
        return next < 0 ? kStopPollMs : uint32_t(std::min<int64_t>(next, kStopPollMs));
    }

    // Without a user a dialog stays open only for a responder that waits on its timers. A
    // manual clock (a headless run's) stands still while the dialog holds the loop that
    // advances it, so the wait moves it on as well; the real clock takes no notice.
    bool AwaitTimer() {
        if (!Responder() || !dialog_.HasTimers()) return false;
        const uint32_t wait = WaitMs();
        SleepMs(wait);
        AdvanceManualClock(wait);
        return true;
    }

    void Close(const char* why) {
        LogLine("Dialog %d ended as Cancel: %s", int(dialog_.TemplateId()), why);
        dialog_.Cancel();
    }

    void Show() {
        Bitmap canvas = frame_;
        DeviceContext dc(&canvas);
        dialog_.Draw(dc);
        owner_->Present(canvas);
    }

    // True when the message may have changed what the dialog shows.
    bool Handle(const Message& m) {
        const Point at{PointX(uint32_t(m.lParam)), PointY(uint32_t(m.lParam))};
        switch (m.message) {
            case kMsgKeyDown: dialog_.KeyDown(uint32_t(m.wParam), (owner_->KeyState(kVkShift) & 0x8000) != 0); break;
            case kMsgChar: dialog_.Character(uint8_t(m.wParam)); break;
            case kMsgLButtonDown: dialog_.MouseDown(at); break;
            case kMsgLButtonUp: dialog_.MouseUp(at); break;
            case kMsgMouseMove:
                if (!(m.wParam & kMouseLeft)) return false;
                dialog_.MouseMove(at);
                break;
            case kMsgPaint: break;
            case kMsgQuit:
            case kMsgClose:
            case kMsgDestroy:
                // The game quits in its own order once the dialog is gone.
                kept_.push_back(m);
                dialog_.Cancel();
                break;
            default:
                // Other input goes nowhere while the dialog is up; the rest is the game's.
                if (IsInput(m.message)) return false;
                kept_.push_back(m);
                return false;
        }
        return true;
    }

    void Finish() {
        if (!owner_) return;
        // What was queued behind the end: the dialog's input goes, the rest is the game's.
        for (Message m; owner_->PeekMessage(&m);)
            if (!IsInput(m.message)) kept_.push_back(m);
        if (display_) {
            if (std::shared_ptr<Surface> primary = owner_->Primary()) owner_->Present(*primary);
            owner_->TakeFocus();
            owner_->DiscardInput();
        }
        for (const Message& m : kept_) owner_->PostMessage(m.message, m.wParam, m.lParam);
    }

    Window* owner_;
    Dialog& dialog_;
    bool display_;
    Bitmap frame_;
    std::vector<Message> kept_;
};

}  // namespace

void SetDialogResponder(DialogResponder responder) { Responder() = std::move(responder); }

int64_t RunModalDialog(Window* owner, int32_t templateId, DialogProcedure procedure, int64_t param) {
    static int32_t openId = 0;
    if (openId) {
        LogLine("Dialog %d refused: dialog %d is open, and only one can be", int(templateId), int(openId));
        return -1;
    }
    const DialogTemplate* t = FindDialogTemplate(templateId);
    if (!t) return -1;
    std::unique_ptr<Dialog> dialog = Dialog::Create(*t, std::move(procedure));
    if (!dialog) return -1;
    struct Open {
        explicit Open(int32_t id) { openId = id; }
        ~Open() { openId = 0; }
    } open(templateId);
    dialog->Init(param);
    if (Responder() && !dialog->Ended()) Responder()(*dialog);
    ModalLoop(owner, *dialog).Run();
    dialog->NotifyDestroyed();
    return dialog->EndCode();
}

}  // namespace platform
