// A fuzz target's program: libFuzzer's loop, inside the main window's modal
// run, so that the pages the handlers write to exist for every input.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const uint8_t* data, size_t size));

int main(int argc, char** argv) {
    return fuzz::RunInMainWindow([&] { return LLVMFuzzerRunDriver(&argc, &argv, LLVMFuzzerTestOneInput); });
}
