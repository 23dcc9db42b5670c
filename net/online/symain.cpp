/*
 * Runs the whole login as one blocking sequence. BeginSession stores the name and password,
 * ConnectTicketServer gets a ticket through the arena dialog, and a loop then joins the game and
 * asks for a call sign until one is known. The steps and dialogs share the single LoginState
 * behind Login(), so two logins cannot run side by side. SymainKeepInstance has to come before the
 * dialogs, which are run by id.
 */
#include "net/online/symain.h"

#include "app/kernel/app_services.h"
#include "app/kernel/game_world.h"
#include "net/online/game_connection.h"
#include "net/online/id_kern.h"
#include "net/online/login_host.h"
#include "net/online/login_state.h"
#include "net/online/msg_fields.h"
#include "net/online/online_wait.h"
#include "platform/base/settings.h"
#include "platform/dialog/modal_dialog.h"
#include "platform/video/code_page.h"

namespace {

// The name and password live only while a session begins.
struct Credentials {
    // The volatile pointer keeps the compiler from dropping writes to memory that is not read
    // again. One size serves both buffers because loginName and password are each 20 bytes; if
    // either length changes, this loop must change too.
    ~Credentials() {
        for (char* text : {Login().loginName, Login().password}) {
            volatile char* bytes = text;
            for (size_t i = 0; i < sizeof LoginState::password; ++i) bytes[i] = 0;
        }
    }
};

bool Yes(platform::MessageBoxAnswer answer) { return answer == platform::MessageBoxAnswer::Yes; }

}  // namespace

LoginState& Login() {
    static LoginState state;
    return state;
}

platform::MessageBoxAnswer LoginBox(const std::string& text, const char* title, platform::MessageBoxButtons buttons) {
    CGameWorld* world = GetGameWorld();
    return platform::ShowMessageBox(world ? world->mainWindow : nullptr, text, title, buttons);
}

// The meaning of the end code is left to the caller: ConnectTicketServer takes 1 as an arena
// chosen, AskCallsign takes 0 as a call sign accepted.
int64_t RunLoginDialog(int32_t id, LoginDialogProcedure procedure) {
    CGameWorld* world = GetGameWorld();
    FramePause(true);
    const int64_t code = platform::RunModalDialog(world ? world->mainWindow : nullptr, id, procedure, 0);
    FramePause(false);
    return code;
}

// Cleans the bytes before the conversion, while each is still one character. Without the cast, a
// byte such as 0xC0 would be negative where char is signed and would be blanked as if it were
// below 0x20.
std::string ServerTextForDisplay(const std::string& bytes) {
    std::string shown = bytes;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return platform::Cp1251ToUtf8(shown);
}

int ConnectTicketServer(const char* hostOverride, const char* portOverride, char* loginName, const char* password,
                        Ticket* ticket) {
    const TicketServerAddress address = TicketServerAddressFor(hostOverride, portOverride);
    std::string text;
    const int connection = LoginToTicketServer(address.host.c_str(), address.port, loginName, password, &text);
    if (connection < 0) {
        LoginBox(ServerTextForDisplay(text), kLoginTitle);
        return -1;
    }
    LoginState& state = Login();
    // The dialog is passed no parameter of its own, so the connection and the ticket to fill
    // travel in the shared state. Both are reset once it ends, so no pointer to the caller's
    // ticket is left behind.
    state.ticketConnection = connection;
    state.ticket = ticket;
    // BeginSession passes this very buffer, so nothing needs copying then. Any other buffer is
    // copied after the login, in the lower case LoginToTicketServer left it in.
    if (loginName != state.loginName) CopyText(state.loginName, sizeof state.loginName, loginName);
    const int64_t code = RunLoginDialog(kArenaDialogId, wnuiarsl);
    // The server may have hung up while the dialog was open.
    if (OnlineSocketOpen(connection)) SkClose(connection);
    state.ticketConnection = -1;
    state.ticket = nullptr;
    return code == 1 ? 0 : -1;
}

// Result -5 is an optional update: declining it goes on with the connection open, accepting it
// ends the login. Result -4 is a required one and stops either way. Other failures stop without a
// box here, since BeginSession has already shown the text for -1 to -3.
int VersionCheckPrompt(int result, const std::string&, const std::string&, const std::string&) {
    using platform::MessageBoxButtons;
    if (result == 0) return 0;
    if (result == -5) {
        const bool update = Yes(
            LoginBox("Warning: Your game is out of date.\nThis should not pose a problem, but you may be missing out\n"
                     "on some of the latest features from Nimbex Online.\nWould you like to download the latest "
                     "version?",
                     kVersionTitle, MessageBoxButtons::YesNo));
        if (!update) return 0;
        CloseGameConnection();
        return -1;
    }
    CloseGameConnection();
    if (result != -4) return -1;
    // No download is ever run from here: either answer ends the login.
    if (Yes(LoginBox("Warning: Your game is out of date.\nWould you like to download the latest version?",
                     kVersionTitle, MessageBoxButtons::YesNo)))
        return -1;
    std::string text = "You will not be able to continue until you download\nthe latest version of the game.";
    const std::string& site = platform::Settings::Get().Value(platform::kSettingOnlineInfoUrl);
    if (!site.empty()) text += "\nFor more information, visit " + site + ".";
    LoginBox(text, kVersionTitle);
    return -1;
}

int AskCallsign(int gameConnection, const char* loginName) {
    LoginState& state = Login();
    state.gameConnection = gameConnection;
    if (loginName != state.loginName) CopyText(state.loginName, sizeof state.loginName, loginName);
    // A dialog that could not run, or ended as id 2, counts as left.
    return RunLoginDialog(kCallsignDialogId, CallsignDlgProc) == 0 ? 0 : 1;
}

int BeginSession(const char* loginName, const char* password, void*, const ServerInfo* server) {
    SymainKeepInstance();
    LoginState& state = Login();
    // Declared before the copies are made, so its destructor also runs on each early return below.
    const Credentials wipe;
    CopyText(state.loginName, sizeof state.loginName, loginName ? loginName : "");
    CopyText(state.password, sizeof state.password, password ? password : "");
    const bool given = server && server->host && *server->host;
    Ticket ticket{};
    if (ConnectTicketServer(given ? server->host : "", given ? server->port : "", state.loginName, state.password,
                            &ticket) != 0)
        return -1;
    std::string callsign, message, failure;
    // A pass ends the loop only when ConnectToGame has filled the call sign. For a login without
    // one, the result is 0 and the call sign empty: AskCallsign runs, and after its 0 the next
    // pass calls ConnectToGame again with the same ticket.
    for (;;) {
        const int result = ConnectToGame(&ticket, &callsign, &message, &failure);
        // Without its text a failed join would end with no word to the player.
        if (result <= -1 && result >= -3 && !failure.empty()) LoginBox(failure, kGameTitle);
        if (result != 0 && VersionCheckPrompt(result, callsign, message, failure) != 0) return -1;
        if (!callsign.empty()) break;
        if (AskCallsign(GameConnection(), state.loginName) != 0) {
            // Nobody would use the connection after the player left.
            CloseGameConnection();
            return -1;
        }
    }
    SetOwnPlayerId(idEncodeName(callsign.c_str()));
    return 0;
}
