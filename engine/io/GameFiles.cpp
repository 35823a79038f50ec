/*
 * Serves game files by relative name from a folder on disk or from a zip archive read through
 * libzip. GameFiles::open() looks at what the location is and builds the matching source: a folder
 * is accepted as it stands, while an archive must first open and show at least one file under the
 * prefix. Either source returns a whole file as one byte vector and reports a failed read as
 * nullopt with a log line. The archive handle is shared by the threads that read, so ZipFiles
 * holds its mutex for the whole of a lookup or read.
 */
#include "engine/io/GameFiles.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

class FolderFiles : public GameFiles {
public:
    explicit FolderFiles(fs::path root) : root_(std::move(root)) {}
    bool isFile(const std::string& name) const override {
        std::error_code ec;
        // The error_code overload does not throw: a failed query simply counts as "not a file".
        return fs::is_regular_file(root_ / name, ec);
    }
    std::optional<std::vector<uint8_t>> read(const std::string& name) const override {
        return readDiskFile((root_ / name).string());
    }
    bool isArchive() const override { return false; }
private:
    fs::path root_;
};

// libzip's archive handle is not to be shared between threads: one lock around every use.
class ZipFiles : public GameFiles {
public:
    ZipFiles(std::string path, zip_t* archive) : path_(std::move(path)), archive_(archive) {}
    // ZipFiles owns the handle from construction on. Nothing is locked here, so no read may still
    // be running when the object goes.
    ~ZipFiles() override { zip_discard(archive_); }

    bool isFile(const std::string& name) const override {
        // std::mutex is not recursive, so locate() takes no lock itself and relies on its callers
        // to hold it.
        std::lock_guard<std::mutex> lock(mutex_);
        return locate(name) >= 0;
    }

    std::optional<std::vector<uint8_t>> read(const std::string& name) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        zip_int64_t index = locate(name);
        if (index < 0) {
            ENGINE_LOG_ERROR("'%s' is not in the game files '%s'", name.c_str(), path_.c_str());
            return std::nullopt;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            ENGINE_LOG_ERROR("'%s' in '%s': %s", name.c_str(), path_.c_str(), zip_strerror(archive_));
            return std::nullopt;
        }
        // Checked before the buffer is allocated, because its size comes straight from what the
        // archive claims.
        if (st.size > kMaxFileBytes) {
            ENGINE_LOG_ERROR("'%s' in '%s' is larger than a game file can be", name.c_str(), path_.c_str());
            return std::nullopt;
        }
        zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
        if (!file) {
            ENGINE_LOG_ERROR("cannot read '%s' in '%s': %s", name.c_str(), path_.c_str(), zip_strerror(archive_));
            return std::nullopt;
        }
        std::vector<uint8_t> data(static_cast<size_t>(st.size));
        zip_uint64_t done = 0;
        bool ok = true;
        while (done < st.size) {
            // zip_fread() may return less than asked for, hence the loop. Zero before st.size
            // bytes means the entry ended early, a negative value means a read or decompression
            // error.
            zip_int64_t n = zip_fread(file, data.data() + done, st.size - done);
            if (n <= 0) {
                ok = false;
                break;
            }
            done += static_cast<zip_uint64_t>(n);
        }
        // The checksum is verified once the whole entry is read: one more read sees the end.
        char probe;
        if (ok && zip_fread(file, &probe, 1) != 0) ok = false;
        // The error text belongs to the open entry, so it is logged before zip_fclose().
        if (!ok)
            ENGINE_LOG_ERROR("'%s' in '%s' is damaged: %s", name.c_str(), path_.c_str(),
                             zip_error_strerror(zip_file_get_error(file)));
        zip_fclose(file);
        if (!ok) return std::nullopt;
        return data;
    }

    bool isArchive() const override { return true; }

private:
    // Folders have entries of their own ("assets/sound/"); they are no files.
    zip_int64_t locate(const std::string& name) const {
        if (name.empty() || name.back() == '/') return -1;
        // "sound/a.ogg" is looked up as "assets/sound/a.ogg"; a name that is not found gives -1.
        std::string entry = kArchivePrefix + name;
        return zip_name_locate(archive_, entry.c_str(), ZIP_FL_ENC_RAW);
    }

    std::string path_;
    zip_t* archive_;
    mutable std::mutex mutex_;
};

std::unique_ptr<GameFiles> openArchive(const std::string& path, std::string* error) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t e;
        // zip_open() reports only a number; a zip_error_t is needed to turn it into text, which is
        // copied before the error is released.
        zip_error_init_with_code(&e, code);
        *error = std::string("not a readable zip archive (") + zip_error_strerror(&e) + ")";
        zip_error_fini(&e);
        return nullptr;
    }
    zip_int64_t entries = zip_get_num_entries(archive, 0);
    size_t files = 0;
    const std::string prefix = GameFiles::kArchivePrefix;
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!name) continue;
        std::string n = name;
        // The prefix has 7 characters: "assets/a" counts, but "assets/" and "assets/sound/" do
        // not.
        if (n.size() > prefix.size() && n.compare(0, prefix.size(), prefix) == 0 && n.back() != '/') ++files;
    }
    if (files == 0) {
        // Until a ZipFiles takes the handle over, this function has to release it.
        zip_discard(archive);
        *error = "the archive holds no game files under " + prefix;
        return nullptr;
    }
    return std::make_unique<ZipFiles>(path, archive);
}

}  // namespace

std::unique_ptr<GameFiles> GameFiles::open(const std::string& location, std::string* error) {
    std::string ignored;
    // From here on `error` can be written without a null check, also in openArchive().
    if (!error) error = &ignored;
    error->clear();
    std::error_code ec;
    auto status = fs::status(location, ec);
    if (ec || !fs::exists(status)) {
        *error = "no such folder or archive";
        return nullptr;
    }
    if (fs::is_directory(status)) return std::make_unique<FolderFiles>(location);
    if (!fs::is_regular_file(status)) {
        *error = "neither a folder nor an archive";
        return nullptr;
    }
    return openArchive(location, error);
}

std::optional<std::vector<uint8_t>> GameFiles::readDiskFile(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (!ec && size > GameFiles::kMaxFileBytes) {
        ENGINE_LOG_ERROR("'%s' is larger than a game file can be", path.c_str());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ENGINE_LOG_ERROR("cannot read '%s'", path.c_str());
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    char buf[65536];
    // The last read is usually short and fails, yet gcount() still holds its bytes. A file of
    // 70000 bytes comes as 65536, then 4464, then a read of 0 that ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        data.insert(data.end(), reinterpret_cast<uint8_t*>(buf), reinterpret_cast<uint8_t*>(buf) + in.gcount());
    // Only bad() marks an I/O error; fail() is set at every normal end of file. An empty file
    // gives an empty vector, not nullopt.
    if (in.bad()) {
        ENGINE_LOG_ERROR("cannot read '%s'", path.c_str());
        return std::nullopt;
    }
    return data;
}

}  // namespace engine
