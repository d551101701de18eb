// quillora-deck run as a real program on pictures the test writes into a temporary folder, with
// the built stock data pack as its base: a deck of mixed pictures, the fit modes, duplicate
// warnings, every error with an existing output left as it was, and check on good and damaged
// packs.
#include "platform/image/picture.h"
#include "platform/pack/compressed_pack.h"
#include "tests/tools/deck/deck_fixtures.h"
#include "tools/deck/pack_check.h"
#include "tools/pack/pack_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// status is the tool's exit code, or -1 when it did not exit normally; out holds standard output
// and error mixed in the order written.
struct ToolRun {
    int status;
    std::string out;
};

// Wraps text in single quotes for sh, turning each quote inside into '\'' so it closes, escapes
// and reopens: it's becomes 'it'\''s'.
std::string shell_word(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the tool with the arguments, after the environment assignments in environment.
ToolRun run_in(const std::string& environment, const std::vector<std::string>& arguments) {
    // QUILLORA_TOOLS_DIR must be set in the test's environment; the tool is the built
    // quillora-deck in that folder.
    std::string tool = std::getenv("QUILLORA_TOOLS_DIR");
    tool += "/quillora-deck";
    // A tool that waits for ever (on a named pipe, say) is stopped and fails its test.
    std::string command = environment + " timeout 120 " + shell_word(tool);
    for (const std::string& a : arguments) {
        command += ' ';
        command += shell_word(a);
    }
    // Error messages go to standard error, so they are merged into the captured text that the
    // tests search.
    command += " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    // pclose gives the wait status; WEXITSTATUS unpacks the exit code, and a kill by signal
    // becomes -1.
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

ToolRun run(const std::vector<std::string>& arguments) {
    return run_in("", arguments);
}

// Counts occurrences of part, resuming one byte after each match, so overlapping matches count:
// "aa" is found 3 times in "aaaa".
size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Reads the whole file as bytes; a missing file gives an empty string.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// QUILLORA_DIST_DIR must name the folder of the built stock pack.
std::string stock_pack() {
    return std::string(std::getenv("QUILLORA_DIST_DIR")) + "/QuilloraData.pack";
}

// A vivid colour of its own for picture i (1 to 24): hues 15 degrees apart.
Rgba colour_of(int i) {
    // h is the hue in sixths of the circle: picture 1 is at 0 and picture 24 at 23 * 15 / 60 =
    // 5.75. x rises and falls within each sixth. For picture 3, h is 0.5 and x is 0.5, so red is 1
    // and green 0.5, giving (230, 130, 30).
    const double h = (i - 1) * 15.0 / 60.0;
    const double x = 1 - std::fabs(std::fmod(h, 2.0) - 1);
    double r = 0, g = 0, b = 0;
    switch (int(h)) {
    case 0:
        r = 1, g = x;
        break;
    case 1:
        r = x, g = 1;
        break;
    case 2:
        g = 1, b = x;
        break;
    case 3:
        g = x, b = 1;
        break;
    case 4:
        r = x, b = 1;
        break;
    default:
        r = 1, b = x;
        break;
    }
    // Maps 0..1 to 30..230, so no part of these colours is ever 0 or 255.
    auto part = [](double v) { return uint8_t(std::lround(30 + v * 200)); };
    return {part(r), part(g), part(b), 255};
}

Rgba grey_of(int i) {
    // Grey levels from 29 for picture 1 to 236 for picture 24, 9 apart, all within a byte.
    const uint8_t v = uint8_t(20 + i * 9);
    return {v, v, v, 255};
}

Rgba opposite(Rgba c) {
    return {uint8_t(255 - c.r), uint8_t(255 - c.g), uint8_t(255 - c.b), 255};
}

// A painter that returns c wherever it is asked.
Painter solid(Rgba c) {
    return [c](int, int) { return c; };
}

// The kinds of picture in the mixed folder, by i % 7.
enum Shape { RgbWide = 1, GreyTall, PaletteBig, Deep16Small, AlphaHalf, JpegPlain, JpegTurned };

// Writes picture i of the mixed folder; its name is "p" + i.
void write_mixed(const fs::path& dir, int i) {
    // The ending is added by each case, so the same base names p1.png, p3.PNG, p6.jpeg and p7.jpg.
    fs::path base = dir / "p";
    base += std::to_string(i);
    auto named = [&base](const char* ending) {
        fs::path file = base;
        file += ending;
        return file.string();
    };
    const Rgba c = colour_of(i);
    // The remainder 0 stands for the seventh shape, so pictures 7, 14 and 21 are turned JPEGs,
    // while 3, 10, 17 and 24 are palette PNGs.
    switch (i % 7 == 0 ? JpegTurned : Shape(i % 7)) {
    case RgbWide:
        ASSERT_TRUE(write_png(named(".png"), 300, 200, PngKind::Rgb, solid(c)));
        break;
    case GreyTall:
        ASSERT_TRUE(write_png(named(".png"), 120, 160, PngKind::Grey, solid(grey_of(i))));
        break;
    case PaletteBig:
        // An upper-case ending and a black 40 x 40 square in the top-left corner. The square adds
        // a second palette colour.
        ASSERT_TRUE(write_png(named(".PNG"), 700, 500, PngKind::Palette, [c](int x, int y) {
            return x < 40 && y < 40 ? Rgba{0, 0, 0, 255} : c;
        }));
        break;
    case Deep16Small:
        ASSERT_TRUE(write_png(named(".png"), 64, 48, PngKind::Rgb16, solid(c)));
        break;
    case AlphaHalf:
        // The right half is fully transparent, so the card paper should show there.
        ASSERT_TRUE(write_png(named(".png"), 200, 200, PngKind::RgbaAlpha, [c](int x, int) {
            return x < 100 ? c : Rgba{0, 0, 0, 0};
        }));
        break;
    case JpegPlain:
        ASSERT_TRUE(write_jpeg(named(".jpeg"), 640, 480, solid(c)));
        break;
    // 200 wide and 100 high as stored, with orientation 6.
    case JpegTurned:
        // Stored on its side: left half c, right half its opposite; the tag turns it clockwise,
        // so upright the top half is c.
        ASSERT_TRUE(write_jpeg(
            named(".jpg"), 200, 100, [c](int x, int) { return x < 100 ? c : opposite(c); }, 6));
        break;
    }
}

// The result of decode_picture is not looked at here; callers check the width and pixels they get.
Picture decode(const std::vector<uint8_t>& bytes) {
    Picture p;
    decode_picture(bytes.data(), bytes.size(), p);
    return p;
}

Rgba pixel(const Picture& p, int x, int y) {
    // Pixels are 32-bit values in rows of width, red in the lowest byte and alpha in the highest.
    const uint32_t v = p.pixels[size_t(y) * p.width + x];
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance) {
    // Only red, green and blue are compared; alpha is checked separately where it matters.
    if (std::abs(actual.r - expected.r) <= tolerance &&
        std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ") is not ("
           << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ") +-"
           << tolerance;
}

// The card paper half way down a face (between card_paper and card_paper_shade).
const Rgba paper_middle{245, 240, 227, 255};

// A pack of the stock members with some replaced (an empty vector removes the member).
std::string damaged_pack(const fs::path& dir, const std::string& file,
                         const std::map<std::string, std::vector<uint8_t>>& changes) {
    // Stock members are read once. The new pack follows the stock name order, so only the changed
    // members differ. A change for a name the stock pack lacks is never used.
    const auto stock = pack_members(stock_pack());
    std::vector<PackMember> members;
    for (const std::string& name : pack_member_names(stock_pack())) {
        auto change = changes.find(name);
        if (change == changes.end())
            members.push_back({name, stock.at(name)});
        else if (!change->second.empty())
            members.push_back({name, change->second});
    }
    std::string error;
    const std::string out = (dir / file).string();
    // A failed write is reported, but the path is returned anyway, so the test using it fails on
    // the pack instead.
    EXPECT_TRUE(write_pack(out, members, false, error)) << error;
    return out;
}

// Each test gets its own folder under the system temporary folder, named with a random number, and
// the folder is removed afterwards.
class DeckToolTest : public ::testing::Test {
  protected:
    fs::path dir, pictures;
    void SetUp() override {
        // When the stock pack is missing, the test is skipped before dir is set, so TearDown finds
        // dir empty and removes nothing.
        if (!fs::exists(stock_pack())) GTEST_SKIP() << "the stock data pack has not been built";
        std::random_device device;
        dir = fs::temp_directory_path() / ("quillora-deck-test-" + std::to_string(device()));
        pictures = dir / "pictures";
        fs::create_directories(pictures);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // Writes pictures p1 to p(count) of the mixed shapes; a failed write ends only that picture's
    // write_mixed, not the test.
    void write_mixed_folder(int count) {
        for (int i = 1; i <= count; ++i) write_mixed(pictures, i);
    }
    // A path in the test folder, beside the pictures folder, so outputs never land among the
    // pictures.
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(DeckToolTest, MixedPicturesMakeADeckThatChecks) {
    // 24 pictures of all seven shapes, with the pictures that must become cards among them.
    write_mixed_folder(24);
    // A 25th picture comes last by name ("p25" after "p3"): left out with a note; a text file
    // is no picture.
    ASSERT_TRUE(
        write_png((pictures / "p25.png").string(), 50, 50, PngKind::Rgb, solid({0, 0, 0, 255})));
    std::ofstream(pictures / "notes.txt") << "not a picture";

    // No --base: the stock pack beside the tool's build.
    const ToolRun made = run({"make", pictures.string(), path("deck.pack"), "--sheet",
                              path("sheet.png"), "--name", "Colours"});
    // The whole output is printed on failure, so a wrong status shows the tool's own reason.
    ASSERT_EQ(made.status, 0) << made.out;
    EXPECT_NE(made.out.find("left out: p25.png"), std::string::npos) << made.out;
    EXPECT_NE(made.out.find("skipped: notes.txt is not a picture"), std::string::npos) << made.out;
    // A line per picture as it goes (standard error is no terminal here).
    EXPECT_NE(made.out.find("picture 1 of 24: p1.png\n"), std::string::npos) << made.out;
    EXPECT_NE(made.out.find("picture 24 of 24: p24.PNG\n"), std::string::npos) << made.out;
    EXPECT_NE(made.out.find("p7.jpg  (turned upright: orientation 6)"), std::string::npos)
        << made.out;
    // None of the 24 pictures repeats a colour or shape the tool would call alike, so no warning
    // is expected.
    EXPECT_EQ(made.out.find("warning"), std::string::npos) << made.out;
    // Each kind of note is said again in one line below the line that says what was written.
    const size_t wrote = made.out.find("\nWrote ");
    ASSERT_NE(wrote, std::string::npos) << made.out;
    for (const char* line :
         {"note: 1 file skipped: notes.txt\n", "note: 1 picture left out: p25.png\n"})
        EXPECT_NE(made.out.find(line, wrote), std::string::npos) << line << "\n" << made.out;

    // Exit 0 from check means the deck passes with nothing to warn about.
    const ToolRun checked = run({"check", path("deck.pack")});
    EXPECT_EQ(checked.status, 0) << checked.out;

    // Every member but the cards is the stock pack's, byte for byte, in the same order.
    auto stock = pack_members(stock_pack());
    // Both packs are read as name to bytes; comparing the name lists as well checks the order,
    // which the maps cannot show.
    auto deck = pack_members(path("deck.pack"));
    EXPECT_EQ(pack_member_names(path("deck.pack")), pack_member_names(stock_pack()));
    ASSERT_EQ(deck.size(), stock.size());
    for (const auto& [name, bytes] : stock) {
        // rfind with position 0 tests for the prefix "card", so cardnames.txt and card01.png to
        // card24.png are left out of the byte comparison.
        if (name.rfind("card", 0) != 0) {
            EXPECT_TRUE(deck[name] == bytes) << name;
        }
    }
    // The cards are named after their pictures ("p7.jpg" names card 7 "p7"), replacing the stock
    // pack's language keys, which would name the user's pictures "sun", "moon" ...
    std::string names;
    // Expected names are each file's name without its ending, one per line with a final line
    // break, in card order.
    for (int i = 1; i <= 24; ++i) names.append("p").append(std::to_string(i)).append("\n");
    EXPECT_EQ(std::string(deck["cardnames.txt"].begin(), deck["cardnames.txt"].end()), names);

    for (int i = 1; i <= 24; ++i) {
        SCOPED_TRACE("card " + std::to_string(i));
        char name[32];
        // Cards are numbered with two digits: card 7 is card07.png.
        std::snprintf(name, sizeof name, "card%02d.png", i);
        // The check test names 204800 bytes as a card's unpack buffer; a card must fit in it.
        ASSERT_LE(deck[name].size(), 204800u);
        const Picture face = decode(deck[name]);
        ASSERT_EQ(face.width, 256);
        ASSERT_EQ(face.height, 256);
        // (0, 0) lies in the cut-off corner, (128, 128) in the middle of the face.
        EXPECT_EQ(pixel(face, 0, 0).a, 0) << "the rounded corner is transparent";
        EXPECT_EQ(pixel(face, 128, 128).a, 255);
        const Rgba c = colour_of(i);
        // The same shape mapping as write_mixed, so each card is checked against how its picture
        // was drawn.
        switch (i % 7 == 0 ? JpegTurned : Shape(i % 7)) {
        case GreyTall:
            EXPECT_TRUE(near(pixel(face, 128, 128), grey_of(i), 1));
            break;
        case AlphaHalf:
            // x 70 falls in the card's picture from the opaque left half, x 186 in the transparent
            // right half.
            EXPECT_TRUE(near(pixel(face, 70, 128), c, 2));
            EXPECT_TRUE(near(pixel(face, 186, 128), paper_middle, 6)) << "paper shows through";
            break;
        case JpegPlain:
            EXPECT_TRUE(near(pixel(face, 128, 128), c, 6));
            break;
        case JpegTurned:
            // Upright the picture is 100 wide and 200 high, so y 70 lies in its top half, which
            // was stored as the left half.
            EXPECT_TRUE(near(pixel(face, 128, 70), c, 8)) << "the top is the left edge";
            EXPECT_TRUE(near(pixel(face, 128, 186), opposite(c), 8));
            break;
        default:
            // The 16-bit picture among them keeps its colour: no linear-light brightening.
            EXPECT_TRUE(near(pixel(face, 128, 128), c, 1));
        }
    }
    // The sheet is decoded from the file the tool wrote; only its size is checked.
    const Picture sheet = decode([&] {
        const std::string text = read_text(path("sheet.png"));
        return std::vector<uint8_t>(text.begin(), text.end());
    }());
    EXPECT_EQ(sheet.width, 985);
    EXPECT_EQ(sheet.height, 575);
}

TEST_F(DeckToolTest, PadKeepsTheWholePictureOnPaper) {
    // Picture 24 is replaced by a wide band of one colour, so crop and pad give visibly different
    // faces.
    write_mixed_folder(23);
    // A wide band: cropped, its colour fills the window; padded, paper shows above and below.
    ASSERT_TRUE(write_png((pictures / "p24.png").string(), 400, 100, PngKind::Rgb,
                          solid({200, 30, 40, 255})));
    // The same folder is made into a deck twice, once per fit, overwriting deck.pack the second
    // time.
    for (const char* fit : {"crop", "pad"}) {
        SCOPED_TRACE(fit);
        const ToolRun made = run(
            {"make", pictures.string(), path("deck.pack"), "--base", stock_pack(), "--fit", fit});
        ASSERT_EQ(made.status, 0) << made.out;
        // The band was added as p24.png, so it becomes the last card.
        const Picture face = decode(pack_members(path("deck.pack"))["card24.png"]);
        ASSERT_EQ(face.width, 256);
        EXPECT_TRUE(near(pixel(face, 128, 128), {200, 30, 40, 255}, 1));
        if (std::string(fit) == "pad") {
            // A 4:1 band padded into a square window covers only a middle strip, so y 50 is paper
            // above it, while x 30 on the middle row is still the band.
            EXPECT_TRUE(near(pixel(face, 128, 50), {248, 244, 233, 255}, 6));
            EXPECT_TRUE(near(pixel(face, 30, 128), {200, 30, 40, 255}, 2));
        } else {
            EXPECT_TRUE(near(pixel(face, 128, 50), {200, 30, 40, 255}, 1));
        }
    }
}

// Two cards of the same picture (identical copies, or the same picture in two files) are
// refused unless --allow-alike: the game tells their pairs apart by card, a player cannot.
// Pictures that only look alike keep their warning, every warning is said again in one line
// below the listing, and check says that such a deck cannot be won by memory.
TEST_F(DeckToolTest, TwinPicturesAreRefusedOrWarnedAbout) {
    // 21 mixed pictures, then three more pictures that each repeat an earlier one in a different
    // way.
    write_mixed_folder(21);
    // p22.png has the same bytes as p1.png.
    fs::copy_file(pictures / "p1.png", pictures / "p22.png");
    // p8.png is a 300 x 200 colour picture: the same pixels in a palette PNG.
    ASSERT_TRUE(write_png((pictures / "p23.png").string(), 300, 200, PngKind::Palette,
                          solid(colour_of(8))));
    // p15.png saved again as a JPEG only looks the same.
    ASSERT_TRUE(write_jpeg((pictures / "p24.jpg").string(), 300, 200, solid(colour_of(2 * 7 + 1))));
    const std::vector<std::string> arguments = {"make", pictures.string(), path("deck.pack"),
                                                "--base", stock_pack()};
    // Without --allow-alike, identical copies and the same pixels are refused with exit 1. A
    // picture that only looks alike is not listed among the reasons.
    const ToolRun refused = run(arguments);
    EXPECT_EQ(refused.status, 1) << refused.out;
    for (const char* line :
         {"quillora-deck: p1.png (card01.png) and p22.png (card22.png) are identical copies: the "
          "game tells their pairs apart by card, a player cannot, so the deck cannot be won by "
          "memory\n",
          "quillora-deck: p8.png (card08.png) and p23.png (card23.png) are the same picture: ",
          "quillora-deck: use other pictures, or make the deck anyway with --allow-alike. "
          "Nothing was written.\n"})
        EXPECT_NE(refused.out.find(line), std::string::npos) << line << "\n" << refused.out;
    // A refusal writes no pack at all.
    EXPECT_FALSE(fs::exists(path("deck.pack")));

    std::vector<std::string> allowed = arguments;
    allowed.push_back("--allow-alike");
    // The same arguments with --allow-alike: all three pairs become warnings and the deck is
    // written.
    const ToolRun made = run(allowed);
    ASSERT_EQ(made.status, 0) << made.out;
    for (const char* line :
         {"warning: p1.png (card01.png) and p22.png (card22.png) are identical copies; a deck "
          "with two identical faces cannot be won by memory\n",
          "warning: p8.png (card08.png) and p23.png (card23.png) are the same picture; ",
          "warning: p15.png (card15.png) and p24.jpg (card24.png) look the same at playing size; "})
        EXPECT_NE(made.out.find(line), std::string::npos) << line << "\n" << made.out;
    // Three pair warnings plus the summary line, which also contains "warning:".
    EXPECT_EQ(count_of(made.out, "warning:"), 4u) << made.out;
    // The summary comes last, below the listing and the line that says what was written.
    const std::string summary =
        "quillora-deck: warning: 3 groups of cards look alike: p1.png and p22.png (identical "
        "copies); p8.png and p23.png (the same picture); p15.png and p24.jpg\n";
    // The summary must come after "Wrote " and end the output exactly.
    EXPECT_GT(made.out.find(summary), made.out.find("\nWrote ")) << made.out;
    ASSERT_GE(made.out.size(), summary.size());
    EXPECT_EQ(made.out.substr(made.out.size() - summary.size()), summary) << made.out;

    const ToolRun checked = run({"check", path("deck.pack")});
    // Check exits 4 for a deck the game starts with but that has alike cards. Here even the
    // palette twin is reported as identical copies, since the cards' bytes match.
    EXPECT_EQ(checked.status, 4) << checked.out;
    for (const char* line : {"warning: card01.png and card22.png are identical copies\n",
                             "warning: card08.png and card23.png are identical copies\n",
                             "warning: card15.png and card24.png look the same at playing size\n",
                             ": the game will start with it (42 members checked), but it cannot "
                             "be won by memory"})
        EXPECT_NE(checked.out.find(line), std::string::npos) << line << "\n" << checked.out;
}

// Copies of one picture are one group: one warning naming them all; 24 copies are refused.
TEST_F(DeckToolTest, CopiesOfOnePictureGiveOneWarning) {
    // The shapes give pictures 2 to 8 different endings, so each is removed under its own name.
    write_mixed_folder(24);
    // Pictures 2 to 8 replaced by copies of picture 1 under their own names.
    for (const char* name : {"p2.png", "p3.PNG", "p4.png", "p5.png", "p6.jpeg", "p7.jpg"})
        fs::remove(pictures / name);
    fs::remove(pictures / "p8.png");
    // Eight files with p1.png's bytes, all named .png.
    for (const char* name : {"p2.png", "p3.png", "p4.png", "p5.png", "p6.png", "p7.png", "p8.png"})
        fs::copy_file(pictures / "p1.png", pictures / name);
    const ToolRun made = run(
        {"make", pictures.string(), path("deck.pack"), "--base", stock_pack(), "--allow-alike"});
    // --allow-alike lets the eight copies through.
    ASSERT_EQ(made.status, 0) << made.out;
    // One group gives one warning naming all eight and one summary line, so exactly two lines
    // contain "warning:".
    EXPECT_EQ(count_of(made.out, "warning:"), 2u) << made.out;
    EXPECT_NE(made.out.find("warning: p1.png (card01.png), p2.png (card02.png), p3.png "
                            "(card03.png), p4.png (card04.png), p5.png (card05.png), p6.png "
                            "(card06.png), p7.png (card07.png) and p8.png (card08.png) are "
                            "identical copies; "),
              std::string::npos)
        << made.out;
    EXPECT_NE(made.out.find("warning: 1 group of cards looks alike: p1.png, p2.png, p3.png, "
                            "p4.png, p5.png, p6.png, p7.png and p8.png (identical copies)\n"),
              std::string::npos)
        << made.out;

    // Every picture but the first replaced by a copy of it.
    const fs::path first = dir / "first.png";
    // The copy is kept outside the pictures folder so it is not itself a picture of the deck.
    fs::copy_file(pictures / "p1.png", first);
    // Every entry, whatever its ending, is replaced by a copy of the first picture ending in .png:
    // p3.PNG becomes p3.png.
    for (const auto& entry : fs::directory_iterator(pictures)) {
        fs::remove(entry.path());
        fs::path copy = entry.path();
        fs::copy_file(first, copy.replace_extension(".png"));
    }
    // Without --allow-alike, 24 identical pictures are refused. The message checked names the last
    // pair, card23 and card24.
    const ToolRun all = run({"make", pictures.string(), path("all.pack"), "--base", stock_pack()});
    EXPECT_EQ(all.status, 1) << all.out;
    EXPECT_NE(all.out.find("p23.png (card23.png) and p24.png (card24.png) are identical copies: "),
              std::string::npos)
        << all.out;
    EXPECT_FALSE(fs::exists(path("all.pack")));
}

// The mean difference of the two faces' pictures, per colour part (0 to 255), over the middle of
// the card where the picture is.
double mean_difference(const Picture& a, const Picture& b) {
    // The window runs from 48 to 207 on both axes: 160 x 160 pixels of three parts, 76800 values.
    // If every part is off by 3, the result is 3.0.
    double sum = 0;
    int count = 0;
    for (int y = 48; y < 208; ++y)
        for (int x = 48; x < 208; ++x) {
            const Rgba p = pixel(a, x, y), q = pixel(b, x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            count += 3;
        }
    return sum / count;
}

// Output is thrown away; the return is system's raw status, so only a comparison with 0 is
// meaningful.
int shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// Photos with colour profiles and PNG colour chunks, each made here from a plasma "photo" of
// its own: every card matches the card of its colour-managed reference (ImageMagick through
// Little CMS, or the colour maths where ImageMagick ignores the chunks) within a small
// tolerance.
TEST_F(DeckToolTest, ColoursAreConvertedToSrgb) {
    // Each listed profile file must exist and ImageMagick's convert must run, or the test is
    // skipped rather than failed.
    const std::string icc = "/usr/share/color/icc/";
    const std::string srgb = icc + "colord/sRGB.icc", adobe = icc + "colord/AdobeRGB1998.icc",
                      cmyk = icc + "ghostscript/default_cmyk.icc", grey = icc + "Gray-CIE_L.icc";
    for (const std::string& profile : {srgb, adobe, cmyk, grey})
        if (!fs::exists(profile)) GTEST_SKIP() << profile << " is missing (scripts/setup.sh)";
    if (shell("convert -version") != 0) GTEST_SKIP() << "ImageMagick's convert is missing";
    // The Display P3 profile is made here with Little CMS.
    const std::string p3 = path("display-p3.icc");
    ASSERT_TRUE(write_display_p3_profile(p3));
    // Card i of made and card i of references come from the same photo: one stored the case's way,
    // the other converted to sRGB by a reference tool.
    const fs::path made = dir / "made", references = dir / "references";
    fs::create_directories(made);
    fs::create_directories(references);
    auto q = shell_word;
    using Make = std::function<void(const std::string& photo, const std::string& file,
                                    const std::string& reference)>;
    struct Case {
        const char* what;
        const char* ending;
        Make make;
    };
    // Reads a picture file from disk and decodes it with the same decoder the other checks use.
    auto pixels_of = [](const std::string& file) {
        const std::string text = read_text(file);
        return decode(std::vector<uint8_t>(text.begin(), text.end()));
    };
    // The photo's colours through a function of each colour part, written with chunks.
    auto png_with = [&](const std::string& photo, const std::string& file,
                        const std::function<uint8_t(uint8_t)>& part,
                        const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
        // Writes the photo's pixels as plain RGB with part applied to each part, then rewrites the
        // file with the given chunks inserted after the header.
        const Picture p = pixels_of(photo);
        // Written without colour chunks of its own, then given those of the case.
        ASSERT_TRUE(write_png(file, p.width, p.height, PngKind::Rgb, [&](int x, int y) {
            const Rgba c = pixel(p, x, y);
            return Rgba{part(c.r), part(c.g), part(c.b), 255};
        }));
        const std::string plain = read_text(file);
        const std::vector<uint8_t> bytes =
            with_png_chunks(std::vector<uint8_t>(plain.begin(), plain.end()), chunks);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    // PNG stores gAMA and cHRM values as value times 100000 in four big-endian bytes: 1/1.8
    // becomes 55556, 1/2.2 becomes 45455.
    auto big32 = [](std::initializer_list<double> values) {
        std::vector<uint8_t> out;
        for (double v : values) {
            const uint32_t n = uint32_t(std::lround(v * 100000));
            for (int i = 3; i >= 0; --i) out.push_back(uint8_t(n >> (8 * i)));
        }
        return out;
    };
    // The photo's pixels become a CMYK JPEG without a profile, using write_cmyk_jpeg's ink split.
    // The reference is the photo itself, so the tool must undo that split to match.
    auto cmyk_case = [&](bool adobe_values) {
        return [&, adobe_values](const std::string& photo, const std::string& file,
                                 const std::string& reference) {
            const Picture p = pixels_of(photo);
            ASSERT_TRUE(write_cmyk_jpeg(
                file, p.width, p.height, [&](int x, int y) { return pixel(p, x, y); },
                adobe_values));
            fs::copy_file(photo, reference);
        };
    };
    // Ten cases fill cards 1 to 10, in this order.
    const std::vector<Case> cases = {
        {"a Display P3 JPEG", ".jpg",
         [&](const std::string& photo, const std::string& file, const std::string& reference) {
             // The first -profile assigns sRGB to the untagged photo and the second converts it to
             // Display P3 and embeds that profile. Converting the result to sRGB gives the
             // reference.
             shell("convert " + q(photo) + " -profile " + q(srgb) + " -profile " + q(p3) +
                   " -quality 95 " + q(file));
             shell("convert " + q(file) + " -profile " + q(srgb) + " " + q(reference));
         }},
        {"an Adobe RGB JPEG", ".jpg",
         [&](const std::string& photo, const std::string& file, const std::string& reference) {
             shell("convert " + q(photo) + " -profile " + q(srgb) + " -profile " + q(adobe) +
                   " -quality 95 " + q(file));
             shell("convert " + q(file) + " -profile " + q(srgb) + " " + q(reference));
         }},
        {"an Adobe RGB PNG (iCCP)", ".png",
         [&](const std::string& photo, const std::string& file, const std::string& reference) {
             shell("convert " + q(photo) + " -profile " + q(srgb) + " -profile " + q(adobe) + " " +
                   q(file));
             shell("convert " + q(file) + " -profile " + q(srgb) + " " + q(reference));
         }},
        {"a CMYK JPEG whose 187 KB profile spans three APP2 markers", ".jpg",
         [&](const std::string& photo, const std::string& file, const std::string& reference) {
             shell("convert " + q(photo) + " -profile " + q(srgb) + " -profile " + q(cmyk) +
                   " -quality 95 " + q(file));
             shell("convert " + q(file) + " -profile " + q(srgb) + " " + q(reference));
         }},
        {"an Adobe CMYK JPEG without a profile", ".jpg", cmyk_case(true)},
        {"a plain CMYK JPEG without a profile", ".jpg", cmyk_case(false)},
        {"a grey JPEG with an L* profile", ".jpg",
         [&](const std::string& photo, const std::string& file, const std::string& reference) {
             // The grey case turns the photo grey first, so its reference is grey too.
             shell("convert " + q(photo) + " -colorspace Gray -profile " + q(grey) +
                   " -quality 95 " + q(file));
             shell("convert " + q(file) + " -profile " + q(srgb) + " " + q(reference));
         }},
        {"a PNG of gamma 1.8 (gAMA)", ".png",
         [&](const std::string& photo, const std::string& file, const std::string& reference) {
             // Each part is decoded from the sRGB curve to linear light, then encoded with
             // exponent 1/1.8, and gAMA says so. v 128 gives linear 0.216 and then 109. A tool
             // that honours gAMA recovers the photo, which is therefore the reference.
             png_with(photo, file,
                      [](uint8_t v) {
                          const double s = v / 255.0;
                          const double linear =
                              s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
                          return uint8_t(std::lround(255 * std::pow(linear, 1 / 1.8)));
                      },
                      {{"gAMA", big32({1 / 1.8})}});
             fs::copy_file(photo, reference);
         }},
        {"a PNG in Display P3 by its cHRM and gAMA", ".png",
         [&](const std::string& photo, const std::string& file, const std::string& reference) {
             // The reference is made from the copy with the P3 profile before mogrify strips it.
             // The stripped pixels are then tagged only by cHRM (white point and P3 primaries) and
             // gAMA 1/2.2.
             const std::string stored = file + ".p3.png";
             shell("convert " + q(photo) + " -profile " + q(srgb) + " -profile " + q(p3) + " " +
                   q(stored));
             shell("convert " + q(stored) + " -profile " + q(srgb) + " " + q(reference));
             shell("mogrify +profile '*' " + q(stored));
             // The identity part keeps the stripped P3 pixels as they are; only the chunks
             // describe them.
             png_with(stored, file, [](uint8_t v) { return v; },
                      {{"cHRM", big32({0.3127, 0.329, 0.68, 0.32, 0.265, 0.69, 0.15, 0.06})},
                       {"gAMA", big32({1 / 2.2})}});
             fs::remove(stored);
         }},
        {"a PNG whose sRGB chunk outweighs its gAMA", ".png",
         [&](const std::string& photo, const std::string& file, const std::string& reference) {
             // gAMA 1.0 would change the colours if used. The one-byte sRGB chunk must win, so the
             // reference is the unchanged photo.
             png_with(photo, file, [](uint8_t v) { return v; },
                      {{"sRGB", {0}}, {"gAMA", big32({1.0})}});
             fs::copy_file(photo, reference);
         }},
    };
    // Each case gets its own plasma photo, seeded by its number, named 01 to 10.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        char name[32];
        std::snprintf(name, sizeof name, "%02d", int(i + 1));
        const std::string photo = path(std::string(name) + "-photo.png");
        // Only the photo's creation is asserted; the case's own conversions are checked by the
        // file tests below.
        ASSERT_EQ(shell("convert -size 480x360 -seed " + std::to_string(i + 1) +
                        " plasma: -blur 0x2 -modulate 100,150 " + q(photo)),
                  0);
        cases[i].make(photo, (made / name).string() + cases[i].ending,
                      (references / name).string() + ".png");
        ASSERT_TRUE(fs::exists((made / name).string() + cases[i].ending));
        ASSERT_TRUE(fs::exists((references / name).string() + ".png"));
    }
    // Cards 11 to 24 are the same mixed pictures in both folders, so each folder holds the 24
    // pictures a deck needs.
    for (size_t i = cases.size() + 1; i <= 24; ++i) {
        write_mixed(made, int(i));
        write_mixed(references, int(i));
    }
    // Each folder becomes a pack beside it with the same name plus .pack.
    for (const fs::path& folder : {made, references}) {
        const ToolRun ran =
            run({"make", folder.string(), folder.string() + ".pack", "--base", stock_pack()});
        ASSERT_EQ(ran.status, 0) << ran.out;
        // Only the made folder holds the P3 JPEG, so only its run must say that it converted it.
        if (folder == made) {
            EXPECT_NE(ran.out.find("01.jpg  (colours converted from Display P3)"),
                      std::string::npos)
                << ran.out;
        }
    }
    auto made_cards = pack_members(made.string() + ".pack");
    auto reference_cards = pack_members(references.string() + ".pack");
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        char card[32];
        std::snprintf(card, sizeof card, "card%02zu.png", i + 1);
        // The per-case difference is printed even on success, as a record of how close each
        // conversion came.
        const double difference =
            mean_difference(decode(made_cards[card]), decode(reference_cards[card]));
        std::printf("%s: mean difference %.2f\n", cases[i].what, difference);
        EXPECT_LE(difference, 2.5);
    }
}

// A phone photo of 108 megapixels, past the limit of a whole decoded picture, is decoded scaled
// down and makes its card like any other.
TEST_F(DeckToolTest, HugePhotoIsDecodedScaledDown) {
    // Picture 6 is a plain JPEG; it is replaced by a 12000 x 9000 one of the same colour.
    write_mixed_folder(24);
    fs::remove(pictures / "p6.jpeg");
    const Rgba c = colour_of(6);
    ASSERT_TRUE(write_jpeg((pictures / "p6.jpg").string(), 12000, 9000, solid(c)));
    const ToolRun made =
        run({"make", pictures.string(), path("deck.pack"), "--base", stock_pack()});
    ASSERT_EQ(made.status, 0) << made.out;
    // The run must not report p6.jpg as too small.
    EXPECT_EQ(made.out.find("p6.jpg is only"), std::string::npos) << made.out;
    const Picture face = decode(pack_members(path("deck.pack"))["card06.png"]);
    ASSERT_EQ(face.width, 256);
    // The middle and a point near the left edge both keep the colour, so the picture filled the
    // window after scaling.
    EXPECT_TRUE(near(pixel(face, 128, 128), c, 6));
    EXPECT_TRUE(near(pixel(face, 60, 128), c, 6));
}

// Files that are no PNG or JPEG picture, or that the tool wrote itself, are never cards: each is
// named with what it is, and the 24 pictures make the deck in their order.
TEST_F(DeckToolTest, OtherFilesAreNamedForWhatTheyAre) {
    // A first run provides a real pack and a real contact sheet for the checks below.
    write_mixed_folder(24);
    ASSERT_EQ(run({"make", pictures.string(), path("first.pack"), "--base", stock_pack(), "--sheet",
                   path("sheet.png")})
                  .status,
              0);
    // The sheet and the pack saved into the folder under names that sort first.
    fs::copy_file(path("sheet.png"), pictures / "a-sheet.png");
    // The pack is saved with a picture's ending, so only its contents can show what it is.
    fs::copy_file(path("first.pack"), pictures / "a-deck.png");
    // Short files whose expected lines below name what the tool takes each to be. zz.png, c.jpg
    // and d.jpeg have picture endings that their contents contradict.
    const std::map<std::string, std::string> others = {
        {"zz.png", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)},
        {"b.webp", std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16)},
        {"c.jpg", std::string("\x00\x00\x00\x18"
                              "ftypheic\x00\x00\x00\x00",
                              16)},
        {"d.jpeg", std::string("BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00", 14)},
        {"e.tif", std::string("II*\x00\x08\x00\x00\x00", 8)},
        {"notes.txt", "a note"},
    };
    // Written in binary mode so embedded zero bytes are kept.
    for (const auto& [name, bytes] : others)
        std::ofstream(pictures / name, std::ios::binary) << bytes;
    // A named pipe and a socket named like pictures are named, never opened (reading the pipe
    // would wait for ever).
    ASSERT_EQ(mkfifo((pictures / "pipe.jpg").c_str(), 0644), 0);
    // Binding a Unix socket to a path creates a socket file there; the socket must stay bound
    // while the tool runs.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = (pictures / "socket.png").string();
    // The path, with its terminating zero, must fit sun_path before the strcpy.
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const ToolRun made =
        run({"make", pictures.string(), path("deck.pack"), "--base", stock_pack()});
    ASSERT_EQ(made.status, 0) << made.out;
    // Every other file must be named with its reason, and card01.png must still come from p1.png,
    // so none of the files that sort first became a card.
    for (const char* line :
         {"skipped: a-deck.png is a data pack, not a picture\n",
          "skipped: a-sheet.png is a contact sheet written by quillora-deck, not a picture of "
          "the deck\n",
          "skipped: b.webp is a WebP picture: save it as PNG or JPEG\n",
          "skipped: c.jpg is a HEIC picture: save it as PNG or JPEG\n",
          "skipped: d.jpeg is a BMP picture: save it as PNG or JPEG\n",
          "skipped: e.tif is a TIFF picture: save it as PNG or JPEG\n",
          "skipped: notes.txt is not a picture\n",
          "skipped: zz.png is a GIF picture: save it as PNG or JPEG\n",
          "skipped: pipe.jpg is a named pipe, not a picture\n",
          "skipped: socket.png is a socket, not a picture\n", "  card01.png  p1.png  "})
        EXPECT_NE(made.out.find(line), std::string::npos) << line << "\n" << made.out;
    close(listener);
}

TEST_F(DeckToolTest, HelpVersionAndWrongCommands) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string text;
    };
    // Usage errors exit 2, help and version exit 0; each case needs only one telling piece of
    // text.
    const std::vector<Case> cases = {
        {{"--help"}, 0, "  quillora-deck use --stock "},
        {{"--version"}, 0, "quillora-deck 1.0\n"},
        {{}, 2, "usage:"},
        {{"frobnicate"}, 2, "unknown command frobnicate"},
        {{"use"}, 2, "use needs one pack, or --stock"},
        {{"status", "extra"}, 2, "status takes no arguments"},
    };
    for (const Case& c : cases) {
        const ToolRun ran = run(c.arguments);
        EXPECT_EQ(ran.status, c.status) << ran.out;
        EXPECT_NE(ran.out.find(c.text), std::string::npos) << ran.out;
    }
}

// use checks a pack before it becomes the player's deck in the per-user folder, status tells
// which deck the game takes, use --stock removes it again; a pack that is refused leaves the
// deck in place as it was.
TEST_F(DeckToolTest, UseInstallsTheDeckAndStockRemovesIt) {
    // HOME and XDG_DATA_HOME point into the test folder, so the player's deck is installed under
    // data, never in the real home.
    const fs::path data = dir / "data";
    const fs::path deck = data / "duskwend game studio" / "Quillora" / "QuilloraData.pack";
    const std::string environment = "HOME=" + shell_word((dir / "home").string()) +
                                    " XDG_DATA_HOME=" + shell_word(data.string());
    // A file with a .pack name that is plain text.
    std::ofstream(dir / "text.pack") << "just text";
    // The stock pack with card16.png replaced by two bytes, so check rejects it.
    const std::string broken = damaged_pack(dir, "broken.pack", {{"card16.png", {'n', 'o'}}});
    struct Step {
        std::vector<std::string> arguments;
        int status;
        std::string text;
        bool deck_after;
    };
    // Each step gives the arguments, expected exit code, a piece of expected output, and whether
    // the deck exists afterwards. Refused use steps keep the deck installed two steps earlier.
    const std::vector<Step> steps = {
        {{"status"}, 0, "The game uses its stock deck", false},
        {{"use", stock_pack()}, 0, "Installed " + stock_pack() + " as your deck", true},
        {{"status"}, 0, "The game uses your own deck " + deck.string() + ".\n", true},
        {{"use", broken}, 1, "card16.png: not a PNG, JPEG or BMP picture", true},
        {{"use", path("text.pack")}, 1, "not a data pack", true},
        {{"use", path("none.pack")},
         1,
         "none.pack: cannot be read: No such file or directory",
         true},
        {{"use", "--stock"}, 0, "Removed your deck", false},
        {{"use", "--stock"}, 0, "You have no deck of your own", false},
        {{"status"}, 0, "The game uses its stock deck", false},
    };
    // Steps run in order and share the installed deck. After the loop the deck's folder must be
    // empty, proving no temporary file was left.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.arguments.back());
        const ToolRun ran = run_in(environment, step.arguments);
        EXPECT_EQ(ran.status, step.status) << ran.out;
        EXPECT_NE(ran.out.find(step.text), std::string::npos) << ran.out;
        EXPECT_EQ(fs::exists(deck), step.deck_after);
        // A deck that exists must still be the stock pack byte for byte, so a refused use did not
        // touch it.
        if (step.deck_after) {
            EXPECT_TRUE(read_text(deck) == read_text(stock_pack()));
        }
    }
    // Only the deck was ever written there: no temporary file is left beside it.
    EXPECT_TRUE(fs::is_empty(deck.parent_path()));
    // A deck the game would not start with is reported, with the way back.
    fs::copy_file(broken, deck);
    // With a broken deck installed, status exits 1 and names the fix.
    const ToolRun status = run_in(environment, {"status"});
    EXPECT_EQ(status.status, 1) << status.out;
    EXPECT_NE(status.out.find("cannot be loaded, so the game starts with its stock deck "
                              "instead:\n  card16.png: "),
              std::string::npos)
        << status.out;
    EXPECT_NE(status.out.find("quillora-deck use --stock"), std::string::npos) << status.out;
    // A file there that the tool did not make is neither replaced nor removed.
    for (const bool pipe : {false, true}) {
        // The foreign file replaces whatever was at the deck path: a text file in the first round,
        // a named pipe in the second.
        fs::remove(deck);
        if (pipe)
            ASSERT_EQ(mkfifo(deck.c_str(), 0644), 0);
        else
            std::ofstream(deck) << "my notes";
        // Both installing a pack and going back to stock must refuse to touch a file the tool did
        // not make.
        for (const std::string& pack : {stock_pack(), std::string("--stock")}) {
            SCOPED_TRACE(pack);
            const ToolRun ran = run_in(environment, {"use", pack});
            EXPECT_EQ(ran.status, 1) << ran.out;
            EXPECT_NE(ran.out.find("refusing to "), std::string::npos) << ran.out;
            EXPECT_NE(ran.out.find(deck.string() + ": the file there is " +
                                   (pipe ? "a named pipe" : "not a data pack")),
                      std::string::npos)
                << ran.out;
            if (!pipe) {
                EXPECT_EQ(read_text(deck), "my notes");
            }
            // symlink_status sees the entry itself, so the file's type must be unchanged, not just
            // its contents.
            EXPECT_EQ(fs::symlink_status(deck).type(),
                      pipe ? fs::file_type::fifo : fs::file_type::regular);
        }
        const ToolRun state = run_in(environment, {"status"});
        EXPECT_EQ(state.status, 1) << state.out;
    }
}

// Every way make can fail: a clear message, a non-zero exit, an existing output (an older deck)
// unchanged, every picture as it was and nothing else left in either folder. Each case gets a
// copy of the mixed folder in work/pictures and the arguments
// make WORK/pictures WORK/deck.pack --base STOCK to change.
TEST_F(DeckToolTest, FailuresLeaveTheOutputAsItWas) {
    using Arguments = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(const fs::path& work, Arguments&)> prepare;
        int status;
        std::string message;
    };
    // Each case edits the work copy or the argument list. a[1] is the picture folder, a[2] the
    // output, a[4] the base pack.
    const std::vector<Case> cases = {
        {"no such folder",
         [](const fs::path& work, Arguments& a) { a[1] = (work / "nowhere").string(); }, 1,
         "nowhere: No such file or directory"},
        {"a file for a folder",
         [](const fs::path& work, Arguments& a) { a[1] = (work / "pictures" / "p1.png").string(); },
         1, "p1.png is not a folder"},
        {"too few pictures",
         [](const fs::path& work, Arguments&) {
             // These are pictures 21 to 24 with their shapes' endings, leaving 20.
             for (const char* name : {"p21.jpg", "p22.png", "p23.png", "p24.PNG"})
                 ASSERT_TRUE(fs::remove(work / "pictures" / name)) << name;
         },
         1, "holds 20 pictures (PNG or JPEG); a deck needs 24: 4 missing. Nothing was written."},
        {"a damaged PNG",
         [](const fs::path& work, Arguments&) {
             // 60 bytes keeps the start of the PNG and cuts the rest.
             fs::resize_file(work / "pictures" / "p8.png", 60);
         },
         1, "p8.png is not a PNG or JPEG picture, or it is damaged"},
        {"text named like a JPEG",
         [](const fs::path& work, Arguments&) {
             std::ofstream(work / "pictures" / "p13.jpeg", std::ios::trunc) << "hello";
         },
         1, "p13.jpeg is not a PNG or JPEG picture, or it is damaged"},
        {"a link to nothing",
         [](const fs::path& work, Arguments&) {
             fs::remove(work / "pictures" / "p9.png");
             // The link points to a file that does not exist.
             fs::create_symlink(work / "gone.png", work / "pictures" / "p9.png");
         },
         1, "p9.png cannot be read: No such file or directory"},
        {"no folder for the output",
         [](const fs::path& work, Arguments& a) {
             a[2] = (work / "missing" / "deck.pack").string();
         },
         1, "missing/deck.pack: the folder "},
        {"a folder for the output",
         [](const fs::path& work, Arguments& a) {
             fs::create_directory(work / "folder.pack");
             a[2] = (work / "folder.pack").string();
         },
         1, "folder.pack is a folder"},
        {"a sheet that cannot be written",
         [](const fs::path& work, Arguments& a) {
             a.insert(a.end(), {"--sheet", (work / "missing" / "sheet.png").string()});
         },
         1, "missing/sheet.png: the folder "},
        {"no base pack",
         [](const fs::path& work, Arguments& a) { a[4] = (work / "none.pack").string(); }, 1,
         "no base pack at "},
        {"a base that is no pack",
         [](const fs::path& work, Arguments& a) {
             std::ofstream(work / "text.pack") << "text";
             a[4] = (work / "text.pack").string();
         },
         1, "text.pack cannot be used:\n  "},
        {"a JPEG cut short",
         [](const fs::path& work, Arguments&) {
             fs::resize_file(work / "pictures" / "p6.jpeg",
                             fs::file_size(work / "pictures" / "p6.jpeg") / 2);
         },
         1, "p6.jpeg ends early: the file is incomplete"},
        {"a progressive JPEG whose few bytes claim 20000 x 20000 pixels",
         [](const fs::path& work, Arguments&) {
             // Decoding it would hold 2.4 GB of coefficients, whatever the scale.
             const fs::path photo = work / "pictures" / "p6.jpeg";
             // A real 16 x 16 progressive JPEG, whose frame header is then patched.
             ASSERT_TRUE(write_jpeg(
                 photo.string(), 16, 16,
                 [](int, int) {
                     return Rgba{90, 120, 200, 255};
                 },
                 0, true));
             std::string bytes = read_text(photo);
             // The frame header is found by its marker bytes; the ASSERT makes sure it was found.
             const size_t at = bytes.find("\xFF\xC2");
             ASSERT_NE(at, std::string::npos);
             // Marker, length and precision, then the height and the width.
             for (size_t i : {at + 5, at + 7})
                 bytes[i] = char(20000 >> 8), bytes[i + 1] = char(20000 & 0xFF);
             // Each size is written big-endian: 20000 is 78 * 256 + 32.
             std::ofstream(photo, std::ios::binary | std::ios::trunc) << bytes;
         },
         1, "p6.jpeg cannot be decoded: not enough memory for its 20000 x 20000 pixels"},
        {"a PNG past the pixel limit",
         [](const fs::path& work, Arguments&) {
             // The signature and a header chunk of 12000 x 9000 pixels are enough to refuse it.
             const unsigned char png[] = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,
                                          0,    13,  'I',  'H',  'D',  'R',  0,    0,    0x2E, 0xE0,
                                          0,    0,   0x23, 0x28, 8,    2,    0,    0,    0};
             // Replaces p8.png with a header-only PNG claiming a huge size.
             std::ofstream(work / "pictures" / "p8.png", std::ios::binary | std::ios::trunc)
                 .write(reinterpret_cast<const char*>(png), sizeof png);
         },
         1,
         "p8.png is a PNG picture of 12000 x 9000 pixels (108 megapixels); a PNG picture can "
         "have at most 67 megapixels"},
        {"a damaged picture whose name holds a line break",
         [](const fs::path& work, Arguments&) {
             // The expected message shows the line break as backslash-n.
             fs::rename(work / "pictures" / "p8.png", work / "pictures" / "p8\nx.png");
             fs::resize_file(work / "pictures" / "p8\nx.png", 60);
         },
         1, "/p8\\nx.png is not a PNG or JPEG picture, or it is damaged"},
        {"a GIF named like a PNG",
         [](const fs::path& work, Arguments&) {
             std::ofstream(work / "pictures" / "p5.png", std::ios::trunc) << "GIF89a";
         },
         1, "note: skipped: p5.png is a GIF picture: save it as PNG or JPEG\n"},
        {"the deck over a picture",
         [](const fs::path& work, Arguments& a) {
             a[2] = (work / "pictures" / "p24.PNG").string();
         },
         1, "p24.PNG: it is the picture p24.PNG of the deck. Nothing was written."},
        {"the deck over a picture by another path",
         [](const fs::path& work, Arguments& a) {
             a[2] = (work / "pictures" / ".." / "pictures" / "p1.png").string();
         },
         1, "it is the picture p1.png of the deck"},
        {"the sheet over a picture",
         [](const fs::path& work, Arguments& a) {
             a.insert(a.end(), {"--sheet", (work / "pictures" / "p23.png").string()});
         },
         1, "refusing to write the contact sheet to "},
        {"a new sheet among the pictures",
         [](const fs::path& work, Arguments& a) {
             a.insert(a.end(), {"--sheet", (work / "pictures" / "sheet.png").string()});
         },
         1, "a picture's name in the picture folder would make it a picture of the next deck"},
        {"the sheet and the deck one file",
         [](const fs::path& work, Arguments& a) {
             a.insert(a.end(), {"--sheet", (work / "deck.pack").string()});
         },
         1, "refusing to write the deck and the contact sheet to the same file"},
        {"a sheet named like a JPEG",
         [](const fs::path& work, Arguments& a) {
             a.insert(a.end(), {"--sheet", (work / "sheet.jpg").string()});
         },
         1, "the contact sheet is a PNG picture: give it a name ending in .png"},
        {"the deck over its base",
         [](const fs::path& work, Arguments& a) {
             fs::copy_file(stock_pack(), work / "base.pack");
             // Output and base are the same file.
             a[2] = a[4] = (work / "base.pack").string();
         },
         1, "it is the base pack"},
        {"the deck over a file that is no pack",
         [](const fs::path& work, Arguments& a) {
             std::ofstream(work / "text.pack") << "text";
             a[2] = (work / "text.pack").string();
         },
         1, "text.pack: the file there is not a data pack"},
        {"the sheet over a PNG the tool did not make",
         [](const fs::path& work, Arguments& a) {
             ASSERT_TRUE(write_png((work / "vacation.png").string(), 40, 30, PngKind::Rgb,
                                   solid({9, 99, 199, 255})));
             a.insert(a.end(), {"--sheet", (work / "vacation.png").string()});
         },
         1,
         "refusing to write the contact sheet to " + (dir / "work" / "vacation.png").string() +
             ": the file there is not a contact sheet made by quillora-deck. Nothing was "
             "written."},
        {"the deck over a named pipe",
         [](const fs::path& work, Arguments& a) {
             ASSERT_EQ(mkfifo((work / "pipe.pack").c_str(), 0644), 0);
             a[2] = (work / "pipe.pack").string();
         },
         1, "pipe.pack: the file there is a named pipe. Nothing was written."},
        {"the sheet over a named pipe",
         [](const fs::path& work, Arguments& a) {
             ASSERT_EQ(mkfifo((work / "pipe.png").c_str(), 0644), 0);
             a.insert(a.end(), {"--sheet", (work / "pipe.png").string()});
         },
         1, "pipe.png: the file there is a named pipe. Nothing was written."},
        {"the deck over a link to a pack",
         [](const fs::path& work, Arguments& a) {
             fs::create_symlink(work / "deck.pack", work / "link.pack");
             a[2] = (work / "link.pack").string();
         },
         1, "link.pack: the file there is a symbolic link. Nothing was written."},
        {"a base pack that is a named pipe",
         [](const fs::path& work, Arguments& a) {
             ASSERT_EQ(mkfifo((work / "pipe.pack").c_str(), 0644), 0);
             a[4] = (work / "pipe.pack").string();
         },
         1, "no base pack at " + (dir / "work" / "pipe.pack").string() + ": is a named pipe"},
        {"an unknown fit",
         [](const fs::path&, Arguments& a) {
             a.insert(a.end(), {"--fit", "stretch"});
         },
         2, "--fit takes crop or pad, not stretch"},
        {"an unknown option", [](const fs::path&, Arguments& a) { a.push_back("--colour"); }, 2,
         "unknown option --colour"},
        {"a missing option value", [](const fs::path&, Arguments& a) { a.push_back("--name"); }, 2,
         "--name needs a value"},
    };
    // The mixed folder is made once and copied afresh for each case.
    write_mixed_folder(24);
    // Each case starts with deck.pack as a copy of the stock pack, so an unchanged output equals
    // these bytes.
    const std::string old_deck = read_text(stock_pack());
    // Every regular file of a folder with its bytes; other entries by name only.
    auto contents = [](const fs::path& folder) {
        // Regular files map to their bytes. Folders, pipes, sockets and links map to an empty
        // string, so they are compared by name only and no pipe is opened for reading.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files[entry.path().filename().string()] =
                entry.is_regular_file() && !entry.is_symlink() ? read_text(entry.path()) : "";
        return files;
    };
    // Each case rebuilds the work folder from scratch, so no case sees another's leftovers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path work = dir / "work";
        fs::remove_all(work);
        fs::create_directories(work);
        fs::copy(pictures, work / "pictures");
        fs::copy_file(stock_pack(), work / "deck.pack");
        Arguments arguments = {"make", (work / "pictures").string(), (work / "deck.pack").string(),
                               "--base", stock_pack()};
        // The snapshots are taken after prepare, so the case's own changes are the baseline and
        // only the tool's effects count.
        c.prepare(work, arguments);
        const auto pictures_before = contents(work / "pictures");
        const auto work_before = contents(work);
        // Every case expects a non-zero exit, with the message somewhere in the merged output.
        const ToolRun made = run(arguments);
        EXPECT_EQ(made.status, c.status) << made.out;
        EXPECT_NE(made.out.find(c.message), std::string::npos) << made.out;
        // The old deck survives every failure byte for byte.
        EXPECT_TRUE(read_text(work / "deck.pack") == old_deck);
        EXPECT_TRUE(contents(work / "pictures") == pictures_before);
        // Nothing else written, changed or left behind beside the outputs.
        EXPECT_TRUE(contents(work) == work_before);
    }
}

// Runs a shell script with the tool's path in $TOOL and the stock pack in $STOCK; standard output
// and error together.
ToolRun run_script(const std::string& script) {
    // Like run_in but running a whole sh script, with no timeout of its own; scripts add one where
    // needed.
    const std::string command =
        "TOOL=" + shell_word(std::string(std::getenv("QUILLORA_TOOLS_DIR")) + "/quillora-deck") +
        " STOCK=" + shell_word(stock_pack()) + " sh -c " + shell_word(script) + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A disk that fills up or a file-size limit: the failure says the system's reason, nothing is
// left half-written, an older deck stays as it was, and a deck written without its sheet has
// its own exit status. The full disks are small tmpfs mounts in a private mount namespace
// (root only); the file-size limit works for anyone.
TEST_F(DeckToolTest, FullDiskSaysWhy) {
    write_mixed_folder(24);
    // The start of a make command, completed by each script with its output and options.
    const std::string make = "timeout 120 \"$TOOL\" make " + shell_word(pictures.string()) + " ";
    // Ignoring SIGXFSZ makes a write past the ulimit fail with File too large instead of killing
    // the tool. ls then shows what is left in the folder.
    const ToolRun limited =
        run_script("cd " + shell_word(dir.string()) + " && trap '' XFSZ && ulimit -f 1024 && " +
                   make + "deck.pack --base \"$STOCK\"; echo \"status $?\"; ls");
    EXPECT_NE(limited.out.find("cannot write deck.pack: File too large. Nothing was written.\n"),
              std::string::npos)
        << limited.out;
    // Exit 1, and the folder holds only the pictures folder, so no partial deck.pack remains.
    EXPECT_NE(limited.out.find("status 1\npictures\n"), std::string::npos) << limited.out;

    // The mount point for the small tmpfs of each case.
    const std::string full = (dir / "full").string();
    fs::create_directories(full);
    struct Case {
        const char* what;
        std::string size, script;
        std::vector<std::string> lines;
    };
    // Puts the player's deck folder on the small disk for the use case.
    const std::string data = "XDG_DATA_HOME=" + shell_word(full) + " ";
    // The sizes are 4m for the deck, 64k for the sheet and 1m for the player's deck. In the second
    // case the deck goes to the test folder and only the sheet to the small disk, so exit 3 means
    // deck written, sheet not.
    const std::vector<Case> cases = {
        {"the deck on a full disk",
         "4m",
         "cp \"$STOCK\" full/deck.pack && " + make +
             "full/deck.pack --base \"$STOCK\"; echo \"status $?\"; cmp full/deck.pack "
             "\"$STOCK\" && echo same; ls full",
         {"quillora-deck: cannot write full/deck.pack: No space left on device. Nothing was "
          "written.\nstatus 1\nsame\ndeck.pack\n"}},
        {"the sheet on a full disk",
         "64k",
         make + "deck.pack --base \"$STOCK\" --sheet full/sheet.png; echo \"status $?\"; ls full; "
                "\"$TOOL\" check deck.pack >/dev/null && echo checks",
         {"Wrote deck.pack (", "quillora-deck: the deck was written to deck.pack, but not its "
                               "contact sheet: cannot write full/sheet.png: No space left on "
                               "device.\nstatus 3\nchecks\n"}},
        {"the player's deck on a full disk",
         "1m",
         data + "\"$TOOL\" use \"$STOCK\"; echo \"status $?\"; find full -type f | wc -l",
         {"No space left on device. Your deck was not changed.\nstatus 1\n0\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // unshare with private propagation keeps the tmpfs mount inside this script; a failed
        // mount exits 99.
        const ToolRun ran = run_script(
            "cd " + shell_word(dir.string()) + " && unshare --mount --propagation private sh -c " +
            shell_word("mount -t tmpfs -o size=" + c.size + " none full || exit 99; " + c.script));
        // Mostly, without root or where mounting is not allowed.
        if (ran.status == 99 || geteuid() != 0)
            GTEST_SKIP() << "no tmpfs can be mounted here (root and unshare needed): " << ran.out;
        // Each expected piece must appear somewhere in the script's output.
        for (const std::string& line : c.lines)
            EXPECT_NE(ran.out.find(line), std::string::npos) << line << "\n" << ran.out;
        // Removes the deck a case may have written in the test folder, so the next case starts
        // without it.
        fs::remove(dir / "deck.pack");
    }
}

TEST_F(DeckToolTest, CheckNamesEveryProblemOfAPack) {
    // The stock pack itself must pass with exit 0.
    const ToolRun stock = run({"check", stock_pack()});
    EXPECT_EQ(stock.status, 0) << stock.out;
    EXPECT_NE(stock.out.find("the game will start with it"), std::string::npos) << stock.out;

    const Painter grey = solid({128, 128, 128, 255});
    // An empty vector tells damaged_pack to leave the member out.
    const std::vector<uint8_t> removed;
    struct Case {
        const char* what;
        std::string pack;
        std::vector<std::string> lines;
    };
    // Each case names a pack and every line check must print for it, in order, nothing else.
    std::vector<Case> cases = {
        {"a card missing",
         damaged_pack(dir, "a.pack", {{"card17.png", removed}}),
         {"card17.png: missing from the pack"}},
        {"problems in several members",
         damaged_pack(dir, "b.pack",
                      {{"card05.png", std::vector<uint8_t>(300000, 7)},
                       {"card09.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}},
                       {"card10.png", png_bytes(100, 80, grey)},
                       {"background.png", png_bytes(80, 60, grey)},
                       {"music.ogg", std::vector<uint8_t>(1000, 1)},
                       {"dgs.png", removed}}),
         {"music.ogg: not Ogg Vorbis music the game can play",
          "background.png: 80 x 60 pixels; a full-screen picture needs at least 100 x 100",
          "card05.png: 300,000 bytes, more than its unpack buffer of 204,800 bytes",
          "card09.png: not a PNG, JPEG or BMP picture the game can decode",
          "card10.png: 100 x 80 pixels; the game draws it square, so it must be square",
          "dgs.png: missing from the pack"}},
    };
    // A compressed member whose stream is broken, and a pack cut off in the middle.
    {
        // The member table is read first to find where shadow.png's stored data begins.
        const std::string broken = damaged_pack(dir, "c.pack", {});
        CompressedPack pack;
        ASSERT_TRUE(compressed_pack_open(broken, pack));
        compressed_pack_walk(pack);
        const CompressedEntry* shadow = compressed_pack_find(pack, "shadow.png");
        ASSERT_NE(shadow, nullptr);
        // The damage must land in a compressed stream, so shadow.png must be stored smaller than
        // its unpacked size.
        ASSERT_LT(shadow->stored, shadow->size) << "shadow.png is expected to be compressed";
        const uint64_t at = shadow->data_offset;
        compressed_pack_close(pack);
        std::fstream file(broken, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(std::streamoff(at));
        // Four bytes at the start of shadow.png's stored data are overwritten in place; the rest
        // of the pack is untouched.
        file.write("XXXX", 4);
        cases.push_back(
            {"a broken stream", broken, {"shadow.png: damaged: it cannot be unpacked"}});
    }
    {
        const std::string cut = damaged_pack(dir, "d.pack", {});
        CompressedPack pack;
        ASSERT_TRUE(compressed_pack_open(cut, pack));
        compressed_pack_walk(pack);
        const CompressedEntry* title = compressed_pack_find(pack, "title.png");
        // The pack is cut 100 bytes into title.png's stored data; end is where that data should
        // stop, and the message reports both with thousands separators.
        const uint64_t at = title->data_offset + 100, end = title->data_offset + title->stored;
        compressed_pack_close(pack);
        fs::resize_file(cut, at);
        cases.push_back({"a cut-off pack",
                         cut,
                         {cut + ": the file is cut short (" + with_commas(at) + " of " +
                          with_commas(end) + " bytes)"}});
    }
    // Card names: the game reads 24 lines of at most 64 bytes, or language keys of card names.
    auto names = [](const std::string& text) {
        return std::vector<uint8_t>(text.begin(), text.end());
    };
    std::string lines;
    for (int n = 1; n <= 24; ++n)
        lines += n == 3 ? std::string(65, 'x') + "\r\n" : n == 5 ? "=tCardsNAME99\r\n" : "cat\r\n";
    cases.push_back({"card names of the wrong shape",
                     damaged_pack(dir, "e.pack", {{"cardnames.txt", names("sun\nmoon\n")}}),
                     {"cardnames.txt: has 2 lines, not 24 (one name per card)"}});
    cases.push_back(
        {"card names the game cannot read",
         damaged_pack(dir, "f.pack", {{"cardnames.txt", names(lines)}}),
         {"cardnames.txt: line 3: the name is 65 bytes, more than 64",
          "cardnames.txt: line 5: \"=tCardsNAME99\" is not a card name key (=tCardsNAME01 to "
          "=tCardsNAME24)"}});
    // 3000 bytes of one letter on one line.
    cases.push_back(
        {"card names larger than 24 names can be",
         damaged_pack(dir, "g.pack", {{"cardnames.txt", std::vector<uint8_t>(3000, 'a')}}),
         {"cardnames.txt: 3,000 bytes, more than 24 names of 64 bytes can take"}});
    std::ofstream(dir / "text.pack") << "just text";
    cases.push_back({"no pack at all",
                     path("text.pack"),
                     {path("text.pack") + ": not a data pack (no pack signature)"}});
    // A named pipe must be named, not opened, or check would wait for ever.
    ASSERT_EQ(mkfifo((dir / "pipe.pack").c_str(), 0644), 0);
    cases.push_back({"a named pipe",
                     path("pipe.pack"),
                     {path("pipe.pack") + ": a named pipe, not a data pack"}});
    cases.push_back({"no file",
                     path("none.pack"),
                     {path("none.pack") + ": cannot be read: No such file or directory"}});

    // Every damaged pack exits 1, and the output must equal the expected lines exactly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun checked = run({"check", c.pack});
        EXPECT_EQ(checked.status, 1);
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        EXPECT_EQ(checked.out, expected);
    }
    // Names are optional: without them the game calls the cards by number.
    const ToolRun unnamed =
        run({"check", damaged_pack(dir, "h.pack", {{"cardnames.txt", removed}})});
    // Removing cardnames.txt alone leaves a pack that passes check.
    EXPECT_EQ(unnamed.status, 0) << unnamed.out;
}

} // namespace
