// Gathering the batch sources: see batch_sources.h.
#include "cli/batch_sources.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <set>

#include "cli/cli_texts.h"
#include "cli/printable.h"

namespace fs = std::filesystem;

namespace {

// The folder a source stands for: itself, or the folder of an archive file.
struct Source {
    // Turns the sources named on the command line into one list of batch items without duplicates.
    // Each source is first made absolute and sorted into folder or archive file, and the first one
    // that is neither ends the work with an error text. Only when all are resolved is their common
    // folder known, so listing and renaming the items relative to it come in a second pass.
    fs::path folder;
    std::string file;  // empty for a folder
};

// Needs at least one source. Whole path parts are compared, not letters: "/data/a" and "/data/ab"
// share "/data". Each round can only shorten the result.
fs::path commonFolder(const std::vector<Source>& sources) {
    fs::path common = sources.front().folder;
    for (const Source& source : sources) {
        fs::path shared;
        auto a = common.begin();
        auto b = source.folder.begin();
        for (; a != common.end() && b != source.folder.end() && *a == *b; ++a, ++b)
            shared /= *a;
        common = shared;
    }
    return common.empty() ? fs::path("/") : common;
}

// `name` (relative to `folder`) made relative to `root`.
std::string underRoot(const fs::path& root, const fs::path& folder, const std::string& name) {
    // An empty name must stay empty, since joining it would yield the folder's own path and an
    // empty missingPart would turn into a name. Otherwise root "/data", folder "/data/a" and
    // "x.zip" give "a/x.zip".
    if (name.empty())
        return name;
    return (folder / name).lexically_relative(root).generic_string();
}

BatchItem rebased(BatchItem item, const fs::path& root, const fs::path& folder) {
    item.name = underRoot(root, folder, item.name);
    for (std::string& part : item.parts)
        part = underRoot(root, folder, part);
    item.missingPart = underRoot(root, folder, item.missingPart);
    return item;
}

bool looksLikeArchive(const std::string& given) {
    std::string extension = fs::path(given).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".zip";
}

std::string missingSourceText(const std::string& given, bool several) {
    if (given.empty())
        return clitext::kNoFolder;
    // symlink_status looks at the link itself, so a link whose target is gone counts as present
    // here and gets the folder text instead.
    if (looksLikeArchive(given) && !fs::exists(fs::symlink_status(given)))
        return clitext::kArchiveNotFound + printable(given, false);
    return several ? std::string(clitext::kFolderNotFound) + " " + printable(given, false)
                   : std::string(clitext::kFolderNotFound);
}

}  // namespace

std::string absoluteSourcePath(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error)
        return path;
    std::string text = absolute.lexically_normal().string();
    // Normalising keeps a closing slash, which would leave an empty last part and upset
    // parent_path, filename and the comparison of folders. The length test spares "/" itself.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

BatchSources collectBatchSources(const std::vector<std::string>& sources, bool recurse) {
    BatchSources result;
    std::vector<Source> resolved;
    for (const std::string& given : sources) {
        const fs::path path = absoluteSourcePath(given);
        struct stat info {};
        // stat follows links, so a link to a folder is searched like the folder.
        const bool exists = !given.empty() && ::stat(path.c_str(), &info) == 0;
        if (exists && S_ISDIR(info.st_mode)) {
            resolved.push_back({path, {}});
        } else if (exists && looksLikeArchive(given)) {
            // An archive given directly: one item (a FIFO or device is
            // refused by the run itself, without opening it). Other files
            // are not taken for archives, as in the folder search.
            resolved.push_back({path.parent_path(), path.filename().string()});
        } else {
            result.error = missingSourceText(given, sources.size() > 1);
            return result;
        }
    }
    const fs::path root = commonFolder(resolved);
    result.root = root.string();
    std::set<std::string> seen;
    for (const Source& source : resolved) {
        std::vector<BatchItem> items =
            source.file.empty()
                ? listBatchItems(source.folder.string(), recurse)
                : std::vector<BatchItem>{batchItemFor(source.folder.string(), source.file)};
        for (BatchItem& item : items) {
            BatchItem named = rebased(std::move(item), root, source.folder);
            // Names share one root, so equal names mean the same path: "/data" and "/data/a.zip"
            // both yield "a.zip", and the second insert is refused. The set takes its own copy
            // before the item is moved.
            if (seen.insert(named.name).second)
                result.items.push_back(std::move(named));
        }
    }
    return result;
}
