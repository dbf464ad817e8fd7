/*
 * Provides file reads and writes, deletion, folders, read-only bits, hiding and folder listings,
 * with failures thrown as FileError whose message reads like Could not open "notes.txt": No such
 * file or directory. Whole-file writes go through a TemporaryFile in the target's folder and a
 * rename, so the old contents stay until the new ones are complete. A name is hidden if it starts
 * with a dot or is listed in its folder's ".hidden" file. Listings drop hidden names and come in
 * an error-code form and a throwing form that wraps it.
 */
#include "quenmoor/platform/files.h"

#include "quenmoor/platform/file_publishing.h"
#include "quenmoor/platform/text_case.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

#ifndef _WIN32
#include <unistd.h>
#else
#include <process.h>
#endif

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// With an empty reason the message ends at the closing quote of the path.
std::string describe(std::string operation, const fs::path& path, const std::string& reason) {
    std::string text = "Could not " + operation + " \"" + path.string() + "\"";
    if (!reason.empty()) text += ": " + reason;
    return text;
}

// Empty when errno is 0; callers clear errno before stream calls, which need not set it, so such a
// failure shows no reason rather than a stale one.
std::string lastError() {
    return errno ? std::strerror(errno) : std::string{};
}

constexpr const char* kListOperation = "list the folder";

// The names a folder's ".hidden" file lists. A folder without one hides nothing; one that cannot be
// read sets error, since the listing would show what it hides.
std::vector<std::string> hiddenNames(const fs::path& folder, std::error_code& error) {
    std::vector<std::string> names;
    const fs::path list = folder / ".hidden";
    errno = 0;
    std::ifstream in(list, std::ios::binary);
    // If the list exists but could not be opened, that is an error, errno or EIO when none was
    // set; an error already in error is kept.
    if (!in) {
        const int reason = errno ? errno : EIO;
        std::error_code ec;
        if (fs::exists(list, ec) && !error) error = std::error_code(reason, std::generic_category());
        return names;
    }
    std::string line;
    while (std::getline(in, line)) {
        // CRLF lines lose the CR and blank lines are skipped; other whitespace stays, and matching
        // is exact and case-sensitive.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names.push_back(line);
    }
    return names;
}

bool hiddenIn(const std::string& name, const std::vector<std::string>& hidden) {
    return (!name.empty() && name[0] == '.') || std::find(hidden.begin(), hidden.end(), name) != hidden.end();
}

// Calls take for each entry of a folder. A missing folder has none; a folder that cannot be read,
// or whose reading fails part-way, sets error. take judges its entry with its own error code: an
// entry gone meanwhile, or a dangling link, is just no file.
template <class Take> void forEachEntry(const fs::path& folder, std::error_code& error, Take take) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec == std::errc::no_such_file_or_directory) return;
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        take(*it, entryError);
        if (entryError && entryError != std::errc::no_such_file_or_directory && !error) error = entryError;
    }
    // An iterator failure ends the loop and is recorded only if no error came first.
    if (ec && !error) error = ec;
}

// Turns any error from the error-code listing into a FileError for "list the folder", dropping the
// names gathered.
template <class List> std::vector<std::string> throwingListing(const fs::path& folder, List list) {
    std::error_code error;
    std::vector<std::string> names = list(error);
    if (error) throw FileError(kListOperation, folder, error.message());
    return names;
}

} // namespace

FileError::FileError(std::string operation, const fs::path& path, const std::string& reason)
    : std::runtime_error(describe(operation, path, reason)), operation_(std::move(operation)), path_(path),
      reason_(reason) {}

std::vector<std::uint8_t> readWholeFile(const fs::path& path) {
    errno = 0;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw FileError("open", path, lastError());
    // One read of the size the file has now, then whatever it has grown by meanwhile.
    const std::streamoff size = in.tellg();
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // If the file shrank, gcount trims the buffer to what was read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // good() holds only if the read filled the buffer, so growth is appended; a file that reports
    // size 0 is read entirely here.
    if (!in.bad() && in.good())
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw FileError("read", path, lastError());
    return bytes;
}

// Reads up to count bytes from offset, clipped to the end: a 100-byte file with offset 90 and
// count 50 gives 10 bytes, and an offset at or past the end gives none. A shorter read than that
// throws.
std::vector<std::uint8_t> readBytesAt(const fs::path& path, std::uint64_t offset, std::size_t count) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("open", path, lastError());
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::uint64_t>(in.tellg());
    if (offset >= size) return {};
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, size - offset));
    std::vector<std::uint8_t> bytes(n);
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n));
    if (!in) throw FileError("read", path, lastError());
    return bytes;
}

void writeBytesAt(const fs::path& path, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    errno = 0;
    // Opened for reading too, so the rest of the file is kept; an output-only stream would
    // truncate it.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) {
        // Missing: create it, then open it again for writing in place.
        std::ofstream create(path, std::ios::binary);
        if (!create) throw FileError("create", path, lastError());
        create.close();
        out.open(path, std::ios::binary | std::ios::in | std::ios::out);
        if (!out) throw FileError("open", path, lastError());
    }
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close so failures flushing the stream's buffer are caught.
    if (!out) throw FileError("write", path, lastError());
}

namespace {

// Where the bytes for path go: through a link to the file it names, as a write in place would; a
// bare file name is in the working folder.
fs::path linkedTarget(const fs::path& path) {
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path linked = fs::canonical(path, ec);
        // A dangling or unresolvable link leaves the path as given.
        if (!ec) target = linked;
    }
    // "notes.txt" becomes "./notes.txt", so its parent is "." rather than empty; the temporary is
    // created in that parent.
    return target.has_parent_path() ? target : fs::path(".") / target;
}

// The temporary sits in the target's folder, so the rename stays within one file system, and an
// existing regular file's permissions are copied to it, failures ignored. Errors are rethrown
// naming path, not the temporary or the link target.
void writeWhole(const fs::path& path, std::span<const std::uint8_t> bytes, bool flush) {
    const fs::path target = linkedTarget(path);
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
#ifndef _WIN32
    // A file this user may not write keeps its bytes, as it would if it were written in place.
    if (fs::exists(old) && ::access(target.c_str(), W_OK) != 0) throw FileError("create", path, lastError());
#endif
    try {
        TemporaryFile temporary(target.parent_path(), "whole");
        temporary.append(bytes);
        if (fs::is_regular_file(old)) fs::permissions(temporary.path(), old.permissions(), ec);
        temporary.replace(target, flush);
    } catch (const FileError& e) {
        throw FileError(e.operation(), path, e.reason());
    }
}

} // namespace

void writeWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    writeWhole(path, bytes, true);
}

// As writeWholeFile, but flushes neither the file nor its folder.
void writeRemadeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    writeWhole(path, bytes, false);
}

void copyFileReplacing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) throw FileError("copy \"" + from.string() + "\" to", to, ec.message());
}

// A file already missing is not an error, since fs::remove reports that without setting ec.
void deleteFile(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) throw FileError("delete", path, ec.message());
}

// Creates missing parents too; an existing folder is fine, but a path that exists as something
// else throws.
void createFolder(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) throw FileError("create the folder", path, ec.message());
}

bool isHidden(const fs::path& path) {
    std::error_code unreadable; // an unreadable list hides nothing; writing to it would fail
    return hiddenIn(path.filename().string(), hiddenNames(path.parent_path(), unreadable));
}

// Unless the name is already hidden, which includes every dot-name, appends it to the folder's
// ".hidden" list, adding a newline first if the last line lacks one, and rewrites the list whole
// with writeWholeFile.
void setHidden(const fs::path& path) {
    const std::string name = path.filename().string();
    if (isHidden(path)) return;
    const fs::path list = path.parent_path() / ".hidden";
    std::vector<std::uint8_t> bytes;
    if (fs::exists(list)) bytes = readWholeFile(list);
    if (!bytes.empty() && bytes.back() != '\n') bytes.push_back('\n');
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back('\n');
    writeWholeFile(list, bytes);
}

// Clears the write bit for owner, group and others; isReadOnly is true only when all three are
// clear and the status could be read.
void setReadOnly(const fs::path& path) {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ec);
    if (ec) throw FileError("make read-only", path, ec.message());
}

bool isReadOnly(const fs::path& path) {
    std::error_code ec;
    const auto perms = fs::status(path, ec).permissions();
    return !ec && (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
                      fs::perms::none;
}

// Adding an entry needs both write and search permission on the folder; on Windows only that the
// path is a folder is checked.
bool canWriteIn(const fs::path& folder) {
#ifdef _WIN32
    std::error_code ec;
    return fs::is_directory(folder, ec);
#else
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
#endif
}

// Regular, unhidden files whose names end in extension compared without case, so ".PNG" matches
// ".png" and an empty extension matches every file. Names found before an error are still returned
// alongside it.
std::vector<std::string> listFiles(const fs::path& folder, const std::string& extension,
                                   std::error_code& error) {
    error.clear();
    std::vector<std::string> names;
    const auto hidden = hiddenNames(folder, error);
    const std::string ext = lowercased(extension);
    forEachEntry(folder, error, [&](const fs::directory_entry& entry, std::error_code& entryError) {
        if (!entry.is_regular_file(entryError)) return;
        const std::string name = entry.path().filename().string();
        if (hiddenIn(name, hidden)) return;
        if (name.size() < ext.size() || lowercased(name.substr(name.size() - ext.size())) != ext) return;
        names.push_back(name);
    });
    sortWithoutCase(names);
    return names;
}

std::vector<std::string> listFiles(const fs::path& folder, const std::string& extension) {
    return throwingListing(folder,
                           [&](std::error_code& error) { return listFiles(folder, extension, error); });
}

// Unhidden subfolders in the order iteration yields them, not sorted as listFiles is.
std::vector<std::string> listSubfolders(const fs::path& folder, std::error_code& error) {
    error.clear();
    std::vector<std::string> names;
    const auto hidden = hiddenNames(folder, error);
    forEachEntry(folder, error, [&](const fs::directory_entry& entry, std::error_code& entryError) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(entryError) && !hiddenIn(name, hidden)) names.push_back(name);
    });
    return names;
}

std::vector<std::string> listSubfolders(const fs::path& folder) {
    return throwingListing(folder, [&](std::error_code& error) { return listSubfolders(folder, error); });
}

// The same message the throwing listings put in their FileError.
std::string listingFailure(const fs::path& folder, const std::error_code& error) {
    return describe(kListOperation, folder, error.message());
}

} // namespace quenmoor
