// Installing the compiled-in catalogue: see catalogues.h.
#include "translations/catalogues.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "support/qm_catalogue.h"
#include "support/translation.h"

extern const std::uint8_t kCatalogueEn[];
extern const std::size_t kCatalogueEnSize;

void useLanguage(Language language) {
    if (language != Language::English) {
        translation::install(nullptr);
        return;
    }
    std::optional<QmCatalogue> english =
        QmCatalogue::read(std::span(kCatalogueEn, kCatalogueEnSize));
    // A catalogue that does not read leaves the texts in German.
    translation::install(english ? std::make_unique<QmCatalogue>(std::move(*english)) : nullptr);
}
