// test_null_modem [--seconds S]: a null-modem cable between two pseudo-terminals.
#include "tools/nettest/line_relays/relay_main.h"
#include "tools/nettest/null_modem.h"

int main(int argc, char** argv) {
    nettest::NullModem cable;
    return nettest::RunRelay(argc, argv, cable.Ok(), {cable.Path(0), cable.Path(1)});
}
