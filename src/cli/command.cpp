#include "cli/command.h"

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace cli {

Invocation::Invocation(const Command& command, std::string name, Call& call)
    : out(call.out),
      err(call.err),
      command_(command),
      name_(std::move(name)),
      call_(call),
      line_(name_),
      unwritten_(command.unwritten) {}

int Invocation::Parse() {
  bool help = false, version = false;
  if (command_.shared)
    line_.Value(std::string(command_.shared->name), shared_, std::string(command_.shared->wants),
                command_.shared->subHelp);
  line_.Flag("-h,--help", help, {"--help", "this text"});
  line_.Flag("--version", version);
  if (const std::string problem = line_.Parse(call_.argc, call_.argv, call_.first); !problem.empty())
    return Refuse(problem);
  if (help) {
    call_.out << HelpText(command_, name_, line_);
    return 0;
  }
  if (version) {
    unwritten_ = "the version could not be written to standard output";
    call_.out << VersionLine();
    return 0;
  }
  if (command_.shared) {
    if (shared_ && call_.shared) return Refuse(std::string(command_.shared->name) + " is given twice");
    if (!shared_) shared_ = call_.shared;
  }
  return kGoOn;
}

int Invocation::Refuse(std::string_view problem) { return line_.Refuse(call_.err, problem); }

namespace {

// The forms of a command, one a line; none is one form of no words.
std::vector<std::string_view> Lines(std::string_view text) {
  if (text.empty()) return {text};
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

std::string Joined(const std::string& words, std::string_view form) {
  return form.empty() ? words : words + " " + std::string(form);
}

// The group's own help and dispatch: its options may stand before the subcommand word.
int DispatchGroup(const Command& group, const std::string& name, Call& call) {
  CommandLine line(name);
  bool help = false, version = false;
  std::optional<std::string> shared;
  if (group.shared)
    line.Value(std::string(group.shared->name), shared, std::string(group.shared->wants), group.shared->help);
  line.Flag("-h,--help", help, {"--help", "this text"});
  line.Flag("--version", version);
  const std::unique_ptr<bool[]> chosen(new bool[group.subs.size()]{});
  for (size_t i = 0; i < group.subs.size(); ++i) line.Subcommand(std::string(group.subs[i]->word), chosen[i]);
  line.OptionsBeforeSubcommand();
  if (const std::string problem = line.Parse(call.argc, call.argv, call.first); !problem.empty())
    return line.Refuse(call.err, problem);
  if (help || version) {
    call.out << (help ? HelpText(group, name, line) : VersionLine());
    const std::string_view unwritten = help ? group.unwritten : "the version could not be written to standard output";
    return Delivered(call.out, call.err, name, unwritten, 0);
  }
  for (size_t i = 0; i < group.subs.size(); ++i) {
    if (!chosen[i]) continue;
    return Dispatch(*group.subs[i], name, {call.argc, call.argv, line.SubcommandAt() + 1, call.out, call.err, shared});
  }
  std::vector<std::string_view> words;
  for (const Command* sub : group.subs) words.push_back(sub->word);
  return line.Refuse(call.err, "no subcommand: " + WordList(words));
}

}  // namespace

int Dispatch(const Command& command, std::string_view parent, Call call, const std::function<int(Invocation&)>& run) {
  const std::string name = std::string(parent) + " " + std::string(command.word);
  if (!command.subs.empty()) return DispatchGroup(command, name, call);
  Invocation invocation(command, name, call);
  const int status = run ? run(invocation) : command.run(invocation);
  // A usage error wrote nothing; whatever else was written must have arrived.
  if (status == 2) return status;
  return Delivered(call.out, call.err, name, invocation.unwritten(), status);
}

std::string SubcommandForm(const Command& group) {
  std::string form;
  for (const Command* sub : group.subs) {
    if (!form.empty()) form += '|';
    form += sub->word;
  }
  return form + " ...";
}

std::string UsageLines(const Command& command, const std::string& name, std::string_view lead) {
  std::string text;
  const std::string indent(lead.size(), ' ');
  const auto add = [&](std::string_view line) {
    text += text.empty() ? std::string(lead) : indent;
    text += line;
    text += '\n';
  };
  if (command.subs.empty()) {
    // A subcommand of a group shows the option they share after its own.
    const std::string after = command.shared ? " [" + std::string(command.shared->subHelp.shown) + "]" : "";
    for (std::string_view form : Lines(command.forms)) add(Joined(name, form) + after);
    return text;
  }
  // A group's own options, then each subcommand's forms.
  const std::string before = command.shared ? " [" + std::string(command.shared->help.shown) + "]" : "";
  for (const Command* sub : command.subs) {
    for (std::string_view form : Lines(sub->forms)) add(Joined(name + before + " " + std::string(sub->word), form));
  }
  return text;
}

std::string HelpText(const Command& command, const std::string& name, const CommandLine& line) {
  std::string text = UsageLines(command, name);
  text += '\n';
  text += command.about;
  text += '\n';
  text += line.OptionsHelp();
  if (!command.closing.empty()) {
    text += '\n';
    text += command.closing;
  }
  return text;
}

int Delivered(std::ostream& out, std::ostream& err, std::string_view name, std::string_view unwritten, int status) {
  if (out.flush()) return status;
  err << name << ": " << unwritten << '\n';
  return 1;
}

}  // namespace cli
