// Argument parsing of the command line: see cli_options.h.
#include "cli/cli_options.h"

#include <cstddef>
#include <optional>

#include "cli/cli_texts.h"

namespace {

// The options that take a value, in their short and long spellings.
enum class ValueOption { None, Batch, List, Dest, Layout, Password, Report, Encoding };

struct OptionName {
    const char* shortName;
    const char* longName;
    ValueOption kind;
};

constexpr OptionName kValueOptions[] = {
    {nullptr, "--batch", ValueOption::Batch},
    {nullptr, "--list", ValueOption::List},
    {"-d", "--dest", ValueOption::Dest},
    {nullptr, "--layout", ValueOption::Layout},
    {"-p", "--password", ValueOption::Password},
    {nullptr, "--report", ValueOption::Report},
    {nullptr, "--encoding", ValueOption::Encoding},
};

// Splits "--name=value" into its name and value.
struct SplitArgument {
    std::string name;
    std::optional<std::string> inlineValue;
};

SplitArgument splitArgument(const std::string& arg) {
    if (arg.rfind("--", 0) == 0) {
        std::size_t equals = arg.find('=');
        if (equals != std::string::npos)
            return {arg.substr(0, equals), arg.substr(equals + 1)};
    }
    return {arg, std::nullopt};
}

ValueOption valueOptionOf(const std::string& name) {
    for (const OptionName& option : kValueOptions) {
        if ((option.shortName != nullptr && name == option.shortName) || name == option.longName)
            return option.kind;
    }
    return ValueOption::None;
}

class Parser {
  public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    CliParse run() {
        bool batch = false;
        bool list = false;
        for (pos_ = 0; pos_ < args_.size() && result_.ok(); ++pos_) {
            SplitArgument arg = splitArgument(args_[pos_]);
            if (arg.name == "-h" || arg.name == "--help")
                return only(CliMode::Help);
            if (arg.name == "-V" || arg.name == "--version")
                return only(CliMode::Version);
            ValueOption kind = valueOptionOf(arg.name);
            if (kind != ValueOption::None) {
                std::optional<std::string> value = takeValue(arg);
                if (!value)
                    break;
                batch = batch || kind == ValueOption::Batch;
                list = list || kind == ValueOption::List;
                applyValue(kind, *value);
            } else {
                applyFlag(arg);
            }
        }
        if (result_.ok())
            chooseMode(batch, list);
        return result_;
    }

  private:
    CliParse only(CliMode mode) {
        CliParse help;
        help.options.mode = mode;
        return help;
    }

    // The value after an option: "--opt=value" or the next argument. A
    // missing value of --batch is the wizard's "no folder" case.
    std::optional<std::string> takeValue(const SplitArgument& arg) {
        if (arg.inlineValue)
            return arg.inlineValue;
        if (pos_ + 1 < args_.size())
            return args_[++pos_];
        if (valueOptionOf(arg.name) == ValueOption::Batch)
            result_.error = clitext::kNoFolder;
        else if (valueOptionOf(arg.name) == ValueOption::List)
            result_.error = clitext::kNoArchiveNamed;
        else
            result_.error = std::string(clitext::kMissingValue) + arg.name;
        return std::nullopt;
    }

    void applyValue(ValueOption kind, const std::string& value) {
        CliOptions& o = result_.options;
        switch (kind) {
            case ValueOption::Batch:
                o.source = value;
                break;
            case ValueOption::List:
                o.archive = value;
                break;
            case ValueOption::Dest:
                o.dest = value;
                break;
            case ValueOption::Layout:
                applyLayout(value);
                break;
            case ValueOption::Password:
                o.password = value;
                o.passwordGiven = true;
                break;
            case ValueOption::Report:
                o.reportFile = value;
                break;
            case ValueOption::Encoding:
                applyEncoding(value);
                break;
            case ValueOption::None:
                break;
        }
    }

    void applyEncoding(const std::string& value) {
        if (auto encoding = nameenc::parseEncodingName(value))
            result_.options.nameEncoding = *encoding;
        else
            result_.error = std::string(clitext::kBadEncoding) + value;
    }

    void applyLayout(const std::string& value) {
        if (value == "base")
            result_.options.layout = TargetLayout::Base;
        else if (value == "per-archive")
            result_.options.layout = TargetLayout::PerArchive;
        else
            result_.error = std::string(clitext::kBadLayout) + value;
    }

    void applyFlag(const SplitArgument& arg) {
        CliOptions& o = result_.options;
        if (arg.inlineValue)
            result_.error = std::string(clitext::kUnknownOption) + args_[pos_];
        else if (arg.name == "-r" || arg.name == "--recurse")
            o.recurse = true;
        else if (arg.name == "--no-folder-names")
            o.folderNames = false;
        else if (arg.name == "--overwrite")
            o.overwrite = true;
        else if (arg.name == "-q" || arg.name == "--quiet")
            o.quiet = true;
        else if (arg.name.size() > 1 && arg.name[0] == '-')
            result_.error = std::string(clitext::kUnknownOption) + arg.name;
        else
            result_.error = std::string(clitext::kStrayArgument) + arg.name;
    }

    void chooseMode(bool batch, bool list) {
        if (batch && list)
            result_.error = clitext::kTwoModes;
        else if (batch)
            result_.options.mode = CliMode::Batch;
        else if (list)
            result_.options.mode = CliMode::List;
        else if (!args_.empty())
            result_.error = clitext::kNoMode;
    }

    const std::vector<std::string>& args_;
    std::size_t pos_ = 0;
    CliParse result_;
};

}  // namespace

CliParse parseCommandLine(const std::vector<std::string>& args) {
    return Parser(args).run();
}

int passwordArgumentIndex(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        SplitArgument arg = splitArgument(args[i]);
        ValueOption kind = valueOptionOf(arg.name);
        if (kind == ValueOption::None)
            continue;
        if (kind == ValueOption::Password && (arg.inlineValue || i + 1 < args.size()))
            return static_cast<int>(arg.inlineValue ? i : i + 1);
        if (!arg.inlineValue)
            ++i;  // the next argument is this option's value, not an option
    }
    return -1;
}
