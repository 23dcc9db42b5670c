// The connection's life: the events and the receive thread, the provider dialog (125) that
// makes the session object, and the shut-down that undoes all of it.
#include <memory>
#include <vector>

#include "app/kernel/app_services.h"
#include "app/kernel/game_world.h"
#include "net/dplay/dplay_dialogs.h"
#include "net/dplay/dplay_object.h"
#include "net/dplay/dplay_session.h"
#include "platform/base/thread.h"
#include "platform/dialog/modal_dialog.h"

namespace {

// The providers by the place the layer lists them in, named in the dialogs' language.
constexpr const char* kProviderNames[] = {"Локальная сеть", "Нуль-модемный кабель (СОМ-порт)", "Модем"};

// What the provider dialog leaves for DPlayStartConnection, which owns it while the dialog runs.
// Once set, `failed` is not cleared again.
struct ProviderChoice {
    std::vector<uint8_t> connection;
    bool failed = false;
};

// The place decides the name: 0 to 2 take the fixed names, 3 and above the provider's own. The
// connection bytes are stored with the row, so the choice can be read back without the provider
// list.
void DPlayEnumConnectionsCallback(platform::Dialog& dialog, const platform::PeerProvider& provider, size_t place) {
    const char* name = place < std::size(kProviderNames) ? kProviderNames[place] : provider.name.c_str();
    dialog.AddListDataItem(kDPlayProviderList, name, provider.connection);
}

// TakeProvider treats an empty result as no choice.
std::vector<uint8_t> DPlayGetSelectedConnection(const platform::Dialog& dialog) {
    return dialog.ListItemData(kDPlayProviderList, dialog.Selection(kDPlayProviderList));
}

// Creates an object already when the dialog opens, so that a layer that cannot start is reported
// before the user chooses. In that case the list stays empty, OK does nothing and Cancel is the
// way out.
void FillProviders(platform::Dialog& dialog, CGameWorld* world, ProviderChoice& choice) {
    world->dplayInfo->directPlay = DPlayCreate();
    if (!world->dplayInfo->directPlay) {
        DPlayPostError(world, DPERR_GENERIC, "Could not create DirectPlay object");
        choice.failed = true;
        return;
    }
    DPlayListColumn(dialog, kDPlayProviderList);
    const std::vector<platform::PeerProvider> providers = platform::PeerSession::Providers();
    for (size_t i = 0; i < providers.size(); ++i) DPlayEnumConnectionsCallback(dialog, providers[i], i);
    if (!providers.empty()) {
        dialog.SetSelection(kDPlayProviderList, 0);
        // The first row's connection is stored at once, so OK works without a click in the list.
        choice.connection = DPlayGetSelectedConnection(dialog);
    }
}

// The number a modem is to call when the setting names none, asked in a dialog of its own.
bool AskNumber(CGameWorld* world, std::string* number) {
    // The typed text is kept apart, so the caller's number changes only after OK.
    std::string typed;
    const int64_t code = platform::RunModalDialog(
        world->mainWindow, kDPlayNumberDialog,
        [&](platform::Dialog& d, uint32_t message, uint64_t wParam, int64_t) -> int64_t {
            if (message == platform::kMsgInitDialog) {
                d.SetText(kDPlayNumberEdit, *number);
                d.SetFocus(kDPlayNumberEdit);
            } else if (message == platform::kMsgCommand && platform::CommandId(wParam) == platform::kIdOk) {
                typed = d.Text(kDPlayNumberEdit);
                d.End(1);
                return 1;
            }
            return 0;
        },
        0);
    // Only the OK branch ends with 1; any other code means the user gave no number.
    if (code != 1) return false;
    *number = typed;
    return true;
}

// OK: a new object on the chosen provider goes into the holder.
void TakeProvider(platform::Dialog& dialog, CGameWorld* world, ProviderChoice& choice) {
    // With no provider chosen, OK leaves the dialog open.
    if (choice.connection.empty()) return;
    // The old object goes first, and the new one enters the holder only after Initialize succeeds.
    // Until then this function owns it and deletes it on failure.
    DPlayRelease(world);
    DPlayObject* object = DPlayCreate();
    // A missing object counts as a Generic failure, so both failures share the path below, where
    // deleting null does nothing.
    const platform::PeerResult r = object ? object->session.Initialize(choice.connection) : platform::PeerResult::Generic;
    if (r != platform::PeerResult::Ok) {
        delete object;
        DPlayPostError(world, DPlayErrorFor(r), "Couldn't select service provider: ");
        choice.failed = true;
        dialog.End(-1);
        return;
    }
    // The prompt keeps the world pointer for later calls, so the world must outlive the session
    // object.
    object->session.SetNumberPrompt([world](std::string* number) { return AskNumber(world, number); });
    world->dplayInfo->directPlay = object;
    dialog.End(1);
}

// Returns 1 for a message it handled and 0 for the rest. `lParam` is read as a pointer only for a
// notification.
int64_t DPlayProviderDlgProc(CGameWorld* world, ProviderChoice& choice, platform::Dialog& dialog, uint32_t message,
                             uint64_t wParam, int64_t lParam) {
    switch (message) {
        case platform::kMsgInitDialog: FillProviders(dialog, world, choice); return 1;
        case platform::kMsgNotify: {
            const auto* notify = reinterpret_cast<const platform::ListViewNotify*>(lParam);
            if (int32_t(wParam) != kDPlayProviderList || notify->code != platform::kNotifyListSelChange) return 0;
            // The object is made anew for the chosen provider when OK is pressed.
            DPlayRelease(world);
            choice.connection = DPlayGetSelectedConnection(dialog);
            return 1;
        }
        case platform::kMsgCommand:
            switch (platform::CommandId(wParam)) {
                case platform::kIdOk: TakeProvider(dialog, world, choice); return 1;
                case platform::kIdCancel:
                    // Drops the object made when the dialog opened, as no provider will be set on
                    // it.
                    DPlayRelease(world);
                    dialog.End(-1);
                    return 1;
                default: return 0;
            }
        default: return 0;
    }
}

}  // namespace

// Returns 0 with a session object on the chosen provider in the holder, or -1 with everything made
// here undone. No session is opened yet: hosting or joining follows.
int32_t DPlayStartConnection(CGameWorld* world) {
    if (!world) return -1;
    DPlayRegisterDialogs();
    world->teardown.dplayShutdown = [](CGameWorld* w) { DPlayShutdown(w); };
    // A connection the menus left behind ends before the next begins.
    DPlayShutdown(world);
    // Both events must exist before the thread starts, since it takes their raw pointers. The
    // receive event is also the one CreateLocalPlayer gives to the session.
    auto* receive = new platform::AutoResetEvent();
    auto* kill = new platform::ManualResetEvent();
    world->dplayInfo->receiveEvent = receive;
    world->dplayKillEvent = kill;
    world->dplayReceiveThread = new platform::WorkerThread([world, receive, kill] { DPlayReceiveThread(world, receive, kill); });
    // The pause lasts as long as the modal dialog and must be lifted on every path, so nothing
    // returns between the two calls.
    FramePause(true);
    ProviderChoice choice;
    const int64_t code = platform::RunModalDialog(
        world->mainWindow, kDPlayProviderDialog,
        [world, &choice](platform::Dialog& d, uint32_t m, uint64_t w, int64_t l) {
            return DPlayProviderDlgProc(world, choice, d, m, w, l);
        },
        0);
    FramePause(false);
    world->netScore = 0;
    // Success needs all three: the dialog ended by OK, no failure on the way, and an object in the
    // holder.
    if (code == 1 && !choice.failed && DPlayObjectOf(world)) return 0;
    DPlayShutdown(world);
    return -1;
}

// Can be called with nothing open or twice in a row: each pointer is nulled once its object is
// deleted, and null ones are skipped or deleted without effect.
int32_t DPlayShutdown(CGameWorld* world) {
    if (!world || !world->dplayInfo) return 0;
    // The order matters: the thread is told to stop, then joined, and only then are the events it
    // uses deleted. Without the signal the join could wait for ever.
    if (world->dplayKillEvent) world->dplayKillEvent->Set();
    delete world->dplayReceiveThread;  // joins it
    world->dplayReceiveThread = nullptr;
    delete world->dplayKillEvent;
    world->dplayKillEvent = nullptr;
    DPlayInfo& info = *world->dplayInfo;
    // The player is destroyed while its session object still exists; a player id of 0 means none
    // was created.
    if (DPlayObject* object = DPlayObjectOf(world); object && info.playerId) {
        object->session.DestroyPlayer(info.playerId);
        info.playerId = 0;
    }
    DPlayRelease(world);
    // Deleted last, because the player was created with this event and the thread waited with it.
    delete info.receiveEvent;
    info.receiveEvent = nullptr;
    return 0;
}
