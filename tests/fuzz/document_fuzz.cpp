// The host's document reader, on any text: it accepts a document or names one problem, and
// a document it accepted is written out in a form that reads back to the same document.
#include "host/core/document.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    mnhost::Document doc;
    std::string error;
    if (!mnhost::ParseDocument(text, "fuzz.json", &doc, &error)) {
        FUZZ_CHECK(error.rfind("fuzz.json: ", 0) == 0);
        return 0;
    }
    std::string written = mnhost::DocumentToJson(doc);
    mnhost::Document again;
    FUZZ_CHECK(mnhost::ParseDocument(written, "again.json", &again, &error));
    FUZZ_CHECK(mnhost::DocumentToJson(again) == written);
    return 0;
}
