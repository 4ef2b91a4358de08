// The archive listing of the command line: see archive_listing.h.
#include "cli/archive_listing.h"

#include <cinttypes>
#include <cstdio>
#include <map>
#include <vector>

#include "cli/cli_texts.h"
#include "cli/printable.h"
#include "zip/ZipArch.h"
#include "zip/ZipReportWeight.h"

namespace {

// Reads the directory of one ZIP archive and prints it as a table. readArchiveListing runs a
// TZipArchiver over the path, collects its reports on the way and copies the results into a plain
// ArchiveListing, so printing needs no live archiver. listArchive then writes that copy: faults go
// to err first, and the table, totals, comment, start offset, encoding and warnings go to out only
// if the directory was read. Paths, entry names, the comment and report texts pass through
// printable before they reach a stream.
constexpr std::uint16_t kFlagEncrypted = 0x0001;
// PKWARE strong encryption, which the engine refuses.
constexpr std::uint16_t kFlagStrongEncryption = 0x0040;

// The component's boxes are not shown during a listing: every report arrives
// through OnMessage with its id and is printed there. Questions (disk
// requests) still reach the user.
class ReportsOnlyToolkit : public Toolkit {
  public:
    // Keeps only a reference, so the toolkit passed in must outlive this one.
    explicit ReportsOnlyToolkit(Toolkit& questions) : questions_(questions) {}
    std::string applicationTitle() const override { return questions_.applicationTitle(); }
    void showMessage(const std::string&) override {}
    bool askYesNo(const std::string& text) override { return questions_.askYesNo(text); }
    BoxAnswer requestOkCancel(const std::string& text, BoxIcon icon) override {
        return questions_.requestOkCancel(text, icon);
    }
    bool chooseFolder(const std::string& title, const std::string& root,
                      std::string& chosen) override {
        return questions_.chooseFolder(title, root, chosen);
    }
    void setCursor(ScreenCursor cursor) override { questions_.setCursor(cursor); }
    void processMessages() override { questions_.processMessages(); }

  private:
    Toolkit& questions_;
};

// Sums the sizes the directory states; nothing is unpacked to check them. Exactly 1 entry takes
// the singular text, 0 takes the plural.
void printTotals(const std::vector<ZipDirEntry>& entries, std::ostream& out) {
    std::uint64_t bytes = 0;
    std::uint64_t packed = 0;
    for (const ZipDirEntry& entry : entries) {
        bytes += entry.UncompressedSize;
        packed += entry.CompressedSize;
    }
    out << entries.size()
        << (entries.size() == 1 ? clitext::kEntriesSingular : clitext::kEntriesPlural) << bytes
        << clitext::kBytesTotal << packed << clitext::kPackedTotal << '\n';
}

// "Kodierung: cp866 (sicher)" when some name needed the encoding: guessed
// or given by --encoding. Archives of ASCII and UTF-8 names get no line.
void printEncoding(const nameenc::EncodingChoice& choice, std::ostream& out) {
    if (choice.confidence == nameenc::Confidence::None)
        return;
    out << clitext::kEncoding << nameenc::encodingName(choice.encoding) << " ("
        << nameenc::confidenceWord(choice.confidence) << ")\n";
}

}  // namespace

// The encryption bit decides first: with method 8, flags 0x0001 give "Deflate*", 0x0041 give
// "Deflate" plus the strong encryption text, and 0x0040 alone gives plain "Deflate". A number
// without a table row still gets a name: 11 becomes "Methode 11".
std::string methodName(std::uint16_t method, std::uint16_t flags) {
    static const std::map<std::uint16_t, const char*> names = {
        {0, "Stored"},       {1, "Shrink"},     {2, "Reduce1"},  {3, "Reduce2"}, {4, "Reduce3"},
        {5, "Reduce4"},      {6, "Implode"},    {7, "Tokenize"}, {8, "Deflate"}, {9, "Deflate64"},
        {10, "DCL-Implode"}, {12, "BZip2"},     {14, "LZMA"},    {16, "CMPSC"},  {18, "Terse"},
        {19, "LZ77z"},       {20, "Zstd(alt)"}, {93, "Zstd"},    {94, "MP3"},    {95, "XZ"},
        {96, "JPEG"},        {97, "WavPack"},   {98, "PPMd"},    {99, "AES"}};
    const auto known = names.find(method);
    std::string name = known != names.end() ? known->second : "Methode " + std::to_string(method);
    if ((flags & kFlagEncrypted) == 0) {
        return name;
    }
    return (flags & kFlagStrongEncryption) != 0 ? name + clitext::kStrongEncryption.str()
                                                : name + "*";
}

std::string dosDateTime(std::uint16_t date, std::uint16_t time) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u.%02u.%04u %02u:%02u:%02u", date & 31u, (date >> 5) & 15u,
                  1980u + (date >> 9), time >> 11, (time >> 5) & 63u, (time & 31u) * 2);
    return text;
}

std::string listingLine(const ZipDirEntry& entry) {
    char head[96];
    // The widths are minimums, so a longer value such as "DCL-Implode" shifts the columns after
    // it. snprintf cuts whatever exceeds the buffer, which is why the file name, of any length, is
    // appended as a string instead.
    std::snprintf(head, sizeof head, "%10" PRIu64 " %10" PRIu64 "  %-10s  %08" PRIx32 "  ",
                  entry.UncompressedSize, entry.CompressedSize,
                  methodName(entry.Method, entry.Flags).c_str(), entry.Crc32);
    return head + dosDateTime(entry.ModDate, entry.ModTime) + "  " +
           printable(entry.FileName, false);
}

ArchiveListing readArchiveListing(const std::string& path, Toolkit& questions,
                                  VolumeSystem& volumes, nameenc::NameEncoding encoding) {
    ReportsOnlyToolkit toolkit(questions);
    TZipArchiver archiver(toolkit, volumes);
    // The encoding and the report handler must be in place before SetZipFilename, which reads the
    // directory.
    archiver.SetNameEncoding(encoding);
    ArchiveListing listing;
    archiver.OnMessage = [&listing](TZipArchiver& sender, int, const std::string& message) {
        // The id comes from the sender's last error code, not from the unnamed int argument, and
        // the severity is derived from that id.
        int id = sender.LastErrorCode();
        listing.reports.push_back({id, SeverityOfComponentId(id), message});
    };
    archiver.SetZipFilename(path);
    // An empty file name after the call means the directory could not be read. The reports
    // gathered so far are still returned, so the caller can tell why.
    listing.read = !archiver.ZipFilename().empty();
    if (!listing.read)
        return listing;
    listing.entries = archiver.Entries();
    listing.comment = archiver.ArchiveComment();
    listing.startOffset = archiver.ArchiveStartOffset();
    listing.encoding = archiver.NameEncodingChoice();
    return listing;
}

void printListingFaults(const std::string& path, const ArchiveListing& listing, std::ostream& err) {
    for (const ListedReport& report : listing.reports) {
        // For an unreadable archive, warnings and notices are printed under the error word too.
        if (report.severity == ReportSeverity::Error || !listing.read)
            err << printable(path, false) << ": " << clitext::kError << report.id << ": "
                << printable(report.text, false) << '\n';
    }
}

int listArchive(const std::string& path, Toolkit& questions, VolumeSystem& volumes,
                std::ostream& out, std::ostream& err, nameenc::NameEncoding encoding) {
    const ArchiveListing listing = readArchiveListing(path, questions, volumes, encoding);
    // Faults come before the check, so a failed read still explains itself. Errors reported for a
    // directory that was read do not change the status 0.
    printListingFaults(path, listing, err);
    if (!listing.read)
        return 1;

    out << clitext::kListHeader << '\n';
    for (const ZipDirEntry& entry : listing.entries)
        out << listingLine(entry) << '\n';
    printTotals(listing.entries, out);
    if (!listing.comment.empty())
        out << clitext::kComment << printable(listing.comment) << '\n';
    out << clitext::kStartOffset << listing.startOffset << '\n';
    printEncoding(listing.encoding, out);
    for (const ListedReport& report : listing.reports) {
        // Errors are already on err by now, and notices are not printed.
        if (report.severity == ReportSeverity::Warning)
            out << clitext::kWarning << report.id << ": " << printable(report.text, false) << '\n';
    }
    return 0;
}
