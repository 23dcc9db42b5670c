// test_fake_modem [--seconds S]: two fake modem lines joined by a fake exchange.
#include "tools/nettest/fake_modem.h"
#include "tools/nettest/line_relays/relay_main.h"

int main(int argc, char** argv) {
    nettest::FakeModem modem;
    return nettest::RunRelay(argc, argv, modem.Ok(), {modem.Path(0), modem.Path(1)});
}
