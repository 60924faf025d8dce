// The window layer's reader of dialog resource scripts, on any text: it answers a template
// list or a "line N: ..." problem, and never reads or writes out of bounds.
#include "platform/src/resource_script.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string script(reinterpret_cast<const char*>(data), size);
    std::vector<ardo::DialogTemplate> dialogs;
    std::string error;
    bool read = ardo::ParseResourceScript(script, &dialogs, &error);
    if (!read) FUZZ_CHECK(error.rfind("line ", 0) == 0);
    return 0;
}
