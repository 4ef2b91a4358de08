// A temporary folder for tests that touch files: created empty, removed with
// everything in it when the test ends.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
  public:
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/ravelbox-test-XXXXXX";
        path_ = mkdtemp(templ.data()) ? templ : std::string();
    }
    ~TempFolder() {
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
    std::string path_;
};
