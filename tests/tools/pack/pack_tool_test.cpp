// The quillora-pack command line, run as a real program on files in a temporary folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// The exit code when the tool ended normally, or -1 when it did not; out holds its standard output
// and error together.
struct ToolRun {
    int status;
    std::string out;
};

// Arguments go to the shell as they stand, so callers wrap paths with q; 2>&1 merges error
// messages into out, so the failure cases can search a single string.
ToolRun run(const std::string& arguments) {
    std::string tool = std::string(std::getenv("QUILLORA_TOOLS_DIR")) + "/quillora-pack";
    std::string command = "'" + tool + "' " + arguments + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    // pclose gives a wait status; a tool killed by a signal becomes -1, which the failure cases
    // still count as non-zero.
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PackToolTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/pack-tool-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::ofstream(dir / "words.txt") << std::string(5000, 'w') << "end";
        std::ofstream(dir / "Words.txt") << "other";
        std::ofstream(dir / "empty.txt");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string q(const fs::path& p) {
        std::string quoted = "'";
        quoted += p.string();
        quoted += "'";
        return quoted;
    }
};

// Each list line is the member name, its 5003-, 5- or 0-byte size and a second number,
// tab-separated; for words.txt the second number is left unchecked.
TEST_F(PackToolTest, CreateListExtractVerify) {
    fs::path pack = dir / "c.pack";
    ASSERT_EQ(run("create " + q(pack) + " " + q(dir / "words.txt") + " " + q(dir / "Words.txt") +
                  " " + q(dir / "empty.txt"))
                  .status,
              0);
    ToolRun listed = run("list " + q(pack));
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("words.txt\t5003\t"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("Words.txt\t5\t5\n"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("empty.txt\t0\t0\n"), std::string::npos) << listed.out;
    EXPECT_EQ(run("verify " + q(pack)).status, 0);
    EXPECT_EQ(run("extract " + q(pack) + " words.txt -o " + q(dir / "out")).status, 0);
    EXPECT_EQ(read_file(dir / "out"), read_file(dir / "words.txt"));
    // Without -o, extract writes the member to standard output.
    ToolRun to_stdout = run("extract " + q(pack) + " Words.txt");
    EXPECT_EQ(to_stdout.out, "other");

    // With --raw, words.txt's second number in the list equals its size, 5003.
    ASSERT_EQ(run("create " + q(dir / "raw.pack") + " --raw " + q(dir / "words.txt")).status, 0);
    EXPECT_NE(run("list " + q(dir / "raw.pack")).out.find("words.txt\t5003\t5003"),
              std::string::npos);
}

TEST_F(PackToolTest, FailuresSayWhatIsWrong) {
    fs::path pack = dir / "c.pack";
    ASSERT_EQ(run("create " + q(pack) + " " + q(dir / "words.txt")).status, 0);
    // Damage the compressed data: flip bytes in the middle of the stream.
    std::string bytes = read_file(pack);
    // Starting at byte 60 leaves the front of the file unchanged, and XOR with 0x5A changes every
    // third byte after it, so verify and extract report a damaged member rather than "is not a
    // pack".
    for (size_t i = 60; i < bytes.size(); i += 3) bytes[i] = char(bytes[i] ^ 0x5A);
    std::ofstream(dir / "bad.pack", std::ios::binary) << bytes;
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"create " + q(dir / "x.pack") + " " + q(dir / "missing.txt"), "cannot read"},
        {"list " + q(dir / "words.txt"), "is not a pack"},
        {"list " + q(dir / "nothing.pack"), "is not a pack"},
        {"extract " + q(pack) + " WORDS.txt", "no member named \"WORDS.txt\""},
        {"verify " + q(dir / "bad.pack"), "member \"words.txt\" is damaged"},
        {"extract " + q(dir / "bad.pack") + " words.txt -o " + q(dir / "o"), "is damaged"},
        {"frobnicate", "usage:"},
    };
    for (const Case& c : cases) {
        ToolRun r = run(c.arguments);
        EXPECT_NE(r.status, 0) << c.arguments;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.arguments << "\n" << r.out;
    }
    // The failed extract into o and the failed create of x.pack must leave neither file behind.
    EXPECT_FALSE(fs::exists(dir / "o")) << "a damaged member leaves no file";
    EXPECT_FALSE(fs::exists(dir / "x.pack"));
}

} // namespace
