#include "help_pages.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace help_pages {
namespace {

constexpr std::string_view kUsagePrefix = "Aufruf: ";
// Entries start at most this far in ("  -h, --help", "      --version"); deeper lines continue
// the description of the entry before.
constexpr std::size_t kMaxEntryIndent = 8;

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::size_t Indent(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? line.size() : first;
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(' ') == std::string_view::npos;
}

std::string_view TrimRight(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// An operand or a number that heads a list entry: capitals (German ones too) and digits only.
bool IsOperandTerm(std::string_view term) {
    if (term.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < term.size(); ++i) {
        const char c = term[i];
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
            continue;
        }
        // Ä, Ö, Ü in UTF-8: C3 84, C3 96, C3 9C.
        if (c == '\xC3' && i + 1 < term.size() &&
            (term[i + 1] == '\x84' || term[i + 1] == '\x96' || term[i + 1] == '\x9C')) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// Splits an entry line's content into its term and the start of its description (after the
// first run of two or more blanks). Returns false when the line does not start an entry.
bool SplitEntry(std::string_view content, std::string& term, std::string& description) {
    const std::size_t gap = content.find("  ");
    const std::string_view head = content.substr(0, gap);
    std::string_view rest;
    if (gap != std::string_view::npos) {
        rest = content.substr(gap);
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    }
    const bool option = head.size() >= 2 && head[0] == '-' && head[1] != ' ';
    if (!option && !(IsOperandTerm(head) && !rest.empty())) {
        return false;
    }
    term = std::string(head);
    description = std::string(rest);
    return true;
}

ValueKind KindOf(std::string_view valueName) {
    if (valueName.empty()) {
        return ValueKind::None;
    }
    if (valueName.find("DATEI") != std::string_view::npos) {
        return ValueKind::File;
    }
    if (valueName.find("VERZ") != std::string_view::npos ||
        valueName.find("ORDNER") != std::string_view::npos) {
        return ValueKind::Directory;
    }
    return ValueKind::Other;
}

// "-o, --output DATEI" -> names -o, --output with the value DATEI. "--" alone is no option.
void CollectOptions(std::string_view term, std::vector<HelpOption>& options) {
    HelpOption option;
    while (!term.empty()) {
        const std::size_t comma = term.find(", ");
        std::string_view part = term.substr(0, comma);
        const std::size_t split = part.find_first_of(" =");
        if (split != std::string_view::npos) {
            option.ValueName = std::string(TrimRight(part.substr(split + 1)));
            part = part.substr(0, split);
        }
        if (part != "--") {
            option.Names.emplace_back(part);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        term.remove_prefix(comma + 2);
    }
    option.Kind = KindOf(option.ValueName);
    if (!option.Names.empty()) {
        options.push_back(std::move(option));
    }
}

std::string Upper(std::string_view heading) {
    static const std::map<std::string, std::string> kTitles = {
        {"Optionen", "OPTIONEN"},         {"Rückgabewerte", "RÜCKGABEWERT"},
        {"Rückgabewert", "RÜCKGABEWERT"}, {"Umgebung", "UMGEBUNG"},
        {"Beispiele", "BEISPIELE"},
    };
    const auto found = kTitles.find(std::string(heading));
    return found != kTitles.end() ? found->second : std::string();
}

std::string Bold(std::string_view text) {
    return "\\fB" + EscapeRoff(text) + "\\fR";
}

std::string Italic(std::string_view text) {
    return "\\fI" + EscapeRoff(text) + "\\fR";
}

std::string FormatTerm(const HelpItem& item) {
    std::string_view term = item.Term;
    if (!item.IsOption) {
        const bool number =
            std::all_of(term.begin(), term.end(), [](char c) { return c >= '0' && c <= '9'; });
        return number ? Bold(term) : Italic(term);
    }
    std::string result;
    while (!term.empty()) {
        const std::size_t comma = term.find(", ");
        const std::string_view part = term.substr(0, comma);
        const std::size_t split = part.find_first_of(" =");
        result += Bold(part.substr(0, split));
        if (split != std::string_view::npos) {
            result += part[split] == '=' ? "=" : " ";
            result += Italic(part.substr(split + 1));
        }
        if (comma == std::string_view::npos) {
            break;
        }
        result += ", ";
        term.remove_prefix(comma + 2);
    }
    return result;
}

// A usage line: the program and command words bold, value names italic, brackets plain.
std::string FormatUsage(std::string_view usage) {
    std::string result;
    bool first = true;
    while (!usage.empty()) {
        const std::size_t space = usage.find(' ');
        std::string_view word = usage.substr(0, space);
        usage = space == std::string_view::npos ? std::string_view() : usage.substr(space + 1);
        if (word.empty()) {
            continue;
        }
        if (!first) {
            result += ' ';
        }
        while (!word.empty() && word.front() == '[') {
            result += '[';
            word.remove_prefix(1);
        }
        std::size_t closing = 0;
        while (!word.empty() && word.back() == ']') {
            ++closing;
            word.remove_suffix(1);
        }
        const bool literal =
            first || word.starts_with('-') ||
            std::none_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        if (!word.empty()) {
            result += literal ? Bold(word) : Italic(word);
        }
        result.append(closing, ']');
        first = false;
    }
    return result;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string result;
    for (const std::string& line : lines) {
        result += EscapeRoff(line);
        result += '\n';
    }
    return result;
}

}  // namespace

std::string EscapeRoff(std::string_view text) {
    std::string result;
    if (!text.empty() && (text.front() == '.' || text.front() == '\'')) {
        result += "\\&";
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            result += "\\e";
        } else if (c == '-' && (i == 0 || !IsAsciiAlnum(text[i - 1]))) {
            result += "\\-";
        } else {
            result += c;
        }
    }
    return result;
}

ParsedHelp ParseHelp(std::string_view help) {
    const std::vector<std::string_view> lines = SplitLines(help);
    if (lines.empty() || !lines[0].starts_with(kUsagePrefix)) {
        throw std::runtime_error("the help does not start with \"Aufruf: \"");
    }
    ParsedHelp parsed;
    parsed.Usage.emplace_back(TrimRight(lines[0].substr(kUsagePrefix.size())));
    std::size_t index = 1;
    while (index < lines.size() && !IsBlank(lines[index]) && Indent(lines[index]) > 0) {
        parsed.Usage.emplace_back(TrimRight(lines[index].substr(Indent(lines[index]))));
        ++index;
    }
    for (const std::string& usage : parsed.Usage) {
        // Words after the program name without capitals, brackets or dashes are commands.
        std::size_t start = usage.find(' ');
        while (start != std::string::npos) {
            const std::size_t end = usage.find(' ', start + 1);
            const std::string word = usage.substr(start + 1, end - start - 1);
            if (!word.empty() && std::all_of(word.begin(), word.end(),
                                             [](char c) { return c >= 'a' && c <= 'z'; })) {
                if (std::find(parsed.Commands.begin(), parsed.Commands.end(), word) ==
                    parsed.Commands.end()) {
                    parsed.Commands.push_back(word);
                }
            }
            start = end;
        }
    }

    parsed.Blocks.emplace_back();
    HelpBlock::Element* open = nullptr;  // the item or paragraph that a next line may continue
    std::size_t openIndent = 0;
    bool afterBlank = true;
    for (; index < lines.size(); ++index) {
        const std::string_view line = TrimRight(lines[index]);
        if (IsBlank(line)) {
            open = nullptr;
            afterBlank = true;
            continue;
        }
        const std::size_t indent = Indent(line);
        const std::string_view content = line.substr(indent);
        HelpBlock& block = parsed.Blocks.back();
        const bool nextIndented =
            index + 1 < lines.size() && !IsBlank(lines[index + 1]) && Indent(lines[index + 1]) > 0;
        std::string term;
        std::string description;
        if (indent == 0 && afterBlank && content.ends_with(':') && nextIndented) {
            parsed.Blocks.emplace_back();
            parsed.Blocks.back().Heading = std::string(content.substr(0, content.size() - 1));
            open = nullptr;
        } else if (open != nullptr && open->IsItem && indent > openIndent &&
                   !(indent <= kMaxEntryIndent && content.starts_with('-'))) {
            open->Item.Text.emplace_back(content);
        } else if (indent > 0 && indent <= kMaxEntryIndent &&
                   SplitEntry(content, term, description)) {
            HelpBlock::Element element;
            element.IsItem = true;
            element.Item.Term = term;
            element.Item.IsOption = term.front() == '-';
            if (!description.empty()) {
                element.Item.Text.push_back(description);
            }
            if (element.Item.IsOption) {
                CollectOptions(term, parsed.Options);
            }
            block.Elements.push_back(std::move(element));
            open = &block.Elements.back();
            openIndent = indent;
        } else if (open != nullptr && !open->IsItem && open->Paragraph.Indented == (indent > 0)) {
            open->Paragraph.Lines.emplace_back(content);
        } else {
            HelpBlock::Element element;
            element.Paragraph.Indented = indent > 0;
            element.Paragraph.Lines.emplace_back(content);
            block.Elements.push_back(std::move(element));
            open = &block.Elements.back();
            openIndent = indent;
        }
        afterBlank = false;
    }
    return parsed;
}

std::string MakeManPage(const ParsedHelp& help, const ManPageInfo& info) {
    std::string page;
    page += ".\\\" -*- coding: UTF-8 -*-\n";
    page += ".\\\" Made by help_pages from the output of \"" + info.Program +
            " --help\" and \"--version\".\n";
    page += ".\\\" Edit that help text, not this file.\n";
    std::string upperProgram;
    for (char c : info.Program) {
        upperProgram += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    page += ".TH \"" + EscapeRoff(upperProgram) + "\" \"" + info.Section + "\" \"" +
            EscapeRoff(info.Date) + "\" \"" + EscapeRoff(info.VersionLine) + "\" \"" +
            EscapeRoff(info.Manual) + "\"\n";
    // The text is German: no hyphenation by the English patterns of the formatter.
    page += ".nh\n";
    page +=
        ".SH BEZEICHNUNG\n" + EscapeRoff(info.Program) + " \\- " + EscapeRoff(info.Summary) + "\n";
    page += ".SH ÜBERSICHT\n";
    for (std::size_t i = 0; i < help.Usage.size(); ++i) {
        if (i > 0) {
            page += ".br\n";
        }
        page += FormatUsage(help.Usage[i]) + "\n";
    }
    page += ".SH BESCHREIBUNG\n";
    std::string section = "BESCHREIBUNG";
    for (const HelpBlock& block : help.Blocks) {
        if (!block.Heading.empty()) {
            const std::string promoted = Upper(block.Heading);
            const bool listsOptions = std::any_of(
                block.Elements.begin(), block.Elements.end(),
                [](const HelpBlock::Element& e) { return e.IsItem && e.Item.IsOption; });
            if (!promoted.empty()) {
                section = promoted;
                page += ".SH " + section + "\n";
            } else {
                if (listsOptions && section == "BESCHREIBUNG") {
                    section = "OPTIONEN";
                    page += ".SH OPTIONEN\n";
                }
                page += ".SS \"" + EscapeRoff(block.Heading) + "\"\n";
            }
        }
        bool first = true;
        for (const HelpBlock::Element& element : block.Elements) {
            if (element.IsItem) {
                page += ".TP\n" + FormatTerm(element.Item) + "\n" + JoinLines(element.Item.Text);
            } else {
                if (!first || block.Heading.empty() || element.Paragraph.Indented) {
                    page += ".PP\n";
                }
                page += JoinLines(element.Paragraph.Lines);
            }
            first = false;
        }
    }
    // The include text: "[TITEL]" starts a section, the lines after it are roff.
    for (std::string_view line : SplitLines(info.Include)) {
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            page += ".SH \"" + std::string(line.substr(1, line.size() - 2)) + "\"\n";
        } else if (!IsBlank(line)) {
            page += std::string(line) + "\n";
        }
    }
    return page;
}

std::string FillCompletion(const ParsedHelp& help, std::string_view completionTemplate) {
    std::map<std::string, std::string> lists;
    const auto add = [&](const std::string& key, const std::string& word) {
        std::string& list = lists[key];
        if (!list.empty()) {
            list += ' ';
        }
        list += word;
    };
    for (const char* key :
         {"OPTIONS", "FILE_OPTIONS", "DIRECTORY_OPTIONS", "VALUE_OPTIONS", "COMMANDS"}) {
        lists[key];
    }
    for (const HelpOption& option : help.Options) {
        for (const std::string& name : option.Names) {
            add("OPTIONS", name);
            switch (option.Kind) {
                case ValueKind::File:
                    add("FILE_OPTIONS", name);
                    break;
                case ValueKind::Directory:
                    add("DIRECTORY_OPTIONS", name);
                    break;
                case ValueKind::Other:
                    add("VALUE_OPTIONS", name);
                    break;
                case ValueKind::None:
                    break;
            }
        }
    }
    for (const std::string& command : help.Commands) {
        add("COMMANDS", command);
    }

    std::string result;
    std::size_t position = 0;
    while (position < completionTemplate.size()) {
        const std::size_t at = completionTemplate.find('@', position);
        if (at == std::string_view::npos) {
            result += completionTemplate.substr(position);
            break;
        }
        result += completionTemplate.substr(position, at - position);
        // @NAME@ with NAME of capitals and underscores; any other @ stays as it is.
        std::size_t end = at + 1;
        while (end < completionTemplate.size() &&
               ((completionTemplate[end] >= 'A' && completionTemplate[end] <= 'Z') ||
                completionTemplate[end] == '_')) {
            ++end;
        }
        if (end == at + 1 || end >= completionTemplate.size() || completionTemplate[end] != '@') {
            result += '@';
            position = at + 1;
            continue;
        }
        const std::string key(completionTemplate.substr(at + 1, end - at - 1));
        const auto found = lists.find(key);
        if (found == lists.end()) {
            throw std::runtime_error("completion template: unknown @" + key + "@");
        }
        result += found->second;
        position = end + 1;
    }
    return result;
}

}  // namespace help_pages
