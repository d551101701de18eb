// Preferences files. The open file is held as a sequence of nodes (group headers, comments, key
// lines, and lines of none of these kinds, which are kept so a rewrite loses nothing); all texts
// are UTF-8 in memory, a file without a byte-order mark being read as Latin-1. A rewrite goes to
// a temporary file beside the target, which is flushed to the disk and then renamed over it, so
// the old file stays whole when the disk is full or the program dies halfway; a file the user
// may not write is never replaced. Where that route is closed (a folder the user may not write,
// or a file whose owner or group a new file could not keep) the file is rewritten in place,
// with its old bytes put back when the new ones do not all reach it.
#include "platform/util/preferences.h"

#include "platform/util/text_utils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Preferences and language files are a few kilobytes; anything this large is not one.
constexpr off_t max_file_size = 64 << 20;

enum class NodeKind { Group, Comment, Key, Other };

struct PreferenceNode {
    NodeKind kind;
    // Group name, comment text, key, or the whole line for Other.
    std::string name;
    // Key lines: the text after "=" without its leading blanks and tabs.
    std::string value;
};

struct Preferences {
    bool open = false;
    std::string path;
    std::vector<PreferenceNode> nodes;
    // Index of the selected group's header; -1 for the keys before the first header.
    int group = -1;
    // A selected group that does not exist yet; made at the end at the first write.
    bool pending = false;
    std::string pending_name;
    // Set by create and by every write: close then rewrites the file.
    bool changed = false;
    // Index of the last node written; -1 when nothing was written yet.
    int last_written = -1;
    // The temporary file made by create, -1 when there is none.
    int temp_descriptor = -1;
    std::string temp_path;
    // Enumeration positions: node indices, -1 before the first.
    int group_step = -1;
    int key_step = -1;
    bool group_stepped = false;
};

Preferences prefs;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string trim_left(const std::string& text) {
    size_t start = 0;
    while (start < text.size() && is_blank(text[start])) ++start;
    return text.substr(start);
}

std::string trim_right(std::string text) {
    while (!text.empty() && is_blank(text.back())) text.pop_back();
    return text;
}

// Names compare without regard to the case of A-Z only; every other byte must match.
bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'a' && a[i] <= 'z' ? char(a[i] - 32) : a[i];
        char y = b[i] >= 'a' && b[i] <= 'z' ? char(b[i] - 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

std::string latin1_to_utf8(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char byte : bytes) text += utf8_char(uint8_t(byte));
    return text;
}

PreferenceNode parse_line(const std::string& raw) {
    std::string line = trim_left(raw);
    if (line[0] == ';') {
        size_t start = line.size() > 1 && line[1] == ' ' ? 2 : 1;
        return {NodeKind::Comment, line.substr(start), ""};
    }
    if (line[0] == '[') {
        size_t close = line.find(']');
        size_t length = close == std::string::npos ? std::string::npos : close - 1;
        return {NodeKind::Group, line.substr(1, length), ""};
    }
    size_t equals = line.find('=');
    if (equals == std::string::npos) return {NodeKind::Other, line, ""};
    return {NodeKind::Key, trim_right(line.substr(0, equals)), trim_left(line.substr(equals + 1))};
}

std::vector<PreferenceNode> parse_file(const std::string& bytes) {
    std::string text;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text = bytes.substr(3);
    } else {
        text = latin1_to_utf8(bytes);
    }
    std::vector<PreferenceNode> nodes;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!trim_left(line).empty()) nodes.push_back(parse_line(line));
        start = end + 1;
    }
    return nodes;
}

// Only regular files of a sane size are read: a pipe or device would block or never end.
bool read_whole_file(const std::string& path, std::string& bytes) {
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return false;
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > max_file_size) {
        close(descriptor);
        return false;
    }
    bool ok = true;
    char chunk[65536];
    while (true) {
        ssize_t got = read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        if (bytes.size() + size_t(got) > size_t(max_file_size)) {
            ok = false;
            break;
        }
        bytes.append(chunk, size_t(got));
    }
    close(descriptor);
    return ok;
}

std::string file_text(const std::vector<PreferenceNode>& nodes) {
    std::string text = "\xEF\xBB\xBF\r\n";
    for (const PreferenceNode& node : nodes) {
        switch (node.kind) {
        case NodeKind::Group:
            text += "[" + node.name + "]";
            break;
        case NodeKind::Comment:
            text += "; " + node.name;
            break;
        case NodeKind::Key:
            text += node.name + " = " + node.value;
            break;
        case NodeKind::Other:
            text += node.name;
            break;
        }
        text += "\r\n";
    }
    return text;
}

// Line ends inside a written text would split its line when the file is read again.
std::string single_line(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// The system's error number of the last failed create or write, for preferences_failure.
int failure_errno = 0;

// Keeps errno as the reason of the failure at hand; always false, for "ok = noted_failure()".
bool noted_failure() {
    failure_errno = errno;
    return false;
}

// A path that is a symbolic link is read and written where the link points, keeping the link,
// also when the file it names does not exist yet. A relative link counts from its own folder.
std::string target_path(const std::string& path) {
    std::string current = path;
    // The system's own limit on links followed in one path; a loop stays a link and fails later.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string link(size_t(PATH_MAX), '\0');
        ssize_t length = readlink(current.c_str(), link.data(), link.size());
        if (length <= 0 || size_t(length) >= link.size()) return current;
        link.resize(size_t(length));
        if (link[0] != '/') {
            size_t slash = current.rfind('/');
            if (slash != std::string::npos) link = current.substr(0, slash + 1) + link;
        }
        current = link;
    }
    return current;
}

// An existing file that this user may not write is not replaced behind its back by renaming a
// new file over it, which the folder's permissions alone would allow.
bool may_replace(const std::string& path) {
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return true;
    return errno == ENOENT;
}

// Makes a new temporary file beside path with the owner, group and permissions the target has
// (or the defaults for a new file); -1 when the folder takes no new file or the target's owner,
// group or permissions cannot be given to it, since renaming it over the target would then
// change who may read and write the settings.
int make_temp_file(const std::string& path, std::string& temp_path) {
    struct stat target {};
    if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_path = path + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        int descriptor =
            open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (descriptor < 0) {
            if (errno != EEXIST) return -1;
            continue;
        }
        if (stat(path.c_str(), &target) != 0) return descriptor;
        struct stat made {};
        bool same_owner = fstat(descriptor, &made) == 0 && made.st_uid == target.st_uid &&
                          made.st_gid == target.st_gid;
        // The owner first: changing it may clear the set-id bits that fchmod then restores.
        if ((same_owner || fchown(descriptor, target.st_uid, target.st_gid) == 0) &&
            fchmod(descriptor, target.st_mode & 07777) == 0)
            return descriptor;
        const int refused = errno;
        close(descriptor);
        unlink(temp_path.c_str());
        errno = refused;
        return -1;
    }
    return -1;
}

// Whether path is an existing plain file this user may write, which a rewrite in place can
// reach where no temporary file can be made beside it.
bool rewritable_in_place(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Writes all of bytes at offset 0 of the descriptor; false on any failure or short write.
bool write_all_at_start(int descriptor, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = pwrite(descriptor, bytes.data() + done, bytes.size() - done, off_t(done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += size_t(written);
    }
    return true;
}

// Reads the whole open file from offset 0; false on a read error or a file too large to be one.
bool read_all_from_start(int descriptor, std::string& bytes) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > max_file_size)
        return false;
    bytes.assign(size_t(info.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = pread(descriptor, bytes.data() + done, bytes.size() - done, off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        done += size_t(got);
    }
    bytes.resize(done);
    return true;
}

// Rewrites the existing file itself, for a folder that takes no new file (a shared program
// folder) or a file whose owner a new file could not keep. The old bytes are kept in memory
// first; when the new ones cannot all be written, the old ones are put back.
bool rewrite_in_place(const std::string& path, const std::string& text) {
    int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return noted_failure();
    std::string old_bytes;
    bool ok = read_all_from_start(descriptor, old_bytes);
    if (!ok) {
        noted_failure();
        close(descriptor);
        return false;
    }
    ok = (write_all_at_start(descriptor, text) && ftruncate(descriptor, off_t(text.size())) == 0 &&
          fsync(descriptor) == 0) ||
         noted_failure();
    if (!ok) {
        // The old bytes go back as far as the file lets them; the reason kept is the first.
        const bool restored = write_all_at_start(descriptor, old_bytes) &&
                              ftruncate(descriptor, off_t(old_bytes.size())) == 0;
        if (restored) fsync(descriptor);
    }
    if (close(descriptor) != 0 && ok) ok = noted_failure();
    return ok;
}

void sync_folder(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

bool write_atomically(Preferences& p, const std::string& text) {
    // Bytes read from memory have no file to go back to.
    if (p.path.empty()) {
        failure_errno = EROFS;
        return false;
    }
    if (!may_replace(p.path)) return noted_failure();
    if (p.temp_descriptor < 0) p.temp_descriptor = make_temp_file(p.path, p.temp_path);
    if (p.temp_descriptor < 0) return rewrite_in_place(p.path, text);
    bool ok = ftruncate(p.temp_descriptor, 0) == 0 || noted_failure();
    size_t done = 0;
    while (ok && done < text.size()) {
        ssize_t written = write(p.temp_descriptor, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = ENOSPC;
        if (written <= 0)
            ok = noted_failure();
        else
            done += size_t(written);
    }
    if (ok && fsync(p.temp_descriptor) != 0) ok = noted_failure();
    if (close(p.temp_descriptor) != 0 && ok) ok = noted_failure();
    p.temp_descriptor = -1;
    if (ok && rename(p.temp_path.c_str(), p.path.c_str()) != 0) ok = noted_failure();
    if (!ok) {
        unlink(p.temp_path.c_str());
    } else {
        sync_folder(p.path);
    }
    p.temp_path.clear();
    return ok;
}

// First node index and one past the last of the selected group's keys; an empty range while a
// group is pending.
void group_range(const Preferences& p, int& first, int& end) {
    int count = int(p.nodes.size());
    if (p.pending) {
        first = end = count;
        return;
    }
    first = p.group + 1;
    end = first;
    while (end < count && p.nodes[end].kind != NodeKind::Group) ++end;
}

// Index of the selected group's key line for key; -1 when it has none.
int find_key(const Preferences& p, const std::string& key) {
    int first = 0, end = 0;
    group_range(p, first, end);
    for (int i = first; i < end; ++i)
        if (p.nodes[i].kind == NodeKind::Key && same_name(p.nodes[i].name, key)) return i;
    return -1;
}

void insert_node(Preferences& p, int at, PreferenceNode node) {
    p.nodes.insert(p.nodes.begin() + at, std::move(node));
    if (p.group >= at) ++p.group;
    if (p.group_step >= at) ++p.group_step;
    if (p.key_step >= at) ++p.key_step;
    p.last_written = at;
    p.changed = true;
}

} // namespace

int open_preferences(const std::string& path) {
    close_preferences();
    std::string bytes;
    if (path.empty() || !read_whole_file(path, bytes)) return 0;
    prefs.open = true;
    prefs.path = target_path(path);
    prefs.nodes = parse_file(bytes);
    return 1;
}

int open_preferences_bytes(const std::string& bytes) {
    close_preferences();
    if (bytes.size() > size_t(max_file_size)) return 0;
    prefs.open = true;
    prefs.nodes = parse_file(bytes);
    return 1;
}

int create_preferences(const std::string& path) {
    close_preferences();
    if (path.empty()) return 0;
    std::string target = target_path(path);
    if (!may_replace(target)) {
        noted_failure();
        return 0;
    }
    std::string temp;
    int descriptor = make_temp_file(target, temp);
    if (descriptor < 0) {
        // The reason the folder took no new file; an existing file may still be rewritten.
        const int no_temp = errno;
        if (!rewritable_in_place(target)) {
            failure_errno = no_temp;
            return 0;
        }
    }
    prefs.open = true;
    prefs.path = target;
    prefs.temp_descriptor = descriptor;
    prefs.temp_path = descriptor >= 0 ? temp : "";
    prefs.changed = true;
    return 1;
}

int select_preference_group(const std::string& name) {
    if (!prefs.open) return 0;
    prefs.pending = false;
    prefs.pending_name.clear();
    if (name.empty()) {
        prefs.group = -1;
        return 1;
    }
    for (int i = 0; i < int(prefs.nodes.size()); ++i) {
        if (prefs.nodes[i].kind == NodeKind::Group && same_name(prefs.nodes[i].name, name)) {
            prefs.group = i;
            return 1;
        }
    }
    prefs.pending = true;
    prefs.pending_name = name;
    return 0;
}

std::string read_preference_text(const std::string& key, const std::string& fallback) {
    if (!prefs.open) return fallback;
    int at = find_key(prefs, key);
    return at < 0 ? fallback : trim_right(prefs.nodes[at].value);
}

int32_t read_preference_integer(const std::string& key, int32_t fallback) {
    if (!prefs.open) return fallback;
    int at = find_key(prefs, key);
    if (at < 0) return fallback;
    const std::string& value = prefs.nodes[at].value;
    size_t i = 0;
    while (i < value.size() && is_blank(value[i])) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    // Unsigned arithmetic wraps instead of overflowing.
    uint32_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        number = number * 10u + uint32_t(value[i] - '0');
    return int32_t(negative ? 0u - number : number);
}

void write_preference_text(const std::string& key, const std::string& value) {
    if (!prefs.open) return;
    if (prefs.pending) {
        prefs.pending = false;
        insert_node(prefs, int(prefs.nodes.size()),
                    {NodeKind::Group, single_line(prefs.pending_name), ""});
        prefs.group = int(prefs.nodes.size()) - 1;
        prefs.pending_name.clear();
    }
    int at = find_key(prefs, key);
    if (at >= 0) {
        prefs.nodes[at].name = single_line(key);
        prefs.nodes[at].value = single_line(value);
        prefs.last_written = at;
        prefs.changed = true;
        return;
    }
    int first = 0, end = 0;
    group_range(prefs, first, end);
    insert_node(prefs, end, {NodeKind::Key, single_line(key), single_line(value)});
}

void write_preference_integer(const std::string& key, int64_t value) {
    write_preference_text(key, number_text(value));
}

void add_preference_comment(const std::string& text) {
    if (!prefs.open) return;
    int at = prefs.last_written >= 0 ? prefs.last_written + 1 : int(prefs.nodes.size());
    insert_node(prefs, at, {NodeKind::Comment, single_line(text), ""});
}

int close_preferences() {
    if (!prefs.open) return 1;
    bool ok = true;
    if (prefs.changed) {
        // A file created and never written stays empty.
        bool empty = prefs.nodes.empty() && prefs.last_written < 0;
        ok = write_atomically(prefs, empty ? std::string() : file_text(prefs.nodes));
    }
    release_preferences();
    return ok ? 1 : 0;
}

void release_preferences() {
    if (prefs.temp_descriptor >= 0) {
        close(prefs.temp_descriptor);
        unlink(prefs.temp_path.c_str());
    }
    prefs = Preferences{};
}

int examine_preference_groups() {
    if (!prefs.open) return 0;
    prefs.group_step = -1;
    prefs.group_stepped = false;
    return 1;
}

int next_preference_group() {
    if (!prefs.open) return 0;
    for (int i = prefs.group_step + 1; i < int(prefs.nodes.size()); ++i) {
        if (prefs.nodes[i].kind == NodeKind::Group) {
            prefs.group_step = i;
            prefs.group_stepped = true;
            prefs.group = i;
            prefs.pending = false;
            prefs.key_step = i;
            return 1;
        }
    }
    prefs.group_step = int(prefs.nodes.size());
    prefs.group_stepped = false;
    return 0;
}

std::string preference_group_name() {
    if (!prefs.open || !prefs.group_stepped) return "";
    return prefs.nodes[prefs.group_step].name;
}

int examine_preference_keys() {
    if (!prefs.open) return 0;
    prefs.key_step = prefs.pending ? int(prefs.nodes.size()) : prefs.group;
    return 1;
}

int next_preference_key() {
    if (!prefs.open) return 0;
    int first = 0, end = 0;
    group_range(prefs, first, end);
    for (int i = std::max(prefs.key_step + 1, first); i < end; ++i) {
        if (prefs.nodes[i].kind == NodeKind::Key) {
            prefs.key_step = i;
            return 1;
        }
    }
    prefs.key_step = end;
    return 0;
}

std::string preference_key_name() {
    if (!prefs.open || prefs.key_step < 0 || prefs.key_step >= int(prefs.nodes.size()) ||
        prefs.nodes[prefs.key_step].kind != NodeKind::Key)
        return "";
    return prefs.nodes[prefs.key_step].name;
}

std::string preference_key_value() {
    if (!prefs.open || prefs.key_step < 0 || prefs.key_step >= int(prefs.nodes.size()) ||
        prefs.nodes[prefs.key_step].kind != NodeKind::Key)
        return "";
    return trim_right(prefs.nodes[prefs.key_step].value);
}

std::string preferences_failure() {
    return failure_errno ? std::strerror(failure_errno) : "unknown error";
}
