// test_null_modem [--seconds S] [--faults TEXT]: a null-modem cable between two pseudo-terminals.
// TEXT takes the game's network fault form for the bytes the cable carries each way: "loss",
// "dup" and "corrupt" are chances per byte, "seed" the generator's seed; a cable does not
// reorder or delay, so "reorder" and "delay" are refused.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/net/fault_hook.h"
#include "tools/nettest/line_relays/relay_main.h"
#include "tools/nettest/null_modem.h"

int main(int argc, char** argv) {
    nettest::ByteFaults faults;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--faults") != 0) continue;
        platform::FaultSettings settings;
        std::string error;
        if (!platform::ParseFaultSettings(argv[i + 1], &settings, &error) || settings.reorder || settings.delayMs) {
            std::fprintf(stderr, "%s: %s\n", argv[0],
                         error.empty() ? "a cable neither reorders nor delays its bytes" : error.c_str());
            return 2;
        }
        faults.drop = settings.loss;
        faults.duplicate = settings.duplicate;
        faults.corrupt = settings.corrupt;
        faults.seed = settings.seed;
    }
    nettest::NullModem cable(faults);
    return nettest::RunRelay(argc, argv, cable.Ok(), {cable.Path(0), cable.Path(1)});
}
