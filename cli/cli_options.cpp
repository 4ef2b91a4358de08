// Argument parsing of the command line with getopt_long: see cli_options.h.
#include "cli/cli_options.h"

#include <getopt.h>
#include <string.h>  // explicit_bzero

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

#include "cli/cli_texts.h"

namespace {

// Every option; a long option's getopt code is kLongBase + its value, so it
// never equals a short option's letter and errors can name the spelling used.
enum Option : int {
    // Values start at 0 and double as offsets above kLongBase, so a new entry needs no number of
    // its own. It does need a row in kLongOptions and a branch in Parser, or it is accepted
    // without effect.
    Help,
    Version,
    Batch,
    List,
    Dest,
    Recurse,
    Layout,
    NoFolderNames,
    Overwrite,
    Password,
    Quiet,
    Report,
    Encoding,
    MemoryLimit,
    Json,
    PasswordFile,
    AskPassword,
    DryRun,
    TestOnly,
    SkipDone,
    TrashAfter,
    DeleteAfter,
    Nested,
    NestedLimit,
    Conflict,
    SkipJunk,
    Include,
    Exclude
};
// 256 lies above every one-byte character code. Dest is 4, so --dest comes back as 260 and next()
// subtracts 256 to get Dest again, while -d comes back as 'd'.
constexpr int kLongBase = 256;
// getopt's code for an operand when the option string begins with '-'.
constexpr int kOperand = 1;

// '-': operands come back in place, so sources keep their order.
// ':': a missing value is told apart from an unknown option.
constexpr const char* kShortOptions = "-:hVrqd:p:";

// getopt_long also accepts unambiguous abbreviations: --rec means --recurse, but --re could also
// be --report and is refused. An exact name wins over longer ones, which keeps --password and
// --password-file, or --nested and --nested-limit, apart. The all-zero row marks the end of the
// table and must stay last.
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kLongBase + Help},
    {"version", no_argument, nullptr, kLongBase + Version},
    {"batch", required_argument, nullptr, kLongBase + Batch},
    {"list", required_argument, nullptr, kLongBase + List},
    {"dest", required_argument, nullptr, kLongBase + Dest},
    {"recurse", no_argument, nullptr, kLongBase + Recurse},
    {"layout", required_argument, nullptr, kLongBase + Layout},
    {"no-folder-names", no_argument, nullptr, kLongBase + NoFolderNames},
    {"overwrite", no_argument, nullptr, kLongBase + Overwrite},
    {"password", required_argument, nullptr, kLongBase + Password},
    {"quiet", no_argument, nullptr, kLongBase + Quiet},
    {"report", required_argument, nullptr, kLongBase + Report},
    {"encoding", required_argument, nullptr, kLongBase + Encoding},
    {"memory-limit", required_argument, nullptr, kLongBase + MemoryLimit},
    {"json", no_argument, nullptr, kLongBase + Json},
    {"password-file", required_argument, nullptr, kLongBase + PasswordFile},
    {"ask-password", no_argument, nullptr, kLongBase + AskPassword},
    {"dry-run", no_argument, nullptr, kLongBase + DryRun},
    {"test", no_argument, nullptr, kLongBase + TestOnly},
    {"skip-done", no_argument, nullptr, kLongBase + SkipDone},
    {"trash-after", no_argument, nullptr, kLongBase + TrashAfter},
    {"delete-after", no_argument, nullptr, kLongBase + DeleteAfter},
    {"nested", required_argument, nullptr, kLongBase + Nested},
    {"nested-limit", required_argument, nullptr, kLongBase + NestedLimit},
    {"conflict", required_argument, nullptr, kLongBase + Conflict},
    {"skip-junk", no_argument, nullptr, kLongBase + SkipJunk},
    {"include", required_argument, nullptr, kLongBase + Include},
    {"exclude", required_argument, nullptr, kLongBase + Exclude},
    {nullptr, 0, nullptr, 0},
};

// Must know each letter of kShortOptions, because next() dereferences the result unchecked. Only
// mistake() may pass other letters, and it keeps the empty result.
std::optional<Option> optionOfShort(int code) {
    switch (code) {
        case 'h':
            return Help;
        case 'V':
            return Version;
        case 'r':
            return Recurse;
        case 'q':
            return Quiet;
        case 'd':
            return Dest;
        case 'p':
            return Password;
        default:
            return std::nullopt;
    }
}

// One step of the scan: an option with its value, an operand, or a mistake
// with the spelling of the option it concerns.
struct Step {
    // Done is the default, so an empty `{}` from nextOperand() ends the callers' loops.
    enum Kind { Done, Opt, Operand, Unknown, MissingValue } kind = Done;
    Option option = Help;
    // Points into the scanner's own copy of the arguments, so it is valid only while the scanner
    // lives. It is null for an option that takes no value.
    const char* value = nullptr;  // the option's value or the operand
    std::string spelling;         // for Unknown and MissingValue
    std::optional<Option> missing;
};

// Runs getopt_long over a private copy of the arguments. getopt keeps its
// position in globals: `optind = 0` makes glibc start afresh, so the
// parser can be used any number of times in one process.
class OptionScanner {
  public:
    explicit OptionScanner(const std::vector<std::string>& args) {
        // Filled in place: moving strings around would leave copies behind.
        storage_.reserve(args.size() + 1);
        storage_.emplace_back("ravelbox");
        storage_.insert(storage_.end(), args.begin(), args.end());
        // Pointers are taken only once storage_ is complete. Short strings may keep their
        // characters inside the std::string object, so a later reallocation would leave argv_
        // pointing at freed memory.
        for (std::string& arg : storage_)
            argv_.push_back(arg.data());
        argv_.push_back(nullptr);
        optind = 0;
        // Keeps getopt from printing its own messages on stderr; mistakes are reported only
        // through the returned code.
        opterr = 0;
    }

    // The copy holds the password argument: it is overwritten, not just freed.
    ~OptionScanner() {
        // explicit_bzero rather than memset, since a compiler may drop an ordinary write to memory
        // that is about to be freed.
        for (std::string& arg : storage_)
            if (!arg.empty())
                explicit_bzero(arg.data(), arg.size());
    }
    // A copy's argv_ would still point into the storage_ of the original. Two scanners would also
    // share getopt's global position, so one must be finished before the next is built.
    OptionScanner(const OptionScanner&) = delete;
    OptionScanner& operator=(const OptionScanner&) = delete;

    // Turns getopt's return code into a Step. Once getopt reports the end it is not called again;
    // nextOperand() then walks the remaining arguments by moving `optind` itself.
    Step next() {
        if (afterDashes_)
            return nextOperand();
        // Remembered because getopt moves `optind` past a faulty long option; mistake() compares
        // both positions to find the argument to name.
        const int before = optind;
        const int code = getopt_long(argc(), argv_.data(), kShortOptions, kLongOptions, nullptr);
        if (code == -1) {
            afterDashes_ = true;  // "--" or the end: the rest are operands
            return nextOperand();
        }
        if (code == kOperand)
            return {Step::Operand, Help, optarg, {}, {}};
        if (code == '?' || code == ':')
            return mistake(code == ':', before);
        if (code >= kLongBase)
            return {Step::Opt, static_cast<Option>(code - kLongBase), optarg, {}, {}};
        // Only letters from kShortOptions get this far: operands, both error codes and long
        // options have been dealt with above.
        return {Step::Opt, *optionOfShort(code), optarg, {}, {}};
    }

    // The argument that `text` points into, with the offset; -1 for none.
    std::pair<int, std::size_t> locate(const char* text) const {
        // Starts at 1 to pass over the program name put in front, and takes 1 off the result, so
        // the index fits the caller's argument list.
        for (std::size_t i = 1; i < storage_.size(); ++i) {
            const char* begin = storage_[i].data();
            // The end is included because an empty value, as in "--password=", points at the
            // terminating null: offset 11 in a string of 11 characters.
            if (text >= begin && text <= begin + storage_[i].size())
                return {static_cast<int>(i) - 1, static_cast<std::size_t>(text - begin)};
        }
        return {-1, 0};
    }

  private:
    // Counts storage_, not argv_, which has one element more for the closing null pointer.
    int argc() const { return static_cast<int>(storage_.size()); }

    Step nextOperand() {
        // Past the last argument each further call gives Done again, so asking once too often does
        // no harm.
        if (optind < 1 || optind >= argc())
            return {};
        return {Step::Operand, Help, argv_[static_cast<std::size_t>(optind++)], {}, {}};
    }

    // Names the option as written: "-x" for a short one (also inside a
    // group such as "-rx"), the whole "--name" (without "=value") for a long one.
    Step mistake(bool missingValue, int before) {
        Step step;
        step.kind = missingValue ? Step::MissingValue : Step::Unknown;
        // For a short option `optopt` holds the letter. It is 0 for an unknown long name and 256
        // or more for a known long option used wrongly, so both of these go on to the search
        // below.
        if (optopt > 0 && optopt < kLongBase) {
            step.spelling = std::string("-") + static_cast<char>(optopt);
            step.missing = optionOfShort(optopt);
            return step;
        }
        // With "--foo" as the only argument `optind` goes from 0 to 2, and 2 - 1 = 1 is its place
        // in argv_. The check below keeps the index within the real arguments, away from the
        // program name and the closing null.
        int index = optind > before ? optind - 1 : before;
        if (index < 1 || index >= argc())
            index = argc() - 1;
        std::string written = argv_[static_cast<std::size_t>(index)];
        if (missingValue) {
            step.spelling = written.substr(0, written.find('='));
            // Tells Parser::missingValue() which option lacks its value even when the user typed
            // an abbreviation such as --bat.
            if (optopt >= kLongBase)
                step.missing = static_cast<Option>(optopt - kLongBase);
        } else {
            step.spelling = written;
        }
        return step;
    }

    std::vector<std::string> storage_;
    std::vector<char*> argv_;
    // Set by "--" and also by the plain end of the arguments; from then on "-p" would be an
    // operand, not an option.
    bool afterDashes_ = false;
};

// The names of --conflict.
std::optional<ConflictPolicy> parseConflictPolicy(const std::string& name) {
    static const std::pair<const char*, ConflictPolicy> kNames[] = {
        {"skip", ConflictPolicy::Skip},     {"overwrite", ConflictPolicy::Overwrite},
        {"rename", ConflictPolicy::Rename}, {"rename-existing", ConflictPolicy::RenameExisting},
        {"newer", ConflictPolicy::Newer},   {"ask", ConflictPolicy::Ask},
    };
    // The comparison is exact and case-sensitive: "Skip" is not a policy. The names are repeated
    // in clitext::kBadConflict, which has to follow any change here.
    for (const auto& [text, policy] : kNames)
        if (name == text)
            return policy;
    return std::nullopt;
}

// Takes digits only: from_chars accepts no blank, no plus sign and, for an unsigned type, no
// minus, and the check on `stop` refuses a rest as in "512M". Zero is refused because
// memoryLimitMiB uses 0 for the engine's default.
std::optional<std::uint64_t> parseMiB(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty() || value == 0)
        return std::nullopt;
    return value;
}

// The deepest nesting --nested accepts: archives in archives rarely go
// deeper, and every level multiplies what a hostile archive can unfold.
constexpr std::uint64_t kMaxNestedDepth = 16;

// Like parseMiB(), but 0 is valid and `max` is the largest value accepted. With 16 as the maximum,
// "16" passes and "17" does not; a number too large for 64 bits fails in from_chars.
std::optional<std::uint64_t> parseNumber(const std::string& text, std::uint64_t max) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty() || value > max)
        return std::nullopt;
    return value;
}

// A byte count, with an optional K, M, G or T (powers of 1024).
std::optional<std::uint64_t> parseBytes(std::string text) {
    int shift = 0;
    if (!text.empty()) {
        const std::string units = "KMGT";
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a non-ASCII byte can have as a plain char.
        const std::size_t unit =
            units.find(static_cast<char>(std::toupper(static_cast<unsigned char>(text.back()))));
        if (unit != std::string::npos) {
            // K is at position 0 and gives 10 bits, M 20, G 30, T 40. Only one letter is taken
            // off: "10KB" ends in no known unit and then fails as a number, and a lone "K" leaves
            // an empty text, which fails too.
            shift = 10 * static_cast<int>(unit + 1);
            text.pop_back();
        }
    }
    // The maximum shrinks with the unit so that the shift below cannot lose bits: "2M" becomes 2
    // << 20 = 2097152, and with T the largest number accepted is 16777215.
    auto value = parseNumber(text, UINT64_MAX >> shift);
    if (!value)
        return std::nullopt;
    return *value << shift;
}

// Works in two stages: run() applies the options one by one and collects the operands, then
// chooseMode() judges the combination, which cannot be known before the last argument. One object
// serves one parse, since the scanner runs through its arguments only once.
class Parser {
  public:
    explicit Parser(const std::vector<std::string>& args) : args_(args), scanner_(args) {}

    CliParse run() {
        // The first mistake ends the loop, so its message is not replaced by a later one. Hence
        // "--foo --help" reports --foo, while "--help --foo" shows the help.
        for (Step step = scanner_.next(); step.kind != Step::Done && result_.ok();
             step = scanner_.next()) {
            switch (step.kind) {
                case Step::Opt:
                    if (step.option == Help || step.option == Version)
                        return only(step.option == Help ? CliMode::Help : CliMode::Version);
                    // Flags come with a null value, and building a std::string from null is
                    // undefined, so they get an empty one.
                    apply(step.option, step.value != nullptr ? step.value : "");
                    break;
                case Step::Operand:
                    operands_.emplace_back(step.value);
                    break;
                case Step::Unknown:
                    result_.error = std::string(clitext::kUnknownOption) + step.spelling;
                    break;
                case Step::MissingValue:
                    missingValue(step);
                    break;
                case Step::Done:
                    break;
            }
        }
        if (result_.ok())
            chooseMode();
        return result_;
    }

  private:
    // Starts from a fresh result, so options read before --help or --version leave no trace in it.
    CliParse only(CliMode mode) {
        CliParse help;
        help.options.mode = mode;
        return help;
    }

    // A missing value of --batch or --list is the wizard's "no folder" or
    // "no archive" case.
    void missingValue(const Step& step) {
        // An empty `missing` equals no option and so ends in the general message.
        if (step.missing == Batch)
            result_.error = clitext::kNoFolder;
        else if (step.missing == List)
            result_.error = clitext::kNoArchiveNamed;
        else
            result_.error = std::string(clitext::kMissingValue) + step.spelling;
    }

    // A repeated option replaces its earlier value, except that --batch, --include and --exclude
    // add to their lists.
    void apply(Option option, const std::string& value) {
        CliOptions& o = result_.options;
        switch (option) {
            case Batch:
                batch_ = true;
                o.sources.push_back(value);
                break;
            case List:
                list_ = true;
                o.archive = value;
                break;
            case Dest:
                o.dest = value;
                break;
            case Layout:
                applyLayout(value);
                break;
            case Password:
                o.password = value;
                // Tells an empty password, as in "--password=", from no password option at all.
                o.passwordGiven = true;
                break;
            case Report:
                o.reportFile = value;
                break;
            case PasswordFile:
                o.passwordFile = value;
                break;
            case Encoding:
                applyEncoding(value);
                break;
            case MemoryLimit:
                applyMemoryLimit(value);
                break;
            case Nested:
            case NestedLimit:
                applyNested(option, value);
                break;
            case Conflict:
                applyConflict(value);
                break;
            case Include:
                o.includePatterns.push_back(value);
                break;
            case Exclude:
                o.excludePatterns.push_back(value);
                break;
            // What is left takes no value. Help and Version do not arrive here, because run()
            // returns on them first.
            default:
                applyFlag(option);
                break;
        }
    }

    // --overwrite writes the same field as --conflict, so the later one decides: "--conflict skip
    // --overwrite" overwrites, the reverse order skips.
    void applyFlag(Option option) {
        CliOptions& o = result_.options;
        if (option == Recurse)
            o.recurse = true;
        else if (option == NoFolderNames)
            o.folderNames = false;
        else if (option == Overwrite)
            o.conflict = ConflictPolicy::Overwrite;
        else if (option == SkipJunk)
            o.skipJunk = true;
        else if (option == Quiet)
            o.quiet = true;
        else if (option == Json)
            o.json = true;
        else if (option == AskPassword)
            o.askPassword = true;
        else
            applyRunFlag(option);
    }

    // The flags of what a run does beyond unpacking.
    void applyRunFlag(Option option) {
        CliOptions& o = result_.options;
        if (option == DryRun)
            o.dryRun = true;
        else if (option == TestOnly)
            o.testOnly = true;
        else if (option == SkipDone)
            o.skipDone = true;
        else if (option == TrashAfter || option == DeleteAfter)
            applyAfterSuccess(option == TrashAfter ? AfterSuccess::Trash : AfterSuccess::Delete);
    }

    void applyAfterSuccess(AfterSuccess how) {
        CliOptions& o = result_.options;
        // Keep means that neither flag has been seen yet. Giving the same flag twice is fine; only
        // two different ones clash.
        if (o.afterSuccess != AfterSuccess::Keep && o.afterSuccess != how)
            result_.error = clitext::kTrashAndDelete;
        o.afterSuccess = how;
    }

    void applyNested(Option option, const std::string& value) {
        if (option == Nested) {
            // Depth 0 is accepted and equals the default. The maximum of 16 also makes the cast to
            // int lossless.
            auto depth = parseNumber(value, kMaxNestedDepth);
            if (depth)
                result_.options.nestedDepth = static_cast<int>(*depth);
            else
                result_.error = std::string(clitext::kBadNestedDepth) + value;
        } else if (auto bytes = parseBytes(value); bytes && *bytes > 0) {
            // A limit of 0 was refused above because nestedLimit uses 0 for "not given".
            result_.options.nestedLimit = *bytes;
        } else {
            result_.error = std::string(clitext::kBadNestedLimit) + value;
        }
    }

    void applyEncoding(const std::string& value) {
        if (auto encoding = nameenc::parseEncodingName(value))
            result_.options.nameEncoding = *encoding;
        else
            result_.error = std::string(clitext::kBadEncoding) + value;
    }

    // `ask` is accepted here without looking for a terminal; the parser knows only the arguments.
    void applyConflict(const std::string& value) {
        if (auto policy = parseConflictPolicy(value))
            result_.options.conflict = *policy;
        else
            result_.error = std::string(clitext::kBadConflict) + value;
    }

    void applyLayout(const std::string& value) {
        if (value == "base")
            result_.options.layout = TargetLayout::Base;
        else if (value == "per-archive")
            result_.options.layout = TargetLayout::PerArchive;
        else if (value == "smart")
            result_.options.layout = TargetLayout::Smart;
        else
            result_.error = std::string(clitext::kBadLayout) + value;
    }

    void applyMemoryLimit(const std::string& value) {
        if (auto mib = parseMiB(value))
            result_.options.memoryLimitMiB = *mib;
        else
            result_.error = std::string(clitext::kBadMemoryLimit) + value;
    }

    // Operands are further sources of --batch; --list takes one archive.
    void chooseMode() {
        // The first matching check wins, and contradictions come before the missing mode:
        // "--dry-run --test" alone reports the clash, not kNoMode.
        CliOptions& o = result_.options;
        if (batch_ && list_) {
            result_.error = clitext::kTwoModes;
        } else if (o.dryRun && o.testOnly) {
            result_.error = clitext::kDryRunAndTest;
        } else if (o.testOnly && o.afterSuccess != AfterSuccess::Keep) {
            result_.error = clitext::kTestAndRemove;
        } else if (batch_) {
            o.mode = CliMode::Batch;
            o.sources.insert(o.sources.end(), operands_.begin(), operands_.end());
            // front() has an element because apply() sets batch_ only together with adding a
            // source.
            o.source = o.sources.front();
        } else if (list_ && !operands_.empty()) {
            result_.error = std::string(clitext::kStrayArgument) + operands_.front();
        } else if (list_) {
            o.mode = CliMode::List;
        } else if (!args_.empty()) {
            // Without arguments there is no error and the mode keeps its default, Help. Flags or
            // operands alone, such as "-r" or "a.zip", end here.
            result_.error = clitext::kNoMode;
        }
    }

    // Only a reference, so the caller's list must outlive the parser; the scanner works on its own
    // copy.
    const std::vector<std::string>& args_;
    OptionScanner scanner_;
    std::vector<std::string> operands_;
    bool batch_ = false;
    bool list_ = false;
    CliParse result_;
};

}  // namespace

CliParse parseCommandLine(const std::vector<std::string>& args) {
    return Parser(args).run();
}

// Runs the same scanner as the parser, so both agree on what is a value: in "-d -p" the "-p" is a
// folder. Unlike run(), it goes on after mistakes and --help. For "--batch", "dir",
// "--password=PW" it finds index 2, offset 11.
PasswordArgument findPasswordArgument(const std::vector<std::string>& args) {
    OptionScanner scanner(args);
    PasswordArgument found;
    for (Step step = scanner.next(); step.kind != Step::Done; step = scanner.next()) {
        if (step.kind == Step::Opt && step.option == Password && step.value != nullptr) {
            // Must happen while the scanner exists, as locate() compares addresses within its
            // copy.
            auto [index, offset] = scanner.locate(step.value);
            found.index = index;
            found.offset = offset;
        }
    }
    return found;
}

int passwordArgumentIndex(const std::vector<std::string>& args) {
    return findPasswordArgument(args).index;
}
