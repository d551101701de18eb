// Groups are built by union-find, so eight copies of one picture are one group, not 28 pairs.
#include "tools/deck/alike_faces.h"

#include "tools/deck/deck_faces.h"

#include <algorithm>
#include <numeric>

namespace {

// Union-find over face indexes.
struct Groups {
    // An index with parent[i] == i is a root. At the start, every face is its own group.
    std::vector<size_t> parent;
    explicit Groups(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), size_t(0)); }
    size_t root(size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    }
    // Attaches b's root under a's root. Joining faces that are already in one group changes
    // nothing.
    void join(size_t a, size_t b) { parent[root(b)] = root(a); }
    // Every group of two or more, its members in order, groups by their first member.
    std::vector<std::vector<size_t>> lists() {
        std::vector<std::vector<size_t>> out;
        for (size_t first = 0; first < parent.size(); ++first) {
            if (root(first) != first) continue;
            std::vector<size_t> members;
            for (size_t i = first; i < parent.size(); ++i)
                if (root(i) == first) members.push_back(i);
            if (members.size() >= 2) out.push_back(members);
        }
        // A group's root may come after its first member; order by first member.
        std::sort(out.begin(), out.end());
        return out;
    }
};

} // namespace

std::vector<AlikeGroup> alike_groups(const std::vector<Artwork>& faces,
                                     const std::function<bool(size_t, size_t)>& same_file) {
    const size_t n = faces.size();
    std::vector<Picture> small;
    // Each face is scaled to playing size once, before the comparisons of every pair.
    for (const Artwork& face : faces) small.push_back(at_playing_size(face));
    // same joins only pixel-identical faces. looks joins those too, so every group of same lies
    // inside one group of looks.
    Groups same(n), looks(n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const bool identical = faces[i].width == faces[j].width &&
                                   faces[i].height == faces[j].height &&
                                   faces[i].rgba == faces[j].rgba;
            if (identical) same.join(i, j);
            if (identical || look_alike(small[i], small[j])) looks.join(i, j);
        }
    std::vector<AlikeGroup> groups;
    const std::vector<std::vector<size_t>> same_lists = same.lists();
    for (const std::vector<size_t>& members : same_lists) {
        bool copies = true;
        // Each pair in the group must pass same_file for IdenticalCopies. A single failing pair
        // makes the whole group SamePicture.
        for (size_t a = 0; copies && a < members.size(); ++a)
            for (size_t b = a + 1; copies && b < members.size(); ++b)
                copies = same_file(members[a], members[b]);
        groups.push_back({copies ? Alike::IdenticalCopies : Alike::SamePicture, members});
    }
    for (const std::vector<size_t>& members : looks.lists()) {
        bool is_same_group = false;
        // A looks group equal to a same group is already reported. A looks group that is larger is
        // reported as LookAlike with all its members.
        for (const std::vector<size_t>& s : same_lists) is_same_group |= s == members;
        if (!is_same_group) groups.push_back({Alike::LookAlike, members});
    }
    return groups;
}

std::string alike_words(Alike kind) {
    switch (kind) {
    case Alike::IdenticalCopies:
        return "are identical copies";
    case Alike::SamePicture:
        return "are the same picture";
    case Alike::LookAlike:
        break;
    }
    // LookAlike breaks out of the switch and ends here.
    return "look the same at playing size";
}

std::string listed(const std::vector<std::string>& labels) {
    std::string text;
    for (size_t k = 0; k < labels.size(); ++k) {
        // With three labels, k = 1 adds ", " and k = 2 adds " and ", giving "a, b and c".
        if (k > 0) text += k + 1 == labels.size() ? " and " : ", ";
        text += labels[k];
    }
    return text;
}
