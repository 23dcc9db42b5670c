// The reporter's translation table: a table of any text still gives every report bounded and
// with its line break, however its texts are formed.
#include "app/report/message_report.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> archive;
    std::string error;
    const std::string table(reinterpret_cast<const char*>(data), size);
    if (!BuildHrkArchive({TextMember("MessageTrans.txt", table)}, archive, error)) return 0;
    fuzz::WriteInput(archive.data(), archive.size(), "SkyrendData/MessageTrans.hrk");
    MessageReportCapture capture;
    MessageReport("Fuel %d of %s", 5, "tank");
    MessageReport("Lost %-5ld%c %x!", 7L, 'c', 255u);
    for (const std::string& t : capture.Texts())
        fuzz::Require(t.size() <= 255 && t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0);
    return 0;
}
