/*
 * Reads, replaces and sets aside small files through POSIX calls, turning failures into a status
 * or a reason string. Both readers go through openSmall, which checks the file before and after
 * opening it and hands back a descriptor they must close; readUpTo then pulls the bytes under a
 * cap. The store reader looks at the header first, and only a complete read reaches decodeStore.
 * Writing fills a temporary file and renames it over the target. No state is kept between calls,
 * but the helpers report through errno, so it must be read before another system call changes it.
 */
#include "engine/io/StoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace engine::storefile {

namespace {

// Reads errno, so call it before any close or unlink that could overwrite the cause.
std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " '" + path + "': " + std::strerror(errno);
}

// Starts from a fresh result, so assigning it over a partly filled one also drops the bytes read
// so far.
ReadResult failed(ReadResult::Status status, std::string reason) {
    ReadResult r;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

// Why a file of this kind and size cannot be read; empty when it can.
std::string refusal(const struct stat& st, size_t maxBytes, const char* what) {
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? "a directory" : "not a regular file";
    // A size equal to maxBytes is still accepted.
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return std::to_string(st.st_size) + " bytes, more than " + what + " can be";
    return "";
}

// Appends up to `limit` bytes; false on a read error (errno set).
bool readUpTo(int fd, size_t limit, std::string* out) {
    char buf[16384];
    // A read may return less than asked for, so this loops until the limit or the end of the file.
    // Reaching the end early still counts as success; callers tell by the size of `out`.
    while (limit > 0) {
        ssize_t n = ::read(fd, buf, std::min(limit, sizeof buf));
        if (n < 0) {
            // A signal arrived before any data did, so nothing is lost by trying again.
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        out->append(buf, static_cast<size_t>(n));
        limit -= static_cast<size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // The kernel may take only part of the data; go on from the first byte not yet written.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The numbers of the files named prefix + decimal digits in dir.
std::vector<uint64_t> numberedFiles(const std::string& dir, const std::string& prefix) {
    std::vector<uint64_t> out;
    std::error_code ec;
    // A directory that cannot be listed sets ec and gives an empty list, the same as one with no
    // numbered files.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // At least one and at most nine characters may follow the prefix, which keeps n far from
        // overflowing.
        if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || name.compare(0, prefix.size(), prefix))
            continue;
        uint64_t n = 0;
        bool digits = true;
        for (size_t i = prefix.size(); i < name.size() && digits; ++i) {
            digits = name[i] >= '0' && name[i] <= '9';
            n = n * 10 + static_cast<uint64_t>(name[i] - '0');
        }
        if (digits) out.push_back(n);
    }
    // Directory order is arbitrary; setAside needs the highest number last and the oldest first.
    std::sort(out.begin(), out.end());
    return out;
}

// The format version of a header line "TFKV <n>\n" above ours, read on from `head` (the
// first bytes); 0 when it is no such line.
uint64_t newerVersion(int fd, std::string head) {
    static constexpr char kMagic[] = "TFKV ";
    static constexpr size_t kMaxDigits = 9;
    if (head.compare(0, sizeof kMagic - 1, kMagic) != 0) return 0;
    // The longest line allowed is 5 + 9 + 1 = 15 bytes. With "TFKV 12" in hand (7 bytes, no
    // newline yet), up to 8 more are read.
    if (head.find('\n') == std::string::npos && !readUpTo(fd, kMaxDigits + sizeof kMagic - head.size(), &head))
        return 0;
    size_t end = head.find('\n');
    // Needs one to nine digits before the newline.
    if (end == std::string::npos || end == sizeof kMagic - 1 || end > sizeof kMagic - 1 + kMaxDigits) return 0;
    uint64_t version = 0;
    for (size_t i = sizeof kMagic - 1; i < end; ++i) {
        // A leading zero is refused, so "TFKV 02" does not count as a newer format.
        if (head[i] < '0' || head[i] > '9' || (i == sizeof kMagic - 1 && head[i] == '0')) return 0;
        version = version * 10 + static_cast<uint64_t>(head[i] - '0');
    }
    return version > kStoreFormatVersion ? version : 0;
}

// Opens a regular file of at most maxBytes for reading; -1 with *fail set otherwise
// (Missing included).
int openSmall(const std::string& path, size_t maxBytes, const char* what, ReadResult* fail) {
    using Status = ReadResult::Status;
    struct stat st {};
    // A default ReadResult already means Missing. ENOTDIR counts as that too: a parent in the path
    // is not a directory, so the file cannot exist.
    if (::stat(path.c_str(), &st) != 0) {
        *fail = (errno == ENOENT || errno == ENOTDIR) ? ReadResult{} : failed(Status::Unreadable, std::strerror(errno));
        return -1;
    }
    // Judged by what it is before opening it: opening a pipe could wait for ever.
    if (std::string why = refusal(st, maxBytes, what); !why.empty()) {
        *fail = failed(Status::Corrupt, why);
        return -1;
    }
    // O_NONBLOCK keeps the open from hanging if a pipe has taken the file's place since the stat;
    // the fstat below then refuses it. O_NOCTTY keeps a terminal from becoming the controlling
    // one.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *fail = errno == ENOENT ? ReadResult{} : failed(Status::Unreadable, std::strerror(errno));
        return -1;
    }
    // It may have been swapped since the look above.
    if (::fstat(fd, &st) != 0) {
        *fail = failed(Status::Unreadable, std::strerror(errno));
    } else if (std::string why = refusal(st, maxBytes, what); !why.empty()) {
        *fail = failed(Status::Corrupt, why);
    } else {
        // The descriptor now belongs to the caller; the other outcomes fall through to the close.
        return fd;
    }
    ::close(fd);
    return -1;
}

}  // namespace

ReadResult read(const std::string& path) {
    using Status = ReadResult::Status;
    ReadResult r;
    int fd = openSmall(path, kMaxStoreFileBytes, "a store", &r);
    if (fd < 0) return r;
    // newerVersion gets a copy of these bytes and may read further on, but it runs only when they
    // differ from our header, so the full read below still continues right after the header.
    if (!readUpTo(fd, kStoreHeaderSize, &r.bytes)) {
        r = failed(Status::Unreadable, std::strerror(errno));
    } else if (uint64_t version = r.bytes == kStoreHeader ? 0 : newerVersion(fd, r.bytes)) {
        r = failed(Status::Newer, "format " + std::to_string(version) + ", newer than this release reads");
    } else if (r.bytes != kStoreHeader) {
        r = failed(Status::Corrupt, r.bytes.empty() ? "empty" : "not a store file");
    } else if (!readUpTo(fd, kMaxStoreFileBytes + 1 - kStoreHeaderSize, &r.bytes)) {
        r = failed(Status::Unreadable, std::strerror(errno));
    } else if (r.bytes.size() > kMaxStoreFileBytes) {
        // The limit above allows one byte over the cap, 1048577 in total, so growth after the size
        // check shows up here instead of being cut off silently.
        r = failed(Status::Corrupt, "grew past the size a store can be while being read");
    } else if (auto values = decodeStore(r.bytes, &r.reason)) {
        r.status = Status::Ok;
        r.values = std::move(*values);
    } else {
        // The reason is copied into the argument before r is overwritten, and the undecodable
        // bytes are dropped.
        r = failed(Status::Corrupt, r.reason);
    }
    ::close(fd);
    return r;
}

ReadResult readSmallFile(const std::string& path, size_t maxBytes) {
    using Status = ReadResult::Status;
    ReadResult r;
    int fd = openSmall(path, maxBytes, "this file", &r);
    if (fd < 0) return r;
    // One byte more than allowed, so that a file that grew is told apart from one of exactly
    // maxBytes.
    if (!readUpTo(fd, maxBytes + 1, &r.bytes))
        r = failed(Status::Unreadable, std::strerror(errno));
    else if (r.bytes.size() > maxBytes)
        r = failed(Status::Corrupt, "grew past its size limit while being read");
    else
        r.status = Status::Ok;
    ::close(fd);
    return r;
}

bool replaceAtomically(const std::string& dir, const std::string& path, const std::string& bytes,
                       std::string* error) {
    std::error_code ec;
    // The error is not looked at here: without the directory, the open below fails and reports it.
    fs::create_directories(dir, ec);
    // Beside the target, because rename cannot cross file systems. `dir` has to be the directory
    // holding `path`, since it is the one created and flushed.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = errnoText("cannot create", tmp);
        return false;
    }
    // The data must be on disk before the rename; otherwise a crash could leave the new name on an
    // empty or partial file.
    if (!writeAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
        *error = errnoText("cannot write", tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        *error = errnoText("cannot close", tmp);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        *error = errnoText("cannot replace", path);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself is durable only once the directory is on disk.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so failing to open the directory does not change the
    // result.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::string setAside(const std::string& dir, const std::string& path, const std::string& prefix, int keep,
                     std::string* error) {
    std::vector<uint64_t> taken = numberedFiles(dir, prefix);
    // With 3 and 7 taken this gives 8; gaps are not filled, so a higher number is always a later
    // file.
    const uint64_t next = taken.empty() ? 1 : taken.back() + 1;
    std::string aside = dir + "/" + prefix + std::to_string(next);
    // Only renamed, never read or copied: it may be huge, or a pipe.
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        *error = std::strerror(errno);
        return "";
    }
    taken.push_back(next);
    std::error_code ec;
    // Drops from the low end: with 3, 7 and 8 and keep 2, only 3 goes. A keep below 1 counts as 1,
    // which spares the file just renamed. remove_all is used because what was set aside may be a
    // directory.
    for (size_t i = 0; i + static_cast<size_t>(std::max(keep, 1)) < taken.size(); ++i)
        fs::remove_all(dir + "/" + prefix + std::to_string(taken[i]), ec);
    // Failing to remove old files goes unreported, as the rename itself succeeded.
    return aside;
}

}  // namespace engine::storefile
