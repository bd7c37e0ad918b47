// A caption pool file from outside. The first byte picks the kind of file, the rest is its content.
#include <cstdlib>

#include "store/captions/caption_file.h"
#include "support/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const NAMES[] = {"captions.xlsx", "captions.csv", "captions.txt"};
    const QString path = vantelo::fuzz::write_input(NAMES[data[0] % 3], data + 1, size - 1);
    try {
        if (vantelo::load_copywriting_file(path).empty()) std::abort();  // never empty: it throws instead
    } catch (const std::exception&) {
    }
    return 0;
}
