#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "report/shown_text.h"

#ifndef TALVENA_VERSION
#define TALVENA_VERSION "0.1"
#endif

namespace cli {

struct CommandLine::Parser {
  struct Valued {
    CLI::Option* option;
    std::string wants;
    std::optional<std::string>* one;   // given once
    std::vector<std::string>* many;    // or as often as the user likes
  };
  struct Flagged {
    CLI::Option* option;
    bool* on;
  };
  struct Chosen {
    std::string name;
    std::vector<std::string_view> words;
    std::function<void(size_t)> take;
    std::optional<std::string> given;
  };
  struct Sub {
    std::string word;
    bool* chosen;
  };
  struct Row {
    std::string shown;
    std::string text;
  };

  explicit Parser(const std::string& command) : app(std::string(), command) {
    // The commands make their own help; unknown words are named by Parse, not by CLI11.
    app.set_help_flag();
    app.allow_extras();
  }

  std::string MismatchProblem(const std::vector<std::string>& reversed, size_t left) const;
  std::string StrayProblem() const;
  std::string DashedWordProblem(size_t afterEnd) const;
  bool AnyOptionGiven() const;
  std::string Collect() const;
  void AddRow(Help help) {
    if (!help.shown.empty()) rows.push_back({std::string(help.shown), std::string(help.text)});
  }

  CLI::App app;
  std::vector<Valued> valued;
  std::vector<Flagged> flags;
  // Chosen entries never move once made: their `given` is a Valued's `one`.
  std::vector<std::unique_ptr<Chosen>> choices;
  CLI::Option* words = nullptr;
  std::vector<std::string>* wordsOut = nullptr;
  std::vector<std::string_view>* wordViewsOut = nullptr;
  std::vector<Sub> subs;
  std::vector<Row> rows;
  bool optionsBeforeSub = false;
  int subAt = -1;
  bool anyFinal = false;
  // Plain words kept out of CLI11, which would copy a district's thousands of file names again
  // and again; they come before the words it collects. Views of argv: copied at most once.
  std::vector<std::string_view> plain;
  // The argv entries after "--", which are the words CLI11 collected when the plain words are kept.
  std::vector<std::string_view> wordsAfterEnd;
};

namespace {

constexpr int kManyValues = CLI::detail::expected_max_vector_size;

// Thrown from a final flag's callback, which CLI11 runs the moment it reads the flag.
struct EndOfLine {};

// The words for CLI11, which reads from the back, and how many stand after "--".
struct Prepared {
  std::vector<std::string> reversed;
  std::vector<int> from;  // the argv index of each word, in the order given
  size_t afterEnd = 0;
};

// CLI11 takes the word after "--name=" as the value; GNU reads an empty one. With `plain`, a word
// before "--" that is neither an option nor the value of one goes there instead of to CLI11.
Prepared Prepare(int argc, char** argv, int first, const std::vector<std::string>& valueNames,
                 std::vector<std::string_view>* plain, std::vector<std::string_view>* afterEndWords) {
  Prepared prepared;
  bool optionsEnded = false;
  bool valueNext = false;
  for (int i = first; i < argc; ++i) {
    const std::string_view given = argv[i];
    if (plain && !optionsEnded && !valueNext && (given.empty() || given.front() != '-' || given == "-")) {
      plain->emplace_back(given);
      continue;
    }
    valueNext = !optionsEnded && std::find(valueNames.begin(), valueNames.end(), given) != valueNames.end();
    std::string word(given);
    if (optionsEnded) {
      ++prepared.afterEnd;
      if (afterEndWords) afterEndWords->push_back(given);
    }
    optionsEnded = optionsEnded || word == "--";
    if (!optionsEnded && word.size() > 3 && word.starts_with("--") && word.find('=') == word.size() - 1) {
      word.pop_back();
      prepared.reversed.push_back(std::move(word));
      prepared.reversed.emplace_back();
      prepared.from.insert(prepared.from.end(), {i, i});
    } else {
      prepared.reversed.push_back(std::move(word));
      prepared.from.push_back(i);
    }
  }
  std::reverse(prepared.reversed.begin(), prepared.reversed.end());
  return prepared;
}

std::string Quoted(std::string_view word) { return "'" + report::ShownHostText(word) + "'"; }

}  // namespace

// CLI11 stops at the word it could not take: the last one it read, an option. A value option
// there had nothing after it; a flag there was given a value ("--force=yes").
std::string CommandLine::Parser::MismatchProblem(const std::vector<std::string>& reversed, size_t left) const {
  if (left >= reversed.size()) return "an option cannot be read";
  const std::string& word = reversed[left];
  const size_t nameEnd = word.starts_with("--") ? word.find('=') : std::min<size_t>(2, word.size());
  const CLI::Option* option = app.get_option_no_throw(word.substr(0, nameEnd));
  for (const Valued& v : valued) {
    if (v.option == option) return v.option->get_name() + " needs " + v.wants;
  }
  for (const Flagged& f : flags) {
    if (f.option == option) return f.option->get_name() + " takes no value";
  }
  return "an option cannot be read: " + Quoted(word);
}

// The first word CLI11 left over: an option this command does not have, or a word it takes none of.
std::string CommandLine::Parser::StrayProblem() const {
  for (const std::string& word : app.remaining()) {
    if (word == "--") continue;  // the end of the options, left over when nothing follows it
    if (word.size() > 1 && word[0] == '-') return "unknown option " + Quoted(word);
    return "unexpected argument " + Quoted(word);
  }
  return {};
}

// CLI11 reads "-5.MAL" as a word, since no option is named -5; before "--" it is an unknown option.
std::string CommandLine::Parser::DashedWordProblem(size_t afterEnd) const {
  if (!words) return {};
  const std::vector<std::string>& given = words->results();
  for (size_t i = 0; i + afterEnd < given.size(); ++i) {
    if (given[i].size() > 1 && given[i][0] == '-') return "unknown option " + Quoted(given[i]);
  }
  return {};
}

bool CommandLine::Parser::AnyOptionGiven() const {
  const auto given = [](const CLI::Option* o) { return o->count() > 0; };
  return std::any_of(valued.begin(), valued.end(), [&](const Valued& v) { return given(v.option); }) ||
         std::any_of(flags.begin(), flags.end(), [&](const Flagged& f) { return given(f.option); });
}

// The values into the command's variables; a value option given twice is the problem.
std::string CommandLine::Parser::Collect() const {
  for (const Valued& v : valued) {
    const std::vector<std::string>& given = v.option->results();
    if (v.one && given.size() > 1) return v.option->get_name() + " is given twice";
    if (v.one && !given.empty()) *v.one = given.front();
    if (v.many) *v.many = given;
  }
  for (const Flagged& f : flags) *f.on = f.option->count() > 0;
  if (words && wordsOut) {
    const std::vector<std::string>& collected = words->results();
    wordsOut->assign(plain.begin(), plain.end());
    wordsOut->insert(wordsOut->end(), collected.begin(), collected.end());
  }
  if (words && wordViewsOut) {
    // With the plain words kept, the words CLI11 collected are those after "--": taken from argv.
    wordViewsOut->reserve(plain.size() + wordsAfterEnd.size());
    wordViewsOut->assign(plain.begin(), plain.end());
    wordViewsOut->insert(wordViewsOut->end(), wordsAfterEnd.begin(), wordsAfterEnd.end());
  }
  for (const std::unique_ptr<Chosen>& c : choices) {
    if (!c->given) continue;
    const auto known = std::find(c->words.begin(), c->words.end(), *c->given);
    if (c->given->empty()) return c->name + " needs a value: " + WordList(c->words);
    if (known == c->words.end()) return c->name + " must be " + WordList(c->words) + ", not " + Quoted(*c->given);
    c->take(static_cast<size_t>(known - c->words.begin()));
  }
  return {};
}

CommandLine::CommandLine(std::string command)
    : command_(std::move(command)), parser_(std::make_unique<Parser>(command_)) {}

CommandLine::~CommandLine() = default;

void CommandLine::Flag(const std::string& names, bool& on, Help help) {
  CLI::Option* option = parser_->app.add_flag(names);
  option->disable_flag_override();
  parser_->flags.push_back({option, &on});
  parser_->AddRow(help);
}

void CommandLine::Final(const std::string& names, bool& on, Help help) {
  CLI::Option* option = parser_->app.add_flag_callback(names, [] { throw EndOfLine{}; });
  option->disable_flag_override();
  option->trigger_on_parse();
  parser_->flags.push_back({option, &on});
  parser_->anyFinal = true;
  parser_->AddRow(help);
}

void CommandLine::Value(const std::string& name, std::optional<std::string>& value, std::string wants, Help help) {
  CLI::Option* option = parser_->app.add_option(name);
  option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  parser_->valued.push_back({option, std::move(wants), &value, nullptr});
  parser_->AddRow(help);
}

void CommandLine::Values(const std::string& name, std::vector<std::string>& values, std::string wants, Help help) {
  CLI::Option* option = parser_->app.add_option(name);
  option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  parser_->valued.push_back({option, std::move(wants), nullptr, &values});
  parser_->AddRow(help);
}

void CommandLine::AddChoice(const std::string& name, std::vector<std::string_view> words, Help help,
                            std::vector<Help> lines, std::function<void(size_t)> take) {
  auto chosen = std::make_unique<Parser::Chosen>(Parser::Chosen{name, std::move(words), std::move(take), std::nullopt});
  const std::string list = WordList(chosen->words);
  Value(name, chosen->given, list, help);
  if (help.shown.empty()) {
    for (const Help& line : lines)
      parser_->rows.push_back({name + " " + std::string(line.shown), std::string(line.text)});
  }
  parser_->choices.push_back(std::move(chosen));
}

void CommandLine::Describe(Help help) { parser_->AddRow(help); }

std::string CommandLine::OptionsHelp() const {
  // One column for the texts, right of the widest name that fits before it; a wider name
  // stands on a line of its own.
  constexpr size_t kWidest = 20;
  size_t widest = 0;
  for (const Parser::Row& row : parser_->rows) {
    if (row.shown.size() <= kWidest) widest = std::max(widest, row.shown.size());
  }
  const std::string indent(2 + widest + 2, ' ');
  std::string text;
  for (const Parser::Row& row : parser_->rows) {
    text += "  " + row.shown;
    if (row.shown.size() > kWidest) text += "\n" + indent;
    else text += std::string(widest + 2 - row.shown.size(), ' ');
    for (const char c : row.text) {
      text += c;
      if (c == '\n') text += indent;
    }
    text += '\n';
  }
  return text;
}

void CommandLine::Words(std::vector<std::string>& words) {
  parser_->words = parser_->app.add_option("words")->expected(0, kManyValues)->allow_extra_args();
  parser_->wordsOut = &words;
}

void CommandLine::Words(std::vector<std::string_view>& words) {
  parser_->words = parser_->app.add_option("words")->expected(0, kManyValues)->allow_extra_args();
  parser_->wordViewsOut = &words;
}

void CommandLine::Subcommand(const std::string& word, bool& chosen) {
  // The first word that is no option ends the parse: it, and all after it, are left over.
  parser_->app.prefix_command();
  parser_->subs.push_back({word, &chosen});
}

void CommandLine::OptionsBeforeSubcommand() { parser_->optionsBeforeSub = true; }

int CommandLine::SubcommandAt() const { return parser_->subAt; }

std::string CommandLine::Parse(int argc, char** argv, int first) {
  // A subcommand first reads the rest itself: nothing to parse here.
  parser_->subAt = -1;
  for (const Parser::Sub& sub : parser_->subs) {
    if (first < argc && argv[first] == sub.word) {
      *sub.chosen = true;
      parser_->subAt = first;
      return {};
    }
  }
  std::vector<std::string> valueNames;
  for (const Parser::Valued& v : parser_->valued) valueNames.push_back(v.option->get_name());
  parser_->plain.clear();
  parser_->wordsAfterEnd.clear();
  // After a final flag no word may be read, so every word goes through CLI11 then.
  const bool keepPlain = parser_->words && !parser_->anyFinal;
  if (parser_->wordViewsOut && !keepPlain) throw std::logic_error("words as views of argv need no final flag");
  Prepared prepared = Prepare(argc, argv, first, valueNames, keepPlain ? &parser_->plain : nullptr,
                              keepPlain ? &parser_->wordsAfterEnd : nullptr);
  const std::vector<int> from = prepared.from;
  // CLI11 takes the words from the back of this copy, and leaves in it what it has not read.
  std::vector<std::string> unread = prepared.reversed;
  try {
    parser_->app.parse(unread);
  } catch (const EndOfLine&) {
    // What came before the flag still counts.
  } catch (const CLI::ArgumentMismatch&) {
    return parser_->MismatchProblem(prepared.reversed, unread.size());
  } catch (const CLI::ParseError&) {
    return "the command line cannot be read";
  }
  const std::vector<std::string> left = parser_->app.remaining();
  for (const Parser::Sub& sub : parser_->subs) {
    if (left.empty() || left.front() != sub.word) continue;
    // The subcommand's own parser reads the words after it, so it must stand first, unless this
    // command's options may come before it.
    if (!parser_->optionsBeforeSub && parser_->AnyOptionGiven()) return "the subcommand " + sub.word + " must come first";
    *sub.chosen = true;
    parser_->subAt = from[from.size() - left.size()];
    return parser_->Collect();
  }
  if (std::string stray = parser_->StrayProblem(); !stray.empty()) return stray;
  if (std::string dashed = parser_->DashedWordProblem(prepared.afterEnd); !dashed.empty()) return dashed;
  return parser_->Collect();
}

int CommandLine::Refuse(std::ostream& err, std::string_view problem) const {
  return UsageError(err, command_, problem);
}

int UsageError(std::ostream& err, std::string_view command, std::string_view problem) {
  err << command << ": " << problem << ". Try '" << command << " --help'.\n";
  return 2;
}

std::string WordList(const std::vector<std::string_view>& words) {
  std::string list;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) list += i + 1 == words.size() ? " or " : ", ";
    list += words[i];
  }
  return list;
}

std::string VersionLine() { return std::string("talvena Version ") + TALVENA_VERSION + "\n"; }

}  // namespace cli
