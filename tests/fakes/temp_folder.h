// A temporary folder for tests that touch files: created empty under TMPDIR
// (or /tmp), removed with everything in it when it goes out of scope.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

class TempFolder {
  public:
    // `prefix` names the folder, so a leftover one shows which tests made it.
    explicit TempFolder(const std::string& prefix = "ravelbox-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        // Without a folder every path below would point at the file system's
        // root, so a test must not go on.
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder " + pattern);
        path_ = pattern;
    }
    ~TempFolder() {
        makeRemovable();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's absolute path, without a trailing "/".
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    // Creates a file (and its missing folders) holding `content`.
    std::string file(const std::string& relative, const std::string& content = "x") const {
        std::string full = *this / relative;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }
    std::string folder(const std::string& relative) const {
        std::string full = *this / relative;
        std::filesystem::create_directories(full);
        return full;
    }
    // A symbolic link at `relative` pointing to `target` (taken as given).
    void link(const std::string& target, const std::string& relative) const {
        std::filesystem::create_symlink(target, *this / relative);
    }
    void pipe(const std::string& relative) const { mkfifo((*this / relative).c_str(), 0600); }

  private:
    // Tests that take away write or search rights from a folder inside would
    // otherwise leave it behind.
    void makeRemovable() const {
        namespace fs = std::filesystem;
        std::error_code error;
        chmod(path_.c_str(), 0700);
        for (auto it = fs::recursive_directory_iterator(
                 path_, fs::directory_options::skip_permission_denied, error);
             it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_directory(error) && !it->is_symlink(error))
                chmod(it->path().c_str(), 0700);
        }
    }

    std::string path_;
};
