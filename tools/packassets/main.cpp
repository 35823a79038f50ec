// packassets: packs the runtime tree into a zip archive with every file under "assets/", as an
// Android package holds its game files, so that the game can run from it (--res ARCHIVE).
//
//   packassets TREE LIST OUT.zip
//
// LIST names the files to pack, one path under TREE a line (the resource build's outputs).
// Entries are sorted, dated 1980-01-01 and written the same every time; pictures and sounds,
// compressed already, are stored as they are (as Android's packager leaves them), the rest
// deflated. The archive is written beside OUT and renamed over it when complete.
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "packassets: %s\n", what.c_str());
    return 1;
}

bool storedAsIs(const std::string& name) {
    for (std::string ext : {".png", ".jpg", ".jpeg", ".mp3", ".ogg"})
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: packassets TREE LIST OUT.zip");
    fs::path tree = fs::absolute(argv[1]).lexically_normal();
    std::ifstream list(argv[2]);
    if (!list) return fail(std::string("cannot read the list ") + argv[2]);
    std::vector<std::string> names;
    for (std::string line; std::getline(list, line);) {
        if (line.empty()) continue;
        fs::path rel = fs::path(line).lexically_normal().lexically_relative(tree);
        if (rel.empty() || *rel.begin() == "..") return fail("'" + line + "' is not under " + tree.string());
        if (!fs::is_regular_file(tree / rel)) return fail("'" + line + "' is missing");
        names.push_back(rel.generic_string());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (names.empty()) return fail("nothing to pack");

    std::string out = argv[3];
    std::string partial = out + ".partial";
    std::error_code ec;
    fs::remove(partial, ec);
    int code = 0;
    zip_t* archive = zip_open(partial.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive) return fail("cannot create " + partial);
    const time_t kDosEpoch = 315532800;  // 1980-01-01, the first date a zip entry can carry
    for (const auto& name : names) {
        std::string file = (tree / name).string();
        zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
        std::string entry = "assets/" + name;
        zip_int64_t index = source ? zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            std::string why = zip_strerror(archive);
            zip_discard(archive);
            return fail("cannot add " + file + ": " + why);
        }
        auto i = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, i, storedAsIs(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_mtime(archive, i, kDosEpoch, 0) != 0) {
            std::string why = zip_strerror(archive);
            zip_discard(archive);
            return fail(entry + ": " + why);
        }
    }
    if (zip_close(archive) != 0) {
        std::string why = zip_strerror(archive);
        zip_discard(archive);
        return fail("cannot write " + partial + ": " + why);
    }
    fs::rename(partial, out, ec);
    if (ec) return fail("cannot rename " + partial + " to " + out + ": " + ec.message());
    std::printf("packassets: %zu files in %s\n", names.size(), out.c_str());
    return 0;
}
