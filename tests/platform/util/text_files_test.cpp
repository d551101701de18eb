// Text files: CR LF lines through the 4096-byte buffer, the exclusive lock, numbers and the
// flush at program end.
#include "platform/util/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh directory from mkdtemp, which fills in the XXXXXX and creates it;
// TearDown closes every number before deleting the directory so no file stays open into the next
// test.
class TextFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quillora_text_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern + "/";
    }
    void TearDown() override {
        close_all_files();
        fs::remove_all(dir);
    }

    // The file is read in binary so the CR LF endings come back unchanged.
    std::string read(const std::string& name) {
        std::ifstream file(dir + name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string dir;
};

TEST_F(TextFilesTest, LinesEndInCrLfAndReachTheDiskWhenTheBufferFills) {
    ASSERT_NE(create_text_file(0, dir + "log.txt"), 0);
    write_text_line(0, "[SYSTEM DETAILS]");
    write_text_line(0, "OS:\t\t200 \u00e9");
    write_text_line(0, "");
    // Written lines stay in the buffer, so nothing has reached the disk yet.
    EXPECT_EQ(fs::file_size(dir + "log.txt"), 0u);

    // Lines of 100 bytes up to just below 4096 bytes, then one line that crosses the mark.
    const std::string expected_head = "[SYSTEM DETAILS]\r\nOS:\t\t200 \u00e9\r\n\r\n";
    // The head is 33 bytes, so 39 lines of 102 bytes fit and bring the total to 4011; one more
    // would pass 4096.
    std::string line(100, 'x');
    std::string all = expected_head;
    while (all.size() + 102 <= 4096) {
        write_text_line(0, line);
        all += line + "\r\n";
        EXPECT_EQ(fs::file_size(dir + "log.txt"), 0u);
    }
    // Here that is 95 bytes of y, whose line ends at 4108, which is 12 bytes past the mark.
    std::string rest(4096 - all.size() + 10, 'y');
    write_text_line(0, rest);
    all += rest + "\r\n";
    // Exactly one full 4096-byte buffer is written and the 12-byte tail stays held.
    EXPECT_EQ(fs::file_size(dir + "log.txt"), 4096u);
    EXPECT_EQ(read("log.txt"), all.substr(0, 4096));

    // A flush writes what the buffer holds now and keeps the file open.
    write_text_line(0, "flushed");
    all += "flushed\r\n";
    EXPECT_NE(flush_text_file(0), 0);
    EXPECT_EQ(read("log.txt"), all);
    // Flushing an empty buffer still reports success.
    EXPECT_NE(flush_text_file(0), 0) << "an empty buffer";
    EXPECT_NE(is_file_open(0), 0);

    EXPECT_NE(close_text_file(0), 0);
    EXPECT_EQ(read("log.txt"), all);
    EXPECT_EQ(is_file_open(0), 0);
    // After closing, number 0 is free again, so flushing it fails.
    EXPECT_EQ(flush_text_file(0), 0) << "an empty number";
}

TEST_F(TextFilesTest, LongLinesPassThroughWhole) {
    // A number of -1 lets the call pick a free number; the test relies only on the result being
    // nonzero.
    int id = create_text_file(-1, dir + "long.txt");
    ASSERT_NE(id, 0);
    std::string huge(10000, 'z');
    write_text_line(id, huge);
    write_text_line(id, "end");
    // Two full 4096-byte blocks of the 10002-byte line reach the disk; the remaining 1810 bytes
    // plus "end\r\n" wait until close.
    EXPECT_EQ(fs::file_size(dir + "long.txt"), 8192u);
    EXPECT_NE(close_text_file(id), 0);
    EXPECT_EQ(read("long.txt"), huge + "\r\nend\r\n");
}

TEST_F(TextFilesTest, NumbersAndReplacing) {
    std::ofstream(dir + "old.txt") << "previous content that is long";
    int first = create_text_file(-1, dir + "old.txt");
    int second = create_text_file(-1, dir + "other.txt");
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_NE(is_file_open(first), 0);
    write_text_line(first, "new");
    write_text_line(second, "other");
    // Reusing a number closes the file it held, writing its buffer.
    ASSERT_NE(create_text_file(first, dir + "third.txt"), 0);
    // The old file was truncated on creation and got its buffer written when its number was
    // reused.
    EXPECT_EQ(read("old.txt"), "new\r\n");
    close_all_files();
    EXPECT_EQ(read("other.txt"), "other\r\n");
    EXPECT_EQ(is_file_open(first), 0);
    EXPECT_EQ(is_file_open(second), 0);
    // Writing to a closed number is ignored, and closing it again returns 0.
    write_text_line(first, "ignored");
    EXPECT_EQ(close_text_file(first), 0);

    // Creation fails for a missing parent directory, for a directory path, and for a negative
    // number other than -1, which must not even create the file.
    EXPECT_EQ(create_text_file(-1, dir + "missing/x.txt"), 0);
    EXPECT_EQ(create_text_file(-1, dir), 0);
    EXPECT_EQ(create_text_file(-5, dir + "neg.txt"), 0);
    EXPECT_FALSE(fs::exists(dir + "neg.txt"));
    // A pipe nobody reads fails instead of hanging.
    ASSERT_EQ(mkfifo((dir + "pipe").c_str(), 0600), 0);
    EXPECT_EQ(create_text_file(-1, dir + "pipe"), 0);
}

TEST_F(TextFilesTest, AnOpenFileIsNotShared) {
    ASSERT_NE(create_text_file(1, dir + "Log.log"), 0);
    write_text_line(1, "first run");
    ASSERT_NE(close_text_file(1), 0);
    ASSERT_NE(create_text_file(1, dir + "Log.log"), 0);
    write_text_line(1, "second run");
    // Another writer is refused and the held file is not emptied.
    EXPECT_EQ(create_text_file(2, dir + "Log.log"), 0);
    EXPECT_EQ(is_file_open(2), 0);
    EXPECT_NE(close_text_file(1), 0);
    EXPECT_EQ(read("Log.log"), "second run\r\n");
    // Once closed it can be created again.
    EXPECT_NE(create_text_file(2, dir + "Log.log"), 0);
    close_text_file(2);
}

TEST_F(TextFilesTest, ProgramEndWritesTheBuffers) {
    // The child exits without closing its file; the parent seeing the line proves buffers are
    // written at normal exit, and exit code 3 marks a failed create.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int id = create_text_file(-1, dir + "end.log");
        write_text_line(id, "written at exit");
        std::exit(id != 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read("end.log"), "written at exit\r\n");
}

} // namespace
