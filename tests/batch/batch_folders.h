// The folders of a batch test: a temporary source and base folder in the
// settings, and items for plain archives made as files in the source folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "batch/archive_set.h"
#include "batch/batch_settings.h"
#include "tests/fakes/temp_folder.h"

struct BatchFolders {
    explicit BatchFolders(const std::string& prefix) : dir(prefix) {
        settings.sourceFolder = dir / "src";
        settings.baseFolder = dir / "out";
        dir.folder("src");
    }

    // An item per name; the archive file is made unless it exists.
    std::vector<BatchItem> plainItems(const std::vector<std::string>& names) const {
        std::vector<BatchItem> items;
        for (const std::string& name : names) {
            if (!std::filesystem::exists(dir / ("src/" + name)))
                dir.file("src/" + name);
            items.push_back(batchItemFor(settings.sourceFolder, name));
        }
        return items;
    }

    TempFolder dir;
    BatchSettings settings;
};
