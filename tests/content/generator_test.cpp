// The content generator as a program: the same recipes give the same bytes as the build's own
// run, the icon theme tree holds every size, and a broken recipe stops it with a message naming
// the file and the fault, without writing any output.
#include "tests/content/content_test_support.h"

#include <cstdio>
#include <sys/wait.h>

namespace {

// The result of one generator run. exit_code stays -1 when popen fails or the process ends without
// a normal exit, such as by a signal. output holds the program's standard output and error merged.
struct GeneratorRun {
    int exit_code = -1;
    std::string output;
};

// Runs the generator through the shell with popen. Its path is wrapped in single quotes so a tools
// folder with spaces still works. The arguments are appended unchanged, so callers quote their own
// paths. The trailing 2>&1 sends error messages into the captured output, where the tests search
// for them.
GeneratorRun run_generator(const std::string& arguments) {
    std::string command = "'";
    command += folder_from("QUILLORA_TOOLS_DIR");
    command += "/quillora-content' ";
    command += arguments;
    command += " 2>&1";
    GeneratorRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    // pclose gives the wait status. WEXITSTATUS is read only when WIFEXITED holds, so an exit(2)
    // yields 2 and anything else yields -1.
    const int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The files the generator writes into --out. Each is compared byte for byte with the copy in the
// distribution folder.
const char* const Outputs[] = {"QuilloraData.pack", "QuilloraCursor.pack", "QuilloraLanguages.pack",
                               "quillora-icon.png"};

// Paths relative to the icon theme root, used both under the --icons folder and the build's icons
// folder.
const char* const IconFiles[] = {
    "hicolor/48x48/apps/quillora.png", "hicolor/64x64/apps/quillora.png",
    "hicolor/128x128/apps/quillora.png", "hicolor/256x256/apps/quillora.png",
    "hicolor/scalable/apps/quillora.svg"};

// A file of the build's icon theme tree.
std::string icon_file(const std::string& name) {
    return folder_from("QUILLORA_BINARY_DIR") + "/icons/" + name;
}

// Replaces the first occurrence of from with to in the file; false when from is not there.
bool edit_file(const std::string& path, const std::string& from, const std::string& to) {
    // The whole file is read as bytes and rewritten in binary mode with truncation. This keeps the
    // edit byte-exact, which the byte-order-mark case needs: there from is three bytes and to is
    // empty.
    const std::vector<uint8_t> bytes = file_bytes(path);
    std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find(from);
    // Returning false lets the caller assert that the recipe still holds the text it means to
    // break. Without that, a reworded recipe would pass without testing anything.
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return true;
}

} // namespace

// Regenerates everything into a temporary folder from the source content and demands byte equality
// with the build's outputs. The generator must therefore give identical bytes on every run.
TEST(Generator, SameRecipesGiveTheSameBytes) {
    TemporaryFolder out;
    const GeneratorRun run =
        run_generator("--content '" + folder_from("QUILLORA_SOURCE_DIR") + "/content' --out '" +
                      out.path.string() + "' --icons '" + out.file("icons") + "'");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    for (const char* name : Outputs) {
        const std::vector<uint8_t> again = file_bytes(out.file(name));
        ASSERT_FALSE(again.empty()) << name;
        EXPECT_TRUE(again == file_bytes(dist_file(name)))
            << name << " differs from the build's own";
    }
    for (const char* name : IconFiles) {
        const std::vector<uint8_t> again = file_bytes(out.file("icons/" + std::string(name)));
        ASSERT_FALSE(again.empty()) << name;
        EXPECT_TRUE(again == file_bytes(icon_file(name)))
            << name << " differs from the build's own";
    }
}

// Reads the PNG header in place. The 8-byte signature is followed by the IHDR chunk's length, then
// its type at bytes 12 to 15, width at 16, height at 20, bit depth at 24 and colour type at 25. 33
// bytes is 8 + 4 + 4 + 13 + 4, the signature plus the whole IHDR chunk. Colour type 6 means RGBA.
TEST(Generator, IconThemeHoldsEverySizeWithAlphaAndTheScalableIcon) {
    for (int size : {48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        const std::string name = "hicolor/" + side + "x" + side + "/apps/quillora.png";
        SCOPED_TRACE(name);
        const std::vector<uint8_t> png = file_bytes(icon_file(name));
        ASSERT_GE(png.size(), 33u);
        ASSERT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
        // Reads four bytes most significant first, so the bytes 00 00 01 00 give 256.
        auto big_endian = [&png](size_t at) {
            return int(png[at]) << 24 | int(png[at + 1]) << 16 | int(png[at + 2]) << 8 |
                   png[at + 3];
        };
        EXPECT_EQ(big_endian(16), size);
        EXPECT_EQ(big_endian(20), size);
        EXPECT_EQ(png[25], 6) << "not RGBA";
    }
    EXPECT_TRUE(file_bytes(icon_file("hicolor/256x256/apps/quillora.png")) ==
                file_bytes(dist_file("quillora-icon.png")));
    const std::vector<uint8_t> svg = file_bytes(icon_file("hicolor/scalable/apps/quillora.svg"));
    const std::string text(svg.begin(), svg.end());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("viewBox=\"0 0 256 256\""), std::string::npos);
    EXPECT_NE(text.find("</svg>"), std::string::npos) << "the document is cut short";
}

// Each case copies the whole content tree and alters one line. It then runs the generator without
// --icons and requires exit code 1, the expected message text and an untouched output folder.
TEST(Generator, BrokenRecipesStopItWithAClearMessage) {
    struct Case {
        std::string file, from, to, message;
    };
    const Case cases[] = {
        {"cards.recipe", "fill main circle 50 50 28", "fill main hexagon 50 50 28",
         "cards.recipe:"},
        {"cards.recipe", "card heart 221 44 68", "card heart 221 44 680",
         "is not a whole number from 0 to 255"},
        {"music.score", "bass  F2:3 C3:1 |", "bass  F2:2 C3:1 |", "holds 3.000000 beats"},
        {"music.score", "tempo 86", "tempo 20", "tempo must be from 30 to 300"},
        {"palette.recipe", "box_inside        193", "box_outside       193",
         "no colour \"box_inside\""},
        {"languages/de_DE.language",
         "tMenuQUIT=", "tMenuQIUT=", "de_DE.language lacks the key tMenuQUIT"},
        {"languages/fr_FR.language", "\xEF\xBB\xBF", "",
         "fr_FR.language does not start with the UTF-8 byte-order mark"},
        {"pictures.recipe", "title_card  1", "title_card 31",
         "pictures.recipe:12: \"31\" is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + ": " + c.to);
        // A fresh folder for each case, so one case's edit never carries into the next.
        TemporaryFolder work;
        std::filesystem::copy(folder_from("QUILLORA_SOURCE_DIR") + "/content", work.file("content"),
                              std::filesystem::copy_options::recursive);
        ASSERT_TRUE(edit_file(work.file("content/" + c.file), c.from, c.to));
        // The output folder is created empty beforehand because std::filesystem::is_empty throws
        // on a path that does not exist.
        std::filesystem::create_directories(work.file("out"));
        const GeneratorRun run = run_generator("--content '" + work.file("content") + "' --out '" +
                                               work.file("out") + "'");
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_TRUE(std::filesystem::is_empty(work.file("out")))
            << "wrote output despite the fault";
    }
}

// A usage error is expected to exit with 2, apart from the 1 a broken recipe gives.
TEST(Generator, WithoutArgumentsItExplainsItsUse) {
    const GeneratorRun run = run_generator("");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.output.find("usage: quillora-content"), std::string::npos);
}
