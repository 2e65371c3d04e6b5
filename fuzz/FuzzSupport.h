// What every fuzz target shares: a private scratch folder per process, file helpers, and a check
// that stops the run loudly (libFuzzer records the input that broke it).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace calmora::fuzz {

// Prints what was expected and aborts: the fuzzer then keeps the input as a crash.
[[noreturn]] void Fail(const char* file, int line, const std::string& what);

#define FUZZ_CHECK(cond, what)                                           \
    do {                                                                 \
        if (!(cond)) ::calmora::fuzz::Fail(__FILE__, __LINE__, (what)); \
    } while (0)

// With CALMORA_FUZZ_TRACE set, says what became of an input (to read a reproduction's outcome).
void Trace(const std::string& what);

// A folder made once per process and removed at exit: under $CALMORA_FUZZ_SCRATCH, else /dev/shm,
// else $TMPDIR, else /tmp.
const std::string& ScratchFolder();
// A sub-folder of the scratch folder, emptied (or created) on each call.
std::string FreshSubFolder(const std::string& name);

void WriteBytes(const std::string& path, const uint8_t* data, size_t size);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);
// Reads a file; false when it cannot be opened (a dangling link, a missing file).
bool ReadBytes(const std::string& path, std::vector<uint8_t>& out);
// Names in a folder (not following links), sorted.
std::vector<std::string> ListFolder(const std::string& folder);
bool IsSymlink(const std::string& path);

}  // namespace calmora::fuzz
