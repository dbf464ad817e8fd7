#include "quenmoor/platform/files.h"

#include "quenmoor/platform/text_case.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

std::string describe(std::string operation, const fs::path& path, const std::string& reason) {
    std::string text = "Could not " + operation + " \"" + path.string() + "\"";
    if (!reason.empty()) text += ": " + reason;
    return text;
}

std::string lastError() {
    return errno ? std::strerror(errno) : std::string{};
}

std::vector<std::string> hiddenNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::ifstream in(folder / ".hidden", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names.push_back(line);
    }
    return names;
}

bool hiddenIn(const std::string& name, const std::vector<std::string>& hidden) {
    return (!name.empty() && name[0] == '.') || std::find(hidden.begin(), hidden.end(), name) != hidden.end();
}

} // namespace

FileError::FileError(std::string operation, const fs::path& path, const std::string& reason)
    : std::runtime_error(describe(operation, path, reason)), operation_(std::move(operation)), path_(path) {}

std::vector<std::uint8_t> readWholeFile(const fs::path& path) {
    errno = 0;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw FileError("open", path, lastError());
    // One read of the size the file has now, then whatever it has grown by meanwhile.
    const std::streamoff size = in.tellg();
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (!in.bad() && in.good())
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw FileError("read", path, lastError());
    return bytes;
}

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

void writeWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw FileError("create", path, lastError());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw FileError("write", path, lastError());
}

void writeBytesAt(const fs::path& path, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    errno = 0;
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
    if (!out) throw FileError("write", path, lastError());
}

void copyFileReplacing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) throw FileError("copy \"" + from.string() + "\" to", to, ec.message());
}

void deleteFile(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) throw FileError("delete", path, ec.message());
}

void createFolder(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) throw FileError("create the folder", path, ec.message());
}

bool isHidden(const fs::path& path) {
    return hiddenIn(path.filename().string(), hiddenNames(path.parent_path()));
}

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

std::vector<std::string> listFiles(const fs::path& folder, const std::string& extension) {
    std::vector<std::string> names;
    std::error_code ec;
    const auto hidden = hiddenNames(folder);
    const std::string ext = lowercased(extension);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (hiddenIn(name, hidden)) continue;
        if (name.size() < ext.size() || lowercased(name.substr(name.size() - ext.size())) != ext) continue;
        names.push_back(name);
    }
    sortWithoutCase(names);
    return names;
}

std::vector<std::string> listSubfolders(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) names.push_back(it->path().filename().string());
    return names;
}

} // namespace quenmoor
