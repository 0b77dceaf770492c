#include "counter_words.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

namespace gatecalc::cli {

namespace {

struct Token {
    enum class Kind { Name, Number, Op } kind;
    std::string text;
};

bool IsNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '#';
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

// The tokens of a source line up to its comment. Quoted text is one number
// token ('c' is a character constant, "..." a message); d'60', h'3C',
// b'0101' and the like are numbers.
std::vector<Token> Tokenize(std::string_view code)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    const auto quoted = [&](char quote) {
        const std::size_t start = i++;
        while (i < code.size() && code[i] != quote)
            i += code[i] == '\\' ? std::size_t{2} : std::size_t{1}; // '\'' is a quote inside quotes
        i = std::min(i, code.size());
        i = std::min(i + 1, code.size());
        tokens.push_back({Token::Kind::Number, std::string(code.substr(start, i - start))});
    };
    while (i < code.size()) {
        const char c = code[i];
        if (c == ';')
            break;
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            ++i;
        } else if (c == '"' || c == '\'') {
            quoted(c);
        } else if (IsNameStart(c)) {
            const std::size_t start = i;
            if (i + 1 < code.size() && code[i + 1] == '\''
                && std::string_view("dDhHbBoOaA").find(c) != std::string_view::npos) {
                ++i;
                quoted('\'');
                tokens.back().text.insert(0, 1, c);
                continue;
            }
            ++i;
            while (i < code.size() && IsNameChar(code[i]))
                ++i;
            tokens.push_back({Token::Kind::Name, std::string(code.substr(start, i - start))});
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.') {
            const std::size_t start = i++;
            while (i < code.size() && (IsNameChar(code[i]) || code[i] == '.'))
                ++i;
            tokens.push_back({Token::Kind::Number, std::string(code.substr(start, i - start))});
        } else {
            tokens.push_back({Token::Kind::Op, std::string(1, c)});
            ++i;
        }
    }
    return tokens;
}

// A source line split as the assembler reads it.
struct Statement {
    std::string label; // a name in the first column
    std::string mnemonic; // lower case: "movlw", "equ", "#define", "=" for k = 0 and k += 1
    std::vector<Token> operands;
};

bool IsBlockStart(const std::string& mnemonic)
{
    return mnemonic == "if" || mnemonic == "ifdef" || mnemonic == "ifndef" || mnemonic == "#if" || mnemonic == "#ifdef"
        || mnemonic == "#ifndef";
}

bool IsBlockEnd(const std::string& mnemonic)
{
    return mnemonic == "endif" || mnemonic == "#endif";
}

bool IsBlockElse(const std::string& mnemonic)
{
    return mnemonic == "else" || mnemonic == "#else" || mnemonic == "elif" || mnemonic == "#elif";
}

// An instruction or a directive: gpasm reads one in the first column as such.
bool IsKeyword(const std::string& word)
{
    static const std::set<std::string> keywords{"addwf", "andwf", "clrf", "clrw", "comf", "decf", "decfsz", "incf",
        "incfsz", "iorwf", "movf", "movwf", "nop", "rlf", "rrf", "subwf", "swapf", "xorwf", "bcf", "bsf", "btfsc",
        "btfss", "addlw", "andlw", "call", "clrwdt", "goto", "iorlw", "movlw", "retfie", "retlw", "return", "sleep",
        "sublw", "xorlw", "option", "tris", "if", "ifdef", "ifndef", "else", "elif", "endif", "while", "endw", "org",
        "list", "nolist", "include", "dt", "dw", "da", "data", "db", "de", "res", "fill", "cblock", "endc", "messg",
        "error", "errorlevel", "title", "subtitle", "page", "space", "local", "exitm", "endm", "expand", "noexpand",
        "banksel", "pagesel", "bankisel", "radix", "processor", "__config", "__idlocs", "__maxram", "__badram",
        "constant", "variable", "end"};
    return keywords.count(word) != 0;
}

Statement Split(const std::string& text)
{
    Statement statement;
    std::vector<Token> tokens = Tokenize(text);
    std::size_t next = 0;
    const bool firstColumn = !text.empty() && std::isspace(static_cast<unsigned char>(text.front())) == 0;
    if (firstColumn && !tokens.empty() && tokens[0].kind == Token::Kind::Name && tokens[0].text.front() != '#'
        && !IsKeyword(Lower(tokens[0].text))) {
        statement.label = tokens[0].text;
        next = 1;
        if (next < tokens.size() && tokens[next].kind == Token::Kind::Op && tokens[next].text == ":")
            ++next;
    }
    if (next < tokens.size()) {
        if (tokens[next].kind == Token::Kind::Name) {
            statement.mnemonic = Lower(tokens[next].text);
            ++next;
        } else if (tokens[next].kind == Token::Kind::Op && !statement.label.empty()) {
            statement.mnemonic = "="; // k = 0, k += 1, k -= 1 ...
            while (next < tokens.size() && tokens[next].kind == Token::Kind::Op && tokens[next].text != "(")
                ++next;
        }
    }
    statement.operands.assign(tokens.begin() + static_cast<std::ptrdiff_t>(next), tokens.end());
    if (statement.mnemonic == "#define" && !statement.operands.empty()) {
        statement.label = statement.operands.front().text;
        statement.operands.erase(statement.operands.begin());
    }
    return statement;
}

bool IsLiteralInstruction(const std::string& mnemonic)
{
    static const std::set<std::string> literal{"movlw", "retlw", "addlw", "sublw", "andlw", "iorlw", "xorlw"};
    return literal.count(mnemonic) != 0;
}

bool DefinesSymbol(const std::string& mnemonic)
{
    static const std::set<std::string> defining{"equ", "set", "=", "#define", "constant", "variable"};
    return defining.count(mnemonic) != 0;
}

// An expression of names, numbers, + and -, parentheses and low: the
// coefficient of each counter in it, as long as nothing else appears.
class AffineReader {
public:
    AffineReader(const std::vector<Token>& tokens, const std::map<std::string, int>& counters)
        : tokens_(tokens)
        , counters_(counters)
    {
    }

    // The coefficients, nullopt for any other operator or a trailing token.
    std::optional<std::map<int, int>> Read()
    {
        std::map<int, int> coefficients;
        if (!Expression(1, coefficients) || at_ != tokens_.size())
            return std::nullopt;
        return coefficients;
    }

private:
    bool Is(const char* text) const
    {
        return at_ < tokens_.size() && tokens_[at_].kind == Token::Kind::Op && tokens_[at_].text == text;
    }

    bool Expression(int sign, std::map<int, int>& coefficients)
    {
        if (!Term(sign, coefficients))
            return false;
        while (Is("+") || Is("-")) {
            const int next = Is("-") ? -sign : sign;
            ++at_;
            if (!Term(next, coefficients))
                return false;
        }
        return true;
    }

    bool Term(int sign, std::map<int, int>& coefficients)
    {
        if (at_ >= tokens_.size())
            return false;
        if (Is("+") || Is("-")) {
            const int next = Is("-") ? -sign : sign;
            ++at_;
            return Term(next, coefficients);
        }
        if (Is("(")) {
            ++at_;
            if (!Expression(sign, coefficients) || !Is(")"))
                return false;
            ++at_;
            return true;
        }
        const Token& token = tokens_[at_++];
        if (token.kind == Token::Kind::Op)
            return false;
        if (token.kind == Token::Kind::Name && Lower(token.text) == "low")
            return Term(sign, coefficients);
        if (token.kind == Token::Kind::Name) {
            const auto counter = counters_.find(token.text);
            if (counter != counters_.end())
                coefficients[counter->second] += sign;
        }
        return true;
    }

    const std::vector<Token>& tokens_;
    const std::map<std::string, int>& counters_;
    std::size_t at_ = 0;
};

std::string LineName(const ListingLine& line)
{
    std::string text = line.text;
    const std::size_t comment = text.find(';');
    if (comment != std::string::npos)
        text.erase(comment);
    std::string squeezed;
    for (const char c : text) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!blank || (!squeezed.empty() && squeezed.back() != ' '))
            squeezed += blank ? ' ' : c;
    }
    while (!squeezed.empty() && squeezed.back() == ' ')
        squeezed.pop_back();
    return "line " + std::to_string(line.sourceLine) + (line.inMacro ? " (in a macro)" : "") + ": " + squeezed;
}

} // namespace

std::uint8_t CounterWord::Literal(int value) const
{
    return static_cast<std::uint8_t>((Sign * value + Offset) & 0xFF);
}

namespace {

// The statements gpasm assembles, in order: macro definitions left out
// (their expansions follow each call as "M" lines), calls left out. Empty
// with failure where the listing does not show every line it assembled.
std::vector<std::pair<std::size_t, Statement>> AssembledStatements(const Listing& listing, std::string& failure)
{
    std::vector<std::pair<std::size_t, Statement>> statements;
    std::set<std::string> macros; // the names of the macros defined so far, in lower case
    bool inDefinition = false;
    int definitionBlocks = 0; // conditional blocks opened inside the definition being read
    for (std::size_t index = 0; index < listing.lines.size(); ++index) {
        const ListingLine& line = listing.lines[index];
        Statement statement = Split(line.text);
        const std::string& mnemonic = statement.mnemonic;
        if (inDefinition) {
            // A definition that ends a conditional block it did not open
            // (if 0 / x macro / endif ... endm): gpasm, which skips false
            // blocks, reads those lines otherwise than a definition would.
            if (!line.inMacro && IsBlockStart(mnemonic)) {
                ++definitionBlocks;
            } else if (!line.inMacro && IsBlockEnd(mnemonic)) {
                --definitionBlocks;
            }
            if (!line.inMacro && (definitionBlocks < 0 || (definitionBlocks == 0 && IsBlockElse(mnemonic)))) {
                failure = LineName(line) + ": a macro definition that crosses a conditional block cannot be followed";
                return {};
            }
            inDefinition = line.inMacro || mnemonic != "endm";
            continue;
        }
        if (!line.inMacro && mnemonic == "macro") {
            macros.insert(Lower(statement.label));
            inDefinition = true;
            definitionBlocks = 0;
            continue;
        }
        bool expansionsOff = false; // list x=off
        const std::vector<Token>& operands = statement.operands;
        for (std::size_t i = 0; mnemonic == "list" && i + 2 < operands.size(); ++i)
            expansionsOff = expansionsOff
                || (Lower(operands[i].text) == "x" && operands[i + 1].text == "="
                    && Lower(operands[i + 2].text) == "off");
        const bool hidesExpansions = mnemonic == "noexpand" || expansionsOff;
        if (hidesExpansions) {
            failure = LineName(line)
                + ": the listing does not show the macros' lines, so the counters' uses cannot be followed";
            return {};
        }
        if (macros.count(mnemonic) == 0)
            statements.emplace_back(index, std::move(statement));
    }
    return statements;
}

// The symbols a definition names: "X equ ...", "#define X ...", and
// "constant A = ..., B = ..." or "variable ..." (the names after the directive).
std::vector<std::string> DefinedNames(const Statement& statement)
{
    if (statement.mnemonic != "constant" && statement.mnemonic != "variable")
        return {statement.label};
    std::vector<std::string> names;
    bool atName = true;
    int depth = 0;
    for (const Token& token : statement.operands) {
        if (token.kind == Token::Kind::Op && token.text == "(")
            ++depth;
        else if (token.kind == Token::Kind::Op && token.text == ")")
            --depth;
        else if (token.kind == Token::Kind::Op && token.text == "," && depth == 0)
            atName = true;
        else if (atName && token.kind == Token::Kind::Name) {
            names.push_back(token.text);
            atName = false;
        } else {
            atName = false;
        }
    }
    return names;
}

bool UsesAny(const Statement& statement, const std::map<std::string, int>& counters,
    const std::map<std::string, std::size_t>& derived)
{
    return std::any_of(statement.operands.begin(), statement.operands.end(), [&](const Token& token) {
        return token.kind == Token::Kind::Name && (counters.count(token.text) != 0 || derived.count(token.text) != 0);
    });
}

} // namespace

CounterWords FindCounterWords(
    const Listing& listing, const std::vector<std::string>& names, const std::vector<int>& values)
{
    CounterWords result;
    std::map<std::string, int> counters;
    for (std::size_t i = 0; i < names.size(); ++i)
        counters[names[i]] = static_cast<int>(i);
    const std::vector<std::pair<std::size_t, Statement>> statements = AssembledStatements(listing, result.Failure);
    if (!result.Failure.empty())
        return result;
    // A counter is defined once, by its include file ("T1 equ .41"); one
    // defined again (#define T1 ..., T1 set ...) is no longer what it wrote.
    std::map<std::string, std::size_t> definitions;
    for (const auto& [index, statement] : statements) {
        if (!DefinesSymbol(statement.mnemonic))
            continue;
        for (const std::string& name : DefinedNames(statement)) {
            if (counters.count(name) != 0 && ++definitions[name] > 1) {
                result.Failure = name + " is defined again at " + LineName(listing.lines[index])
                    + ", besides its include file's equ";
                return result;
            }
        }
    }
    // The symbols made from a counter, to a fixed point: gpasm resolves a
    // symbol used before the line that defines it.
    std::map<std::string, std::size_t> derived; // -> the line that defines it
    for (bool grown = true; grown;) {
        grown = false;
        for (const auto& [index, statement] : statements) {
            if (!DefinesSymbol(statement.mnemonic) || !UsesAny(statement, counters, derived))
                continue;
            for (const std::string& name : DefinedNames(statement)) {
                if (!name.empty() && counters.count(name) == 0 && derived.emplace(name, index).second)
                    grown = true;
            }
        }
    }
    for (const auto& [index, statement] : statements) {
        const ListingLine& line = listing.lines[index];
        std::vector<std::string> uses;
        for (const Token& token : statement.operands) {
            if (token.kind == Token::Kind::Name && (counters.count(token.text) != 0 || derived.count(token.text) != 0))
                uses.push_back(token.text);
        }
        if (uses.empty() || DefinesSymbol(statement.mnemonic))
            continue;
        for (const std::string& use : uses) {
            const auto through = derived.find(use);
            if (through != derived.end()) {
                result.Failure = use + " is made from a counter (" + LineName(listing.lines[through->second])
                    + ") and used at " + LineName(line)
                    + "; a counter is followed only as the operand of a literal instruction";
                return result;
            }
        }
        const std::string& counter = uses.front();
        if (statement.mnemonic == "if" || statement.mnemonic == "elif" || statement.mnemonic == "while") {
            result.Failure = counter + " steers the assembly through the directive at " + LineName(line);
            return result;
        }
        if (statement.mnemonic == "ifdef" || statement.mnemonic == "ifndef")
            continue;
        if (!IsLiteralInstruction(statement.mnemonic) || !line.hasWord) {
            result.Failure = counter + " is used at " + LineName(line)
                + ", not as the literal of an instruction (movlw " + counter + ")";
            return result;
        }
        const std::optional<std::map<int, int>> coefficients = AffineReader(statement.operands, counters).Read();
        std::vector<std::pair<int, int>> terms;
        if (coefficients) {
            for (const auto& [which, coefficient] : *coefficients)
                terms.emplace_back(which, coefficient);
        }
        if (!coefficients || uses.size() != 1 || terms.size() != 1 || (terms[0].second != 1 && terms[0].second != -1)) {
            result.Failure = counter + " is loaded through an expression that cannot be followed at " + LineName(line)
                + "; write the counter, or the counter plus or minus a constant";
            return result;
        }
        CounterWord word;
        word.Address = line.address;
        word.Counter = terms[0].first;
        word.Sign = terms[0].second;
        const std::uint16_t opcode = listing.words.at(line.address);
        const int value = values.at(static_cast<std::size_t>(word.Counter));
        word.Offset = static_cast<std::uint8_t>(((opcode & 0xFF) - word.Sign * value) & 0xFF);
        result.Words.push_back(word);
    }
    return result;
}

std::string CheckCounterWords(const std::vector<CounterWord>& words, const std::vector<int>& values,
    const std::map<std::uint32_t, std::uint16_t>& original, const std::map<std::uint32_t, std::uint16_t>& other,
    const Listing& listing, const std::vector<std::string>& names)
{
    std::map<std::uint32_t, const CounterWord*> byAddress;
    for (const CounterWord& word : words)
        byAddress[word.Address] = &word;
    std::set<std::uint32_t> addresses;
    for (const auto& entry : original)
        addresses.insert(entry.first);
    for (const auto& entry : other)
        addresses.insert(entry.first);
    for (const std::uint32_t address : addresses) {
        const auto a = original.find(address);
        const auto b = other.find(address);
        const auto counter = byAddress.find(address);
        std::optional<std::uint16_t> expected;
        if (a != original.end()) {
            expected = a->second;
            if (counter != byAddress.end())
                expected = static_cast<std::uint16_t>((a->second & 0x3F00)
                    | counter->second->Literal(values.at(static_cast<std::size_t>(counter->second->Counter))));
        }
        if (b != other.end() && expected == b->second)
            continue;
        std::string list;
        for (const std::string& name : names)
            list += (list.empty() ? "" : ", ") + name;
        return "the program word at " + listing.Where(address) + " changes with the counters (" + list
            + ") in a way the listing does not show";
    }
    return {};
}

} // namespace gatecalc::cli
