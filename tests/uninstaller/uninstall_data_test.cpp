// The reader against blocks made by the writer: every field, the trailer, the choice of the text
// set, one-byte counts, and cut or forged blocks.
#include "tests/uninstaller/test_files.hpp"
#include "tools/stamp/block_writer.hpp"
#include "uninstaller/picture_decode.hpp"
#include "uninstaller/uninstall_data.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

namespace {

// Program bytes the block is appended to: the ELF magic and 300 bytes of 0x90, 304 bytes in all,
// so every block here starts at offset 304. The literal is split after \x7f because E is a hex
// digit, and the length 4 is given explicitly.
const std::string bare_program = std::string("\x7f"
                                             "ELF",
                                             4) +
                                 std::string(300, '\x90');

// The nine bytes that end a stamped program: the block offset as four little-endian bytes, then
// UCDAT. trailer(304) gives 30 01 00 00 and the letters, and the tests strip a trailer with size()
// - 9.
std::string trailer(uint32_t offset) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((offset >> (8 * i)) & 0xFF);
    return bytes + "UCDAT";
}

// A 3 by 2 RGBA picture encoded with libpng's simplified API: the first call, given no buffer,
// only stores the needed size, and the second writes that many bytes. Pixel bytes are i*10 for i
// from 0 to 23, so the largest is 230 and fits a byte.
std::string tiny_png() {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    unsigned char pixels[3 * 2 * 4];
    for (size_t i = 0; i < sizeof pixels; ++i) pixels[i] = static_cast<unsigned char>(i * 10);
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr);
    std::string png(size, '\0');
    png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, nullptr);
    return png;
}

// Fills all 24 texts with tag, "text" and number, so any text read back shows which set and which
// number it came from.
TextSetDescription text_set(int language, const std::string& tag) {
    TextSetDescription set;
    set.language = language;
    set.name = "Language " + tag;
    for (int n = 0; n < 24; ++n) set.texts[n] = tag + " text " + std::to_string(n);
    return set;
}

// A description that sets every field to a value of its own.
StampDescription full_description() {
    StampDescription d;
    d.window_width = 512;
    d.window_height = 384;
    d.product_name = "Quillora \xE9"; // é in Windows-1252
    d.product_detail = "Deluxe";
    d.colours_on = true;
    d.background_colour = 0x112233;
    d.heading_colour = 0x445566;
    d.text_colour = 0x778899;
    d.line_colour = 0xAABBCC;
    d.picture_placement = 2;
    d.picture = tiny_png();
    d.no_line = true;
    d.full_width_line = true;
    d.menu_group = "duskwend game studio";
    d.file_list_mode = true;
    d.second_list = true;
    d.second_list_folder = "/opt/shared";
    d.text_sets = {text_set(9, "en"), text_set(7, "de"), text_set(14, "hu")};
    d.registry_key = "HKEY_CURRENT_USER\\Software\\duskwend game studio\\Quillora";
    d.desktop_names = {"Quillora.desktop"};
    d.menu_names = {"Quillora.desktop", "Uninstall.desktop"};
    // The byte 0x80 is the euro sign in Windows-1252 and must read back as its three UTF-8 bytes.
    d.file_names = {"Quillora", "data/QuilloraData.pack", "readme \x80.txt"};
    d.second_names = {"shared.bin"};
    return d;
}

// EXPECT rather than ASSERT records a failure but still returns, since a fatal gtest assertion
// cannot be used in a function returning a value.
std::string stamped(const StampDescription& d) {
    std::string program, error;
    EXPECT_TRUE(stamp_program(bare_program, d, program, error)) << error;
    return program;
}

// The user language is 7 and the fallback 9, so the German set must be chosen and every text reads
// de text n. The product name and the file name holding 0x80 come back converted from Windows-1252
// to UTF-8, while the picture comes back byte for byte and still decodes to 3 by 2.
TEST(UninstallData, EveryFieldWrittenIsReadBack) {
    StampDescription d = full_description();
    UninstallData data;
    ASSERT_EQ(parse_uninstall_data(stamped(d), 7, 9, data), DataResult::Ok);
    EXPECT_EQ(data.window_width, 512);
    EXPECT_EQ(data.window_height, 384);
    EXPECT_EQ(data.product_name, "Quillora \xC3\xA9"); // shown as UTF-8
    EXPECT_EQ(data.product_detail, "Deluxe");
    EXPECT_EQ(data.colours_on, 1);
    EXPECT_EQ(data.background_colour, 0x112233u);
    EXPECT_EQ(data.heading_colour, 0x445566u);
    EXPECT_EQ(data.text_colour, 0x778899u);
    EXPECT_EQ(data.line_colour, 0xAABBCCu);
    EXPECT_EQ(data.picture_placement, 2);
    EXPECT_EQ(data.no_line, 1);
    EXPECT_EQ(data.full_width_line, 1);
    EXPECT_EQ(data.menu_group, "duskwend game studio");
    EXPECT_EQ(data.file_list_mode, 1);
    EXPECT_EQ(data.second_list, 1);
    EXPECT_EQ(data.second_list_folder, "/opt/shared");
    ASSERT_EQ(data.text_sets.size(), 3u);
    EXPECT_EQ(data.text_sets[2].language, 14);
    EXPECT_EQ(data.text_sets[2].name, "Language hu");
    for (int n = 0; n < 24; ++n) EXPECT_EQ(data.texts[n], "de text " + std::to_string(n));
    EXPECT_EQ(data.registry_key, d.registry_key);
    EXPECT_EQ(data.picture, d.picture);
    RgbaPicture picture;
    ASSERT_TRUE(decode_picture(data.picture, picture));
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(data.desktop_count, 1);
    EXPECT_EQ(data.desktop_names, d.desktop_names);
    EXPECT_EQ(data.menu_count, 2);
    EXPECT_EQ(data.menu_names, d.menu_names);
    EXPECT_EQ(data.file_count, 3);
    EXPECT_EQ(data.file_names, (std::vector<std::string>{"Quillora", "data/QuilloraData.pack",
                                                         "readme \xE2\x82\xAC.txt"}));
    EXPECT_EQ(data.second_count, 1);
    EXPECT_EQ(data.second_names, d.second_names);
}

// File names are only kept when file_list_mode is on, second names only when both flags are on,
// and menu names always. With picture_placement 0 no picture is read, even though the description
// still holds the PNG bytes.
TEST(UninstallData, ListsFollowTheModeFlags) {
    struct Case {
        bool file_list_mode;
        bool second_list;
        size_t files;
        size_t seconds;
    };
    for (const Case& c :
         {Case{false, true, 0, 0}, Case{true, false, 3, 0}, Case{true, true, 3, 1}}) {
        StampDescription d = full_description();
        d.file_list_mode = c.file_list_mode;
        d.second_list = c.second_list;
        d.picture_placement = 0;
        UninstallData data;
        ASSERT_EQ(parse_uninstall_data(stamped(d), 9, 9, data), DataResult::Ok);
        EXPECT_EQ(data.file_names.size(), c.files);
        EXPECT_EQ(data.second_names.size(), c.seconds);
        EXPECT_EQ(data.menu_names, d.menu_names);
        EXPECT_TRUE(data.picture.empty());
    }
}

// The trailer must be the last nine bytes: anything after it, or the letters in small case, makes
// the block Missing. The five letters alone, with no offset bytes before them, give Damaged
// instead.
TEST(UninstallData, TrailerMustEndTheFile) {
    std::string good = stamped(full_description());
    struct Case {
        const char* name;
        std::string bytes;
        DataResult expected;
    };
    const Case cases[] = {
        {"bare program", bare_program, DataResult::Missing},
        {"empty file", "", DataResult::Missing},
        {"signature appended after the trailer", good + "SIGNATURE", DataResult::Missing},
        {"one byte after the trailer", good + "\n", DataResult::Missing},
        {"letters in small case", bare_program + trailer(0).substr(0, 4) + "ucdat",
         DataResult::Missing},
        {"only the letters", "UCDAT", DataResult::Damaged},
        {"stamped", good, DataResult::Ok},
    };
    for (const Case& c : cases) {
        UninstallData data;
        EXPECT_EQ(parse_uninstall_data(c.bytes, 9, 9, data), c.expected) << c.name;
    }
}

// An absent file and a folder are Unreadable, while a readable file without the trailer is
// Missing; the same data object is reused across the calls.
TEST(UninstallData, FilesOnDisk) {
    TempFolder temp;
    write_file(temp / "stamped", stamped(full_description()));
    write_file(temp / "bare", bare_program);
    UninstallData data;
    EXPECT_EQ(read_uninstall_data(temp / "stamped", 9, 9, data), DataResult::Ok);
    EXPECT_EQ(data.texts[5], "en text 5");
    EXPECT_EQ(read_uninstall_data(temp / "bare", 9, 9, data), DataResult::Missing);
    EXPECT_EQ(read_uninstall_data(temp / "absent", 9, 9, data), DataResult::Unreadable);
    EXPECT_EQ(read_uninstall_data(temp.path.string(), 9, 9, data), DataResult::Unreadable);
}

// choose_text_set returns the offset of a set from entries of language, offset and name. The rows
// show the order: the user's language, else the default language, else offset 0; among equal
// languages the later entry is taken, as both rows for 7 give 300.
TEST(UninstallData, TextSetChoice) {
    const std::vector<TextSetEntry> entries = {
        {9, 0, ""}, {7, 100, ""}, {14, 200, ""}, {7, 300, ""}};
    struct Case {
        int user;
        int fallback;
        int64_t offset;
    };
    const Case cases[] = {
        {7, 9, 300},   // the user's language; a later equal entry replaces an earlier one
        {14, 7, 200},  // the user's language wins over the default
        {12, 14, 200}, // no set for the user: the default language's
        {12, 7, 300},  // likewise, the last one of the default language
        {12, 16, 0},   // neither: the set at offset 0
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_text_set(entries, c.user, c.fallback), c.offset)
            << "user " << c.user << ", default " << c.fallback;
    }
    // The same through a whole block: a user language without a set and no default give the first.
    std::string program = stamped(full_description());
    UninstallData data;
    // 12 has no set and 14 has, so the Hungarian set is read; with default 16, which has none
    // either, the first set, English, is read.
    ASSERT_EQ(parse_uninstall_data(program, 12, 14, data), DataResult::Ok);
    EXPECT_EQ(data.texts[21], "hu text 21");
    ASSERT_EQ(parse_uninstall_data(program, 12, 16, data), DataResult::Ok);
    EXPECT_EQ(data.texts[21], "en text 21");
}

// Replaces the tail of a folder-mode block (key, no picture, two counts) with other bytes.
std::string with_tail(const std::string& tail) {
    StampDescription d = full_description();
    // Folder mode writes no file or second lists, and with placement 0 no picture follows the key.
    d.file_list_mode = false;
    d.picture_placement = 0;
    d.desktop_names.clear();
    d.menu_names.clear();
    std::string program = stamped(d);
    // The block now ends with the registry key, its zero byte and two one-byte counts. With the
    // 56-character key, tail_size is 59; the program is cut that far before the trailer, and the
    // new tail and a trailer pointing to 304 are appended.
    size_t tail_size = d.registry_key.size() + 1 + 2;
    return program.substr(0, program.size() - 9 - tail_size) + tail + trailer(bare_program.size());
}

// Desktop and menu counts are single signed bytes. In the first tail 0x80 reads as -128 desktop
// names, so none are taken, and the a of a.desktop becomes a menu count of 97 with .desktop as the
// first name; too few names follow for 97, so the block is damaged. In the second, 0xC8 is 200,
// read as 200 - 256 = -56, and 0x02 then counts m1 and m2.
TEST(UninstallData, CountsOf128AndMoreReadAsNegative) {
    UninstallData data;
    // The names the writer meant are read as the next count and names: 'a' is 97, more names
    // than the block holds, so the block is damaged.
    ASSERT_EQ(parse_uninstall_data(with_tail(std::string("K\0\x80", 3) + "a.desktop" +
                                             std::string(1, '\0') + std::string(1, '\0')),
                                   9, 9, data),
              DataResult::Damaged);
    // Fields read before the failure stay in data.
    EXPECT_EQ(data.registry_key, "K");
    EXPECT_EQ(data.desktop_count, -128);
    EXPECT_TRUE(data.desktop_names.empty());
    EXPECT_EQ(data.menu_count, 'a');
    ASSERT_FALSE(data.menu_names.empty());
    EXPECT_EQ(data.menu_names[0], ".desktop");

    // The explicit length 10 keeps the zero bytes: K, zero, 0xC8, 0x02, m1, zero, m2, zero.
    ASSERT_EQ(parse_uninstall_data(with_tail(std::string("K\0\xC8\x02"
                                                         "m1\0m2\0",
                                                         10)),
                                   9, 9, data),
              DataResult::Ok);
    EXPECT_EQ(data.desktop_count, -56);
    EXPECT_EQ(data.menu_names, (std::vector<std::string>{"m1", "m2"}));
}

// Overwrites the int32 at a position of the program.
void patch_int32(std::string& program, size_t at, uint32_t value) {
    // Writes value as four little-endian bytes from at onward, in the same order trailer uses.
    for (int i = 0; i < 4; ++i) program[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Every prefix of the block, from empty to whole, gets a trailer pointing to 304, and all but the
// whole one must read Damaged.
TEST(UninstallData, EveryCutOfTheBlockIsDamaged) {
    std::string program = stamped(full_description());
    std::string block =
        program.substr(bare_program.size(), program.size() - bare_program.size() - 9);
    // Every cut of the block, followed directly by the trailer, is found out without reading
    // past the block; only the whole block reads.
    for (size_t cut = 0; cut <= block.size(); ++cut) {
        std::string cut_program =
            bare_program + block.substr(0, cut) + trailer(bare_program.size());
        UninstallData data;
        EXPECT_EQ(parse_uninstall_data(cut_program, 9, 9, data),
                  cut == block.size() ? DataResult::Ok : DataResult::Damaged)
            << cut;
    }
}

// Forges one 32-bit field at a time. Fields are found by their neighbours: the picture size right
// after the key and its zero byte, with the packed size four bytes later; the text-set count after
// /opt/shared and two zero bytes (11 letters plus 2 is 13), the tail offset four bytes later, and
// the first index entry after those eight bytes with its offset at +4; the file count right after
// the last menu name.
TEST(UninstallData, OffsetsAndCountsOutsideTheBlockAreDamaged) {
    StampDescription d = full_description();
    const std::string program = stamped(d);
    size_t key_at = program.rfind(d.registry_key + std::string(1, '\0'));
    ASSERT_NE(key_at, std::string::npos);
    size_t picture_size_at = key_at + d.registry_key.size() + 1;
    size_t block_at = bare_program.size();
    size_t count_at = program.find(std::string("/opt/shared\0\0", 13), block_at) + 13;
    size_t index_at = count_at + 8;
    size_t file_count_at = program.rfind(std::string("Uninstall.desktop\0", 18)) + 18;
    size_t text_at = program.find("de text 5");
    ASSERT_NE(text_at, std::string::npos);

    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
        DataResult result;
        int picture; // 1 shown, 0 not, -1 not looked at
    };
    const Case cases[] = {
        {"block offset past the end", program.size() - 9, 0x7FFFFFFFu, DataResult::Damaged, -1},
        {"block offset at the trailer", program.size() - 9,
         static_cast<uint32_t>(program.size() - 9), DataResult::Damaged, -1},
        {"block offset negative", program.size() - 9, 0xFFFFFFFFu, DataResult::Damaged, -1},
        {"text-set count too large", count_at, 0x7FFFFFFFu, DataResult::Damaged, -1},
        {"text-set count negative", count_at, 0x80000000u, DataResult::Damaged, -1},
        {"tail offset past the end", count_at + 4, 0x7FFFFFFFu, DataResult::Damaged, -1},
        {"tail offset negative", count_at + 4, 0x80000000u, DataResult::Damaged, -1},
        {"text-set offset past the end", index_at + 4, 0x7FFFFFFFu, DataResult::Damaged, -1},
        {"text-set offset negative", index_at + 4, 0xFFFFFFF0u, DataResult::Damaged, -1},
        {"packed size past the end", picture_size_at + 4, 0x7FFFFFF0u, DataResult::Damaged, -1},
        {"packed size negative", picture_size_at + 4, 0x80000000u, DataResult::Damaged, -1},
        {"file count too large", file_count_at, 1000, DataResult::Damaged, -1},
        {"file count negative", file_count_at, 0xFFFFFFFFu, DataResult::Damaged, -1},
        // A picture that cannot be shown is left out; the block is whole.
        {"picture larger than 64 MiB", picture_size_at, 64u * 1024 * 1024 + 1, DataResult::Ok, 0},
        {"negative picture size", picture_size_at, 0xFFFFFFF0u, DataResult::Ok, 0},
    };
    for (const Case& c : cases) {
        std::string forged = program;
        patch_int32(forged, c.at, c.value);
        UninstallData data;
        EXPECT_EQ(parse_uninstall_data(forged, 9, 9, data), c.result) << c.name;
        // Only the two picture rows check data.picture: they must read Ok with the picture left
        // empty.
        if (c.picture >= 0) {
            EXPECT_EQ(!data.picture.empty(), c.picture == 1) << c.name;
        }
    }
    // The last text of the chosen set running into the trailer: its zero byte overwritten, and
    // every byte up to the trailer made part of it.
    std::string run_on = program;
    // Every zero, CR and LF from de text 5 up to the trailer becomes x, so that text no longer
    // ends inside the block; user language 7 chooses the German set, and reading the unchanged
    // program with the same languages shows the failure comes from this change alone.
    for (size_t i = text_at; i < run_on.size() - 9; ++i) {
        if (run_on[i] == '\0' || run_on[i] == '\r' || run_on[i] == '\n') run_on[i] = 'x';
    }
    UninstallData data;
    EXPECT_EQ(parse_uninstall_data(run_on, 7, 9, data), DataResult::Damaged);
    EXPECT_EQ(parse_uninstall_data(program, 7, 9, data), DataResult::Ok);
}

// Stamps the built uninstaller from QUILLORA_DIST_DIR with forged blocks and runs it: each run
// must exit with status 1 and write exactly the datafile message to standard error. A case value
// of 0 makes the text at that place run into the trailer, as in the test above.
TEST(UninstallData, TheProgramEndsADamagedBlockWithTheDatafileMessage) {
    const char* dist = std::getenv("QUILLORA_DIST_DIR");
    ASSERT_NE(dist, nullptr);
    std::string bare = read_file(std::string(dist) + "/uninstaller");
    ASSERT_FALSE(bare.empty());
    StampDescription d = full_description();
    d.picture_placement = 0;
    std::string program, error;
    ASSERT_TRUE(stamp_program(bare, d, program, error)) << error;
    size_t block_at = bare.size();
    size_t count_at = program.find(std::string("/opt/shared\0\0", 13), block_at) + 13;
    // The search starts at the block, so bytes of the program itself cannot match.
    size_t text_at = program.find("en text 5", block_at);
    struct Case {
        const char* name;
        size_t at;
        uint32_t value; // 0: the text at that place runs into the trailer
    };
    const Case cases[] = {
        {"block offset past the end", program.size() - 9, 0x7FFFFFFFu},
        {"block offset negative", program.size() - 9, 0xFFFFFFFEu},
        {"text-set count too large", count_at, 1000},
        {"tail offset negative", count_at + 4, 0x80000000u},
        {"text running past the block", text_at, 0},
    };
    TempFolder temp;
    write_file(temp / "Uninstall.cfg", "\r\n\r\n\r\n" + (temp / "inst/") + "\r\n9\r\n");
    for (const Case& c : cases) {
        std::string damaged = program;
        if (c.value != 0) {
            patch_int32(damaged, c.at, c.value);
        } else {
            for (size_t i = c.at; i < damaged.size() - 9; ++i) {
                if (damaged[i] == '\0' || damaged[i] == '\r' || damaged[i] == '\n')
                    damaged[i] = 'x';
            }
        }
        write_file(temp / "uninstaller", damaged);
        // The copy written by write_file has no execute permission, so it is made executable
        // before it is run.
        chmod((temp / "uninstaller").c_str(), 0755);
        // Without a display the message goes to standard error only.
        std::string command =
            "env -u DISPLAY '" + (temp / "uninstaller") + "' 2>'" + (temp / "err") + "'";
        int status = std::system(command.c_str());
        // std::system returns a wait status, so WIFEXITED checks that the program ended normally
        // before WEXITSTATUS reads its exit code.
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.name;
        EXPECT_EQ(read_file(temp / "err"),
                  "uninstaller: The datafile cannot be read!\n\nThe installation is terminated.\n")
            << c.name;
    }
}

TEST(UninstallConfigFile, LinesFourToSeven) {
    struct Case {
        const char* name;
        std::string text;
        std::string folder;
        int language;
        bool desktop;
        bool menu;
    };
    const Case cases[] = {
        {"CR LF lines", "a\r\nb\r\nc\r\n/opt/Q/\r\n9\r\nICON\r\nICON\r\n", "/opt/Q/", 9, true,
         true},
        {"LF lines", "a\nb\nc\n/opt/Q/\n 7\nICON\nnone\n", "/opt/Q/", 7, true, false},
        {"small letters mean none", "\n\n\n/q/\n-14x\nicon\nIcon", "/q/", -14, false, false},
        {"missing lines read empty", "a\nb\nc\n/only/\n", "/only/", 0, false, false},
        {"number unreadable", "\n\n\nf\nnine\nICON\nICON", "f", 0, true, true},
        {"empty file", "", "", 0, false, false},
    };
    TempFolder temp;
    for (const Case& c : cases) {
        write_file(temp / "Uninstall.cfg", c.text);
        UninstallConfig config = read_uninstall_config(temp / "Uninstall.cfg");
        EXPECT_TRUE(config.found) << c.name;
        EXPECT_EQ(config.installation_folder, c.folder) << c.name;
        EXPECT_EQ(config.default_language, c.language) << c.name;
        EXPECT_EQ(config.desktop_flag, c.desktop) << c.name;
        EXPECT_EQ(config.menu_flag, c.menu) << c.name;
    }
    UninstallConfig missing = read_uninstall_config(temp / "absent.cfg");
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.default_language, 0);
    // uninstaller_folder keeps the path up to and including the last slash, and gives ./ for a
    // bare name.
    EXPECT_EQ(uninstaller_folder("/opt/Q/uninstaller"), "/opt/Q/");
    EXPECT_EQ(uninstaller_folder("uninstaller"), "./");
}

} // namespace
