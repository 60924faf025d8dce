/*
 * Turns what went wrong on the command line into one line of text and prints nothing itself. While
 * the command line is set up, Needed fills a table shared by the whole process. After a parse that
 * succeeded, CommandLineProblem looks for a missing command, then for words nobody took, then for
 * options in that table that were not given, and stops at the first finding. A parse that threw
 * goes to ParseErrorProblem instead, which rewrites the parser's own message.
 */
#include "host/mnhost/command_line.h"

#include "host/core/input.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace {

// Keyed by the option's address, so an entry means something only as long as the CLI::App owning
// that option lives.
std::map<const CLI::Option*, std::string>& NeededOptions() {
    static std::map<const CLI::Option*, std::string> needed;
    return needed;
}

// The name a slip of the keys away from the word (or one it begins), or "" when none is near.
std::string Nearest(const std::string& word, const std::vector<std::string>& names) {
    std::string best;
    // One more than the largest distance accepted: up to 2 for words of 8 characters or fewer, 4
    // for one of 12. The strict comparison below lets the earlier name win a tie.
    size_t bestDistance = std::max<size_t>(2, word.size() / 3) + 1;
    for (const std::string& name : names) {
        // A name that begins with the word counts as distance 0, so "--lang" finds "--language"
        // however much is left out.
        const size_t distance = name.compare(0, word.size(), word) == 0 ? 0 : mnhost::EditDistance(word, name);
        if (distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<std::string> CommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    // With a filter the parser lists the commands defined; without one it would list only those
    // given.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        names.push_back(command->get_name());
    return names;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    // Gives "a", "a or b", "a, b or c".
    for (size_t i = 0; i < words.size(); ++i) text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return text;
}

// The long option names the command takes, its parents' included.
std::vector<std::string> OptionNames(const CLI::App* command) {
    std::vector<std::string> names;
    for (; command != nullptr; command = command->get_parent())
        for (const CLI::Option* option : command->get_options())
            for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    return names;
}

// A lone "-" and "--" count as arguments.
bool LooksLikeOption(const std::string& word) { return word.size() > 1 && word[0] == '-' && word != "--"; }

// An extra word of a command: an option it does not have, or an argument it does not take.
std::string ExtraProblem(const CLI::App* command, const std::vector<std::string>& extras) {
    const std::string name = command->get_parent() != nullptr ? command->get_name() : "mnhost";
    // Options are looked for first, because the value after a mistyped option is left over too and
    // would otherwise be blamed as an extra argument.
    for (const std::string& word : extras) {
        if (!LooksLikeOption(word)) continue;
        // "--jsn=1" is compared and reported as "--jsn"; without '=' the whole word is kept.
        const std::string option = word.substr(0, word.find('='));
        const std::string near = Nearest(option, OptionNames(command));
        std::string problem = option;
        problem += ": " + name + " has no such option";
        if (!near.empty()) problem += "; did you mean " + near + "?";
        problem += name == "mnhost" ? " (mnhost --help lists them)" : " (mnhost " + name + " --help lists them)";
        return problem;
    }
    std::string takes;
    for (const CLI::Option* option : command->get_options())
        if (option->get_positional()) takes += option->get_name() + " ";
    takes += takes.empty() ? "no arguments, only options" : "and options";
    // The callers pass at least one extra, which front() relies on.
    return "'" + extras.front() + "': one argument too many: " + name + " takes " + takes;
}

}  // namespace

void Needed(CLI::Option* option, const std::string& why) { NeededOptions()[option] = why; }

std::string CommandLineProblem(const CLI::App& app) {
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    const std::vector<std::string> commands = CommandNames(app);
    if (chosen.empty()) {
        const std::vector<std::string> extras = app.remaining();
        if (extras.empty()) return "no command: give one of " + Joined(commands) + " (mnhost --help tells more)";
        if (LooksLikeOption(extras.front())) return ExtraProblem(&app, extras);
        const std::string near = Nearest(extras.front(), commands);
        return extras.front() + ": no such command" + (near.empty() ? "" : "; did you mean " + near + "?") +
               " (the commands: " + Joined(commands) + ")";
    }
    const CLI::App* command = chosen.front();
    std::vector<std::string> extras = command->remaining();
    // Words the command could not place may have fallen through to the app, so both lists count.
    const std::vector<std::string> above = app.remaining();
    extras.insert(extras.end(), above.begin(), above.end());
    // Comes before the check for needed options, so that a mistyped one is reported as mistyped,
    // not as missing.
    if (!extras.empty()) return ExtraProblem(command, extras);
    for (const CLI::Option* option : command->get_options()) {
        auto needed = NeededOptions().find(option);
        if (needed != NeededOptions().end() && option->count() == 0)
            return option->get_name() + ": missing: " + needed->second;
    }
    return "";
}

std::string ParseErrorProblem(const CLI::ParseError& error) {
    // The parser names the option first: "--field1: 1 required TEXT missing", "--task: At
    // Most 1 required but received 2".
    const std::string message = error.what();
    // Without a colon this is the whole message.
    const std::string option = message.substr(0, message.find(':'));
    if (error.get_name() == "ArgumentMismatch" && LooksLikeOption(option)) {
        if (message.find("missing") != std::string::npos) return option + ": needs a value";
        if (message.find("At Most") != std::string::npos) return option + ": given more than once; give it once";
    }
    // "Could not convert: --json = x": a flag given a value (every other option takes text).
    const std::string convert = "Could not convert: ";
    // "Could not convert: --json = x" is cut here into "--json" and, three characters on, "x".
    const size_t equals = message.find(" = ");
    if (error.get_name() == "ConversionError" && message.compare(0, convert.size(), convert) == 0 &&
        equals != std::string::npos) {
        std::string problem = message.substr(convert.size(), equals - convert.size());
        problem += ": takes no value, not '" + message.substr(equals + 3) + "' (give it alone)";
        return problem;
    }
    std::string said = message;
    // The cast matters: tolower is undefined for negative char values.
    if (!said.empty()) said[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(said[0])));
    return "command line: " + said;
}
