// Greedy filling: each line takes as many words as fit; a word wider than a whole line is cut at
// the last "/" that fits, or at the last whole UTF-8 character that fits.
#include "uninstaller/message_wrap.hpp"

namespace {

// Length of the longest prefix of word that fits, cut at a character boundary; at least one
// character so that every line makes progress.
size_t fitting_prefix(std::string_view word, int width,
                      const std::function<int(std::string_view)>& measure) {
    size_t best = 0, best_slash = 0;
    for (size_t i = 1; i <= word.size(); ++i) {
        if (i < word.size() && (static_cast<unsigned char>(word[i]) & 0xC0) == 0x80) continue;
        if (measure(word.substr(0, i)) > width) break;
        best = i;
        if (word[i - 1] == '/') best_slash = i;
    }
    if (best_slash > 0 && best < word.size()) return best_slash;
    if (best == 0) {
        best = 1;
        while (best < word.size() && (static_cast<unsigned char>(word[best]) & 0xC0) == 0x80) {
            ++best;
        }
    }
    return best;
}

void wrap_paragraph(std::string_view paragraph, int width,
                    const std::function<int(std::string_view)>& measure,
                    std::vector<std::string>& lines) {
    std::string line;
    size_t i = 0;
    while (i < paragraph.size()) {
        size_t end = paragraph.find(' ', i);
        if (end == std::string_view::npos) end = paragraph.size();
        std::string_view word = paragraph.substr(i, end - i);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (measure(candidate) <= width) {
            line = candidate;
        } else {
            if (!line.empty()) lines.push_back(line);
            line.clear();
            while (measure(word) > width) {
                size_t cut = fitting_prefix(word, width, measure);
                if (cut >= word.size()) break;
                lines.emplace_back(word.substr(0, cut));
                word.remove_prefix(cut);
            }
            line = std::string(word);
        }
        i = end + 1;
    }
    lines.push_back(line);
}

} // namespace

std::vector<std::string> wrap_lines(const std::string& text, int width,
                                    const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        wrap_paragraph(std::string_view(text).substr(start, end - start), width, measure, lines);
        start = end + 1;
    }
    return lines;
}

int box_height_for(int style_height, int text_height, int largest) {
    int needed = text_height + 40;
    if (needed <= style_height) return style_height;
    return needed < largest ? needed : (largest > style_height ? largest : style_height);
}
