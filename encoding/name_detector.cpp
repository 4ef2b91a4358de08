// Choosing an archive's code page: see name_detector.h.
#include "encoding/name_detector.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "encoding/code_page_converter.h"
#include "encoding/name_scorer.h"
#include "encoding/utf8_text.h"

namespace nameenc {
namespace {

// Charged once per name the page cannot read. Such a reading can no longer win, so the penalty
// only weakens it as a rival in decide.
constexpr double kInvalidName = -10.0;
// A local header name that reads as the same text in the partner page (or
// as UTF-8) is near proof: some writers store the DOS and the Windows form.
constexpr double kMatchingPair = 8.0;
// A reading with more odd characters than this share of its characters is
// not plausible, however it compares with the others.
constexpr double kPlausibleOddShare = 0.15;
// The lead the best reading needs over the best different one to be sure:
// a few points, and more for archives with many characters.
constexpr double kSureMargin = 2.0;
// Takes over from the flat margin above 10 characters: 30 characters need a lead of 6 points.
constexpr double kSureMarginPerCharacter = 0.2;

// How one page reads the whole sample. `names` has one entry per sample in sample order, empty
// where the page failed, so that two readings can be compared as a whole.
struct Reading {
    NameEncoding page;
    std::vector<std::optional<std::string>> names;
    double score = 0;
    int invalid = 0;
    int oddities = 0;
    int characters = 0;

    // With 10 characters the limit is 1.5, so one oddity passes and two do not. A single
    // unreadable name rules the page out.
    bool plausible() const { return invalid == 0 && oddities <= kPlausibleOddShare * characters; }
};

// Tells whether the local header's bytes spell the same text in another encoding. For example,
// central byte 84 read as IBM437 and local byte E4 read as CP1252 both give "ä".
bool pairMatches(NameEncoding page, const NameSample& sample, const std::string& reading) {
    // Equal bytes are the same form stored twice and say nothing about the page.
    if (sample.local.empty() || sample.local == sample.central) {
        return false;
    }
    if (isValidUtf8(sample.local) && sample.local == reading) {
        return true;
    }
    std::optional<NameEncoding> partner = partnerPage(page);
    if (!partner) {
        return false;
    }
    CodePageConverter converter(*partner);
    std::optional<std::string> local = converter.toUtf8(sample.local);
    return local && *local == reading;
}

Reading readAll(NameEncoding page, std::span<const NameSample> samples) {
    Reading reading{page, {}, 0, 0, 0, 0};
    CodePageConverter converter(page);
    reading.names.reserve(samples.size());
    for (const NameSample& sample : samples) {
        std::optional<std::string> text = converter.toUtf8(sample.central);
        if (!text) {
            reading.score += kInvalidName;
            ++reading.invalid;
        } else {
            NameScore score = scoreName(page, sample.central, *text);
            reading.score += score.score;
            reading.oddities += score.oddities;
            reading.characters += score.characters;
            if (pairMatches(page, sample, *text)) {
                reading.score += kMatchingPair;
            }
        }
        // Pushed for failed names too, which keeps the positions aligned between pages.
        reading.names.push_back(std::move(text));
    }
    return reading;
}

std::size_t bytesOf(std::span<const NameSample> samples) {
    std::size_t bytes = 0;
    for (const NameSample& sample : samples) {
        bytes += sample.central.size() + sample.local.size();
    }
    return bytes;
}

// Every n-th name, n chosen so both limits hold.
std::vector<NameSample> evenSample(std::span<const NameSample> samples) {
    // The added 1 keeps the step from being zero. 5,000 names with 100,000 bytes in all give 3 by
    // count and 1 by bytes, so step 3 picks 1,667 names.
    const std::size_t byCount = samples.size() / kMaxScoredNames + 1;
    const std::size_t byBytes = bytesOf(samples) / kMaxScoredBytes + 1;
    const std::size_t step = std::max(byCount, byBytes);
    std::vector<NameSample> picked;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < samples.size() && picked.size() < kMaxScoredNames; i += step) {
        bytes += samples[i].central.size() + samples[i].local.size();
        // The step only holds the bytes down on average; long names may fall on the picked
        // positions, so the sum is checked again. The first name is kept whatever its length.
        if (!picked.empty() && bytes > kMaxScoredBytes) {
            break;
        }
        picked.push_back(samples[i]);
    }
    return picked;
}

// Picks the plausible reading with the highest score, then measures its lead to tell Sure from
// Guessed.
EncodingChoice decide(const std::vector<Reading>& readings) {
    const Reading* best = nullptr;
    for (const Reading& r : readings) {
        // The strict comparison leaves a tie with the earlier page, so the order of
        // candidateCodePages matters.
        if (r.plausible() && (best == nullptr || r.score > best->score)) {
            best = &r;
        }
    }
    if (best == nullptr) {
        return {NameEncoding::Cp437, Confidence::Guessed};
    }
    std::optional<double> rival;
    for (const Reading& r : readings) {
        // Pages that give the same text for every name do not compete: if IBM437 and IBM850 read
        // all names alike, either choice is right. Implausible readings still count as rivals and
        // can lower the confidence.
        if (&r != best && r.names != best->names && (!rival || r.score > *rival)) {
            rival = r.score;
        }
    }
    const double needed =
        std::max(kSureMargin, kSureMarginPerCharacter * static_cast<double>(best->characters));
    // Without a rival every page read the same text, so there is nothing to doubt.
    const bool sure = !rival || best->score - *rival >= needed;
    return {best->page, sure ? Confidence::Sure : Confidence::Guessed};
}

}  // namespace

EncodingChoice chooseEncoding(NameEncoding setting, std::span<const NameSample> samples) {
    if (setting != NameEncoding::Auto) {
        return {setting, Confidence::Forced};
    }
    if (samples.empty()) {
        return {NameEncoding::Cp437, Confidence::None};
    }
    // Declared outside the block because `samples` is pointed at it and used until the end. The
    // copied entries still view the caller's bytes.
    std::vector<NameSample> sampled;
    if (samples.size() > kMaxScoredNames || bytesOf(samples) > kMaxScoredBytes) {
        sampled = evenSample(samples);
        samples = sampled;
    }
    std::vector<Reading> readings;
    for (NameEncoding page : candidateCodePages()) {
        readings.push_back(readAll(page, samples));
    }
    return decide(readings);
}

std::string_view confidenceWord(Confidence confidence) {
    switch (confidence) {
        case Confidence::Sure:
            return "sicher";
        case Confidence::Forced:
            return "vorgegeben";
        case Confidence::Guessed:
        case Confidence::None:
            break;
    }
    return "vermutet";
}

}  // namespace nameenc
