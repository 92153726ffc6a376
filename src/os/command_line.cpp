/*
 * Matches a command's words against a table of rules and records the options and operands it
 * finds. ParseArguments walks the words once from left to right: Spell splits a dash word into its
 * rule and any joined value, and the rule's kind then decides whether a value is refused, demanded
 * or looked for in the next word. Options are recorded in the order given, which Last relies on.
 * Each recorded name is a view of the rule's text, so that text must outlive the ParsedArguments.
 */
#include "os/command_line.h"

#include <algorithm>

#include "os/command_messages.h"
#include "os/did_you_mean.h"

namespace os {

namespace {

const OptionRule* Find(std::span<const OptionRule> rules, std::string_view word) {
  for (const OptionRule& rule : rules)
    if (word == rule.name || (!rule.alias.empty() && word == rule.alias)) return &rule;
  return nullptr;
}

// "; did you mean --view?" for a mistyped long option.
std::string NearestOption(std::span<const OptionRule> rules, std::string_view spelled) {
  if (!spelled.starts_with("--")) return {};
  std::vector<std::string_view> names;
  for (const OptionRule& rule : rules) {
    names.push_back(rule.name);
    if (rule.alias.starts_with("--")) names.push_back(rule.alias);
  }
  return DidYouMean(spelled, names);
}

bool IsShort(std::string_view word) { return word.size() == 2 && word[0] == '-' && word[1] != '-'; }

std::string NeedsMessage(std::string_view spelled, const OptionRule& rule) {
  return std::string(spelled) + " needs " +
         (rule.needs.empty() ? std::string("a value") : std::string(rule.needs));
}

// The option a word that starts with '-' names, with the value written into
// the word itself ("--name=value", "-oVALUE"), if any.
struct Spelling {
  const OptionRule* rule = nullptr;
  std::string_view spelled;  // the option as typed, without "=value"
  std::optional<std::string> inlineValue;
};

Spelling Spell(std::span<const OptionRule> rules, std::string_view word) {
  Spelling s;
  s.spelled = word;
  if (word.starts_with("--")) {
    const std::size_t equals = word.find('=');
    if (equals != std::string_view::npos) {
      s.spelled = word.substr(0, equals);
      s.inlineValue = std::string(word.substr(equals + 1));
    }
    s.rule = Find(rules, s.spelled);
    return s;
  }
  // The whole word is tried first, so a rule spelled exactly like it wins over the joined reading.
  // Otherwise "-oout.png" splits into "-o" and "out.png", while "-o=x" keeps the sign and yields
  // "=x".
  s.rule = Find(rules, word);
  if (!s.rule && word.size() > 2) {
    // "-oFILE": a short option that takes a value, with the value joined.
    const Spelling joined{Find(rules, word.substr(0, 2)), word.substr(0, 2), {}};
    if (joined.rule && IsShort(joined.spelled) && joined.rule->value != OptionValue::None) {
      s = joined;
      s.inlineValue = std::string(word.substr(2));
    }
  }
  return s;
}

}  // namespace

bool ParsedArguments::Has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(),
                     [&](const ParsedOption& o) { return o.name == name; });
}

// Searches from the back and stops at the first match, so a last occurrence without a value gives
// nullopt even if an earlier one had a value.
std::optional<std::string> ParsedArguments::Last(std::string_view name) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it)
    if (it->name == name) return it->value;
  return std::nullopt;
}

// Both pointers must be non-null. On failure `out` still holds what was parsed before the bad
// word.
bool ParseArguments(std::span<const std::string> args, std::span<const OptionRule> rules,
                    ParsedArguments* out, std::string* error) {
  *out = {};
  error->clear();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") {
      out->operands.insert(out->operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                           args.end());
      return true;
    }
    if (word.size() < 2 || word[0] != '-') {
      out->operands.push_back(word);
      continue;
    }
    const Spelling s = Spell(rules, word);
    if (!s.rule) {
      *error =
          "unknown option \"" + std::string(s.spelled) + "\"" + NearestOption(rules, s.spelled);
      return false;
    }
    ParsedOption parsed{s.rule->name, s.inlineValue};
    switch (s.rule->value) {
      case OptionValue::None:
        if (s.inlineValue) {
          *error = std::string(s.spelled) + " takes no value";
          return false;
        }
        break;
      case OptionValue::Required:
        // An inline value counts even when empty, so "--skin=" passes with "". Otherwise ++i
        // consumes the next word, and the loop never reads it as an option.
        if (!parsed.value) {
          if (i + 1 >= args.size()) {
            *error = NeedsMessage(s.spelled, *s.rule);
            return false;
          }
          parsed.value = args[++i];
        }
        break;
      case OptionValue::Optional:
        // The next word is taken only if it equals a choice exactly; otherwise it stays for the
        // next round as an operand or option.
        if (!parsed.value && i + 1 < args.size() &&
            std::find(s.rule->choices.begin(), s.rule->choices.end(), args[i + 1]) !=
                s.rule->choices.end())
          parsed.value = args[++i];
        break;
    }
    out->options.push_back(std::move(parsed));
    // Words after a stopping option are neither checked nor recorded.
    if (s.rule->stops) return true;
  }
  return true;
}

int UsageError(std::string_view who, std::string_view message) {
  CommandError(who, std::string(message) + " (see " + std::string(who) + " --help)");
  return 2;
}

}  // namespace os
