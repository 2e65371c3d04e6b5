// The archives a scene leaves the studio in: zip, tar and ar, read back by the system's tools.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/Archives.h"
#include "platform/FileSystem.h"
#include "platform/Zip.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

// Gathers only what the command prints to standard output. The exit status is dropped and a pipe
// that can't open gives an empty string, so a tool that is absent or fails shows up as a text
// mismatch in the caller.
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Archives, TarAndArAsTheSystemsToolsReadThem) {
    test::TempDir dir;
    // The name is 2 + 60 + 1 + 70 = 133 characters, more than the 100 bytes of a tar header's name
    // field, so it can't be stored there whole.
    const std::string longName = "./" + std::string(60, 'a') + "/" + std::string(70, 'b');
    const std::vector<uint8_t> tar = WriteTar({{"./", 0755, {}}, {"./run", 0755, Bytes("#!/bin/sh\n")}, {longName, 0644, Bytes("x")}},
                                              1700000000);
    ASSERT_EQ(tar.size() % 512, 0u);
    ASSERT_TRUE(WriteWholeFile(dir / "a.tar", tar.data(), tar.size()));
    // The awk columns leave out 4 and 5, the date and time, because tar prints those in the
    // machine's own time zone.
    EXPECT_EQ(Output("tar -tvf " + dir / "a.tar" + " | awk '{print $1, $2, $3, $6}'"),
              "drwxr-xr-x root/root 0 ./\n-rwxr-xr-x root/root 10 ./run\n-rw-r--r-- root/root 1 " + longName + "\n");

    // "odd" holds three bytes, and ar starts members at even offsets. "last" is listed only if the
    // padding byte after "odd" is right.
    const std::vector<uint8_t> ar = WriteAr({{"debian-binary", Bytes("2.0\n")}, {"odd", Bytes("abc")}, {"last", Bytes("z")}}, 1700000000);
    ASSERT_TRUE(WriteWholeFile(dir / "a.ar", ar.data(), ar.size()));
    EXPECT_EQ(Output("ar t " + dir / "a.ar"), "debian-binary\nodd\nlast\n");
    EXPECT_EQ(Output("ar p " + dir / "a.ar" + " odd"), "abc");
}

TEST(Archives, ZipAsPythonReadsIt) {
    test::TempDir dir;
    const std::vector<uint8_t> zip = WriteZip({{"scene.ini", Bytes("[Scene]\n")}, {"sound1.wav", std::vector<uint8_t>(70000, 7)}});
    ASSERT_TRUE(WriteWholeFile(dir / "a.zip", zip.data(), zip.size()));
    // testzip reads the members back against their checksums and returns None when they all match.
    EXPECT_EQ(Output("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); print(z.testzip(), "
                     "[(i.filename, i.file_size) for i in z.infolist()])\" " + dir / "a.zip"),
              "None [('scene.ini', 8), ('sound1.wav', 70000)]\n");
}

}  // namespace
}  // namespace calmora
