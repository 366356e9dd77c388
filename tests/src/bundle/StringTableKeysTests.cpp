// Every text the bundle shows comes from a string table. The keys are found in the sources, not
// listed by hand: the lookups of src/ (the functions that call UXBundle::localizedString, found
// by reading their bodies, and every call of them), the keys marked with UXStringTableKey, and
// the texts of resources/layouts/ under the keys the layout loader localises. Each key must be in
// the table its lookup names, in resources/strings/en/.

#include "platform/resources/UXLayoutLoader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path sourceRoot()
{
    const char* root = std::getenv("TESSEL_SOURCE_DIR");
    return root ? fs::path(root) : fs::current_path();
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with its comments blanked (string and character literals kept), lines kept in place.
std::string withoutComments(const std::string& text)
{
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '"' || c == '\'') {
            for (++i; i < out.size() && out[i] != c; ++i) {
                if (out[i] == '\\')
                    ++i;
            }
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            for (; i < out.size() && out[i] != '\n'; ++i)
                out[i] = ' ';
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            for (; i + 1 < out.size() && !(out[i] == '*' && out[i + 1] == '/'); ++i) {
                if (out[i] != '\n')
                    out[i] = ' ';
            }
            out[i] = ' ';
            if (i + 1 < out.size())
                out[i + 1] = ' ';
        }
    }
    return out;
}

std::string unescaped(const std::string& literal)
{
    std::string out;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) {
            ++i;
            out += literal[i] == 'n' ? '\n' : literal[i] == 't' ? '\t' : literal[i];
        } else {
            out += literal[i];
        }
    }
    return out;
}

std::vector<std::string> literalsIn(const std::string& expression)
{
    std::vector<std::string> out;
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    for (auto it = std::sregex_iterator(expression.begin(), expression.end(), literal); it != std::sregex_iterator();
         ++it)
        out.push_back(unescaped((*it)[1]));
    return out;
}

std::vector<std::string> identifiersIn(const std::string& expression)
{
    std::vector<std::string> out;
    static const std::regex identifier(R"(\b[A-Za-z_]\w*\b)");
    std::string bare = std::regex_replace(expression, std::regex(R"re("(?:[^"\\]|\\.)*")re"), " ");
    for (auto it = std::sregex_iterator(bare.begin(), bare.end(), identifier); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[0]);
    return out;
}

// The arguments of the call whose "(" is at `open`, split at top-level commas; the position after
// its ")" in `end`.
std::vector<std::string> argumentsAt(const std::string& text, size_t open, size_t* end = nullptr)
{
    std::vector<std::string> out(1);
    int depth = 0;
    for (size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const size_t start = i;
            for (++i; i < text.size() && text[i] != c; ++i) {
                if (text[i] == '\\')
                    ++i;
            }
            out.back() += text.substr(start, i - start + 1);
            continue;
        }
        if (c == '(' || c == '{' || c == '[')
            ++depth;
        if (c == ')' || c == '}' || c == ']') {
            if (depth == 0) {
                if (end)
                    *end = i + 1;
                if (out.size() == 1 && out[0].find_first_not_of(" \n\t") == std::string::npos)
                    out.clear();
                return out;
            }
            --depth;
        }
        if (c == ',' && depth == 0)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \n\t");
    const size_t b = s.find_last_not_of(" \n\t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The name of a parameter declaration such as "const char* table = kTable", and its default.
std::pair<std::string, std::string> parameterNameAndDefault(const std::string& declaration)
{
    const size_t equals = declaration.find('=');
    const std::string head = trimmed(declaration.substr(0, equals));
    const std::vector<std::string> words = identifiersIn(head);
    return {words.empty() ? std::string() : words.back(),
            equals == std::string::npos ? std::string() : trimmed(declaration.substr(equals + 1))};
}

bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The positions of `word` where it stands as a whole word.
std::vector<size_t> wordsOf(const std::string& text, const std::string& word)
{
    std::vector<size_t> out;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t after = at + word.size();
        if ((at == 0 || !isWordCharacter(text[at - 1])) && (after >= text.size() || !isWordCharacter(text[after])))
            out.push_back(at);
    }
    return out;
}

// The positions of the "(" of every call of `name` (not a member's, not another name's ending).
std::vector<size_t> callsOf(const std::string& text, const std::string& name, bool members = false)
{
    std::vector<size_t> out;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        if (at > 0 && isWordCharacter(text[at - 1]))
            continue;
        if (!members && at > 0 && (text[at - 1] == '.' || text[at - 1] == '>' || text[at - 1] == ':'))
            continue;
        size_t open = at + name.size();
        while (open < text.size() && std::isspace(static_cast<unsigned char>(text[open])))
            ++open;
        if (open < text.size() && text[open] == '(')
            out.push_back(open);
    }
    return out;
}

struct FunctionAround {
    std::string name;
    size_t parametersOpen; // its "("
    size_t bodyStart;      // after its "{"
};

// The function definition whose body holds `position`: the innermost enclosing block that follows
// a ")" of a name that is no statement keyword.
std::optional<FunctionAround> functionAround(const std::string& text, size_t position)
{
    static const std::set<std::string> keywords = {"if", "for", "while", "switch", "catch", "return", "sizeof"};
    int depth = 0;
    for (size_t i = position; i-- > 0;) {
        if (text[i] == '}') {
            ++depth;
            continue;
        }
        if (text[i] != '{')
            continue;
        if (depth > 0) {
            --depth;
            continue;
        }
        // An unmatched "{": is it a function body?
        size_t j = i;
        auto skipBack = [&] {
            while (j > 0 && std::isspace(static_cast<unsigned char>(text[j - 1])))
                --j;
        };
        skipBack();
        for (const char* word : {"override", "const", "noexcept"}) {
            const size_t n = std::strlen(word);
            if (j >= n && text.compare(j - n, n, word) == 0) {
                j -= n;
                skipBack();
            }
        }
        if (j == 0 || text[j - 1] != ')')
            continue; // a class, namespace, initializer or lambda capture-less block: look further out
        int parens = 0;
        size_t open = j - 1;
        for (; open-- > 0;) {
            if (text[open] == ')')
                ++parens;
            else if (text[open] == '(' && parens-- == 0)
                break;
        }
        size_t nameEnd = open;
        while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(text[nameEnd - 1])))
            --nameEnd;
        size_t nameStart = nameEnd;
        while (nameStart > 0 && isWordCharacter(text[nameStart - 1]))
            --nameStart;
        const std::string name = text.substr(nameStart, nameEnd - nameStart);
        if (name.empty() || keywords.count(name))
            continue; // a statement's block or a lambda: look further out
        return FunctionAround{name, open, i + 1};
    }
    return std::nullopt;
}

struct SourceFile {
    std::string path; // relative to the root
    std::string text; // comments blanked
    int lineOf(size_t position) const { return 1 + int(std::count(text.begin(), text.begin() + position, '\n')); }
};

struct Lookup {
    std::string key;
    std::string table;
    std::string where;
};

struct Wrapper {
    std::string name;
    bool marks = false; // a function that marks keys (UXStringTableKey) rather than looks them up
    size_t keyIndex = 0;
    std::optional<size_t> tableIndex; // the table comes from this argument when the call gives it
    std::string table;                // otherwise this one
    std::string where;
};

class SourceKeys {
public:
    explicit SourceKeys(std::vector<SourceFile> files) : mFiles(std::move(files))
    {
        collectConstants();
        collectWrappers();
        collectLookups();
    }

    std::vector<Lookup> lookups;
    std::vector<std::string> problems;
    std::vector<Wrapper> wrappers;

private:
    // String constants: `… char* kName = "text";` and `… char kName[] = "text";`.
    void collectConstants()
    {
        static const std::regex constant(R"re(^char\s*(?:const\s*)?\*?\s*(?:const\s+)?(\w+)\s*(?:\[\s*\])?\s*=\s*"((?:[^"\\]|\\.)*)"\s*;)re");
        for (const SourceFile& file : mFiles) {
            // Each declaration that starts with "char", up to its ";" (std::regex is too slow for
            // whole files).
            for (const size_t at : wordsOf(file.text, "char")) {
                const size_t end = file.text.find(';', at);
                const std::string declaration = file.text.substr(at, end == std::string::npos ? 0 : end - at + 1);
                std::smatch match;
                if (!std::regex_search(declaration, match, constant))
                    continue;
                const std::string name = match[1], value = unescaped(match[2]);
                mFileConstants[file.path][name] = value;
                auto [found, added] = mConstants.emplace(name, value);
                if (!added && found->second != value)
                    mAmbiguous.insert(name);
            }
        }
    }

    // The value of a constant as the file sees it: its own definition first, else the one
    // definition of that name in the sources.
    std::optional<std::string> constant(const std::string& file, const std::string& name) const
    {
        if (auto own = mFileConstants.find(file); own != mFileConstants.end()) {
            if (auto found = own->second.find(name); found != own->second.end())
                return found->second;
        }
        auto found = mConstants.find(name);
        if (found == mConstants.end() || mAmbiguous.count(name))
            return std::nullopt;
        return found->second;
    }

    // A table expression: a literal, a constant, or "" (the default table).
    std::optional<std::string> tableNamed(const std::string& file, const std::string& expression) const
    {
        const std::vector<std::string> texts = literalsIn(expression);
        if (texts.size() == 1 && identifiersIn(expression).empty())
            return texts[0].empty() ? std::string("Localizable") : texts[0];
        std::optional<std::string> named;
        for (const std::string& id : identifiersIn(expression)) {
            if (std::optional<std::string> value = constant(file, id))
                named = value->empty() ? std::string("Localizable") : *value;
        }
        return named;
    }

    // Every function whose body calls localizedString is a lookup function: its key parameter and
    // its table (fixed, or a parameter with the default its declarations give). A function whose
    // body marks its parameter with UXStringTableKey marks keys the same way.
    void collectWrappers()
    {
        collectWrappers("localizedString", 2, false);
        collectWrappers("UXStringTableKey", 1, true);
    }

    void collectWrappers(const std::string& target, size_t tableArgument, bool marks)
    {
        for (const SourceFile& file : mFiles) {
            std::set<size_t> seen;
            for (const size_t call : callsOf(file.text, target, true)) {
                std::optional<FunctionAround> function = functionAround(file.text, call);
                if (!function || function->name == target || !seen.insert(function->bodyStart).second)
                    continue;
                std::vector<std::string> parameters;
                for (const std::string& declaration : argumentsAt(file.text, function->parametersOpen))
                    parameters.push_back(parameterNameAndDefault(declaration).first);
                const std::vector<std::string> arguments = argumentsAt(file.text, call);
                Wrapper wrapper;
                wrapper.name = function->name;
                wrapper.marks = marks;
                wrapper.where = file.path + ":" + std::to_string(file.lineOf(function->bodyStart));
                if (arguments.empty())
                    continue;
                const auto keyAt = std::find(parameters.begin(), parameters.end(), trimmed(arguments[0]));
                if (keyAt == parameters.end())
                    continue; // a call with a key of its own, not a pass-through: collected as a call
                wrapper.keyIndex = size_t(keyAt - parameters.begin());
                const std::string tableExpression =
                    arguments.size() > tableArgument ? arguments[tableArgument] : std::string("\"\"");
                for (const std::string& id : identifiersIn(tableExpression)) {
                    const auto at = std::find(parameters.begin(), parameters.end(), id);
                    if (at != parameters.end())
                        wrapper.tableIndex = size_t(at - parameters.begin());
                }
                if (wrapper.tableIndex) {
                    wrapper.table = defaultTableOf(wrapper.name, *wrapper.tableIndex);
                } else if (std::optional<std::string> table = tableNamed(file.path, tableExpression)) {
                    wrapper.table = *table;
                } else {
                    problems.push_back(wrapper.where + ": the table of " + wrapper.name + " cannot be read");
                    continue;
                }
                wrappers.push_back(wrapper);
            }
        }
    }

    // The default of a wrapper's table parameter, from a declaration that gives one.
    std::string defaultTableOf(const std::string& name, size_t index)
    {
        for (const SourceFile& file : mFiles) {
            for (const size_t open : callsOf(file.text, name)) {
                const std::vector<std::string> parameters = argumentsAt(file.text, open);
                if (index < parameters.size()) {
                    const std::string fallback = parameterNameAndDefault(parameters[index]).second;
                    if (!fallback.empty()) {
                        if (std::optional<std::string> table = tableNamed(file.path, fallback))
                            return *table;
                    }
                }
            }
        }
        return ""; // no default: every call names its table
    }

    void addKeys(const SourceFile& file, size_t position, const std::string& keyExpression,
                 const std::string& table, const std::string& function)
    {
        const std::string where = file.path + ":" + std::to_string(file.lineOf(position));
        std::vector<std::string> keys = literalsIn(keyExpression);
        for (const std::string& id : identifiersIn(keyExpression)) {
            if (std::optional<std::string> value = constant(file.path, id))
                keys.push_back(*value);
        }
        if (keys.empty()) {
            // A key given as data must be marked where the data is written (UXStringTableKey).
            mDataKeyLookups.push_back({where + ": " + function + "(" + trimmed(keyExpression) + ")", table});
            return;
        }
        if (table.empty()) {
            problems.push_back(where + ": " + function + " is called without its table");
            return;
        }
        for (const std::string& key : keys) {
            if (!key.empty())
                lookups.push_back({key, table, where});
        }
    }

    void collectLookups()
    {
        // Wrappers of one name must agree (the key at one place, the same table when a call names
        // none, a table argument at one place), so that a call means one thing whichever is in scope.
        std::map<std::string, Wrapper> merged;
        for (const Wrapper& wrapper : wrappers) {
            auto [found, added] = merged.emplace(wrapper.name, wrapper);
            Wrapper& other = found->second;
            if (added)
                continue;
            if (other.keyIndex != wrapper.keyIndex || other.table != wrapper.table
                || (other.tableIndex && wrapper.tableIndex && other.tableIndex != wrapper.tableIndex))
                problems.push_back(wrapper.where + ": " + wrapper.name + " looks up differently from " + other.where);
            if (!other.tableIndex)
                other.tableIndex = wrapper.tableIndex;
        }
        std::map<std::string, const Wrapper*> byName;
        for (const auto& [name, wrapper] : merged)
            byName.emplace(name, &wrapper);
        // A lookup of the bundle's own with a key of its own (a wrapper passes its parameter on).
        Wrapper direct;
        direct.name = "localizedString";
        direct.tableIndex = 2;
        direct.table = "Localizable";
        byName.emplace(direct.name, &direct);
        static const std::regex declarationLike(R"(\b(?:const\s+)?(?:char|std::string_view|std::string)\b\s*\*?\s*\w+)");
        for (const SourceFile& file : mFiles) {
            for (const auto& [name, wrapper] : byName) {
                if (file.text.find(name) == std::string::npos)
                    continue;
                for (const size_t open : callsOf(file.text, name, wrapper == &direct)) {
                    const std::vector<std::string> arguments = argumentsAt(file.text, open);
                    // Definitions and declarations of the wrapper are no calls.
                    bool declaration = false;
                    for (const std::string& argument : arguments)
                        declaration |= std::regex_search(argument, declarationLike);
                    if (declaration || arguments.size() <= wrapper->keyIndex)
                        continue;
                    if (wrapper == &direct && literalsIn(arguments[0]).empty() && identifiersIn(arguments[0]).size() == 1
                        && !constant(file.path, trimmed(arguments[0])))
                        continue; // a wrapper's pass-through of its key parameter
                    std::string table = wrapper->table;
                    if (wrapper->tableIndex && *wrapper->tableIndex < arguments.size()) {
                        std::optional<std::string> named = tableNamed(file.path, arguments[*wrapper->tableIndex]);
                        if (!named) {
                            problems.push_back(file.path + ":" + std::to_string(file.lineOf(open)) + ": the table of "
                                               + name + "(…) cannot be read");
                            continue;
                        }
                        table = *named;
                    }
                    addKeys(file, open, arguments[wrapper->keyIndex], table, name);
                    if (wrapper->marks)
                        mMarkedTables.insert(table);
                }
            }
            // Keys written as data, with their table.
            if (file.text.find("UXStringTableKey") == std::string::npos)
                continue;
            static const std::regex mark(R"(\bUXStringTableKey\s*\()");
            for (auto it = std::sregex_iterator(file.text.begin(), file.text.end(), mark); it != std::sregex_iterator();
                 ++it) {
                const size_t open = size_t(it->position(0) + it->length(0)) - 1;
                const std::vector<std::string> arguments = argumentsAt(file.text, open);
                // The pass-through of a marking function (its parameter) is no mark itself.
                if (arguments.size() != 2 || std::regex_search(arguments[0], declarationLike)
                    || literalsIn(arguments[0]).empty())
                    continue;
                std::optional<std::string> table = tableNamed(file.path, arguments[1]);
                if (!table) {
                    problems.push_back(file.path + ":" + std::to_string(file.lineOf(open))
                                       + ": the table of a marked key cannot be read");
                    continue;
                }
                addKeys(file, open, arguments[0], *table, "UXStringTableKey");
                mMarkedTables.insert(*table);
            }
        }
        for (const auto& [lookup, table] : mDataKeyLookups) {
            if (!mMarkedTables.count(table))
                problems.push_back(lookup + ": a key given as data, and no key of " + table + " is marked");
        }
    }

    std::vector<SourceFile> mFiles;
    std::map<std::string, std::map<std::string, std::string>> mFileConstants;
    std::map<std::string, std::string> mConstants;
    std::set<std::string> mAmbiguous;
    std::vector<std::pair<std::string, std::string>> mDataKeyLookups; // where, table
    std::set<std::string> mMarkedTables;
};

std::vector<SourceFile> bundleSources()
{
    std::vector<SourceFile> files;
    const fs::path root = sourceRoot();
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
            files.push_back({fs::relative(entry.path(), root).string(), withoutComments(readFile(entry.path()))});
    }
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

// The texts of the layouts that the loader takes from the string table.
void collectLayoutKeys(const nlohmann::json& value, bool isObject, const std::string& where, std::vector<Lookup>& out)
{
    if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i)
            collectLayoutKeys(value[i], false, where, out);
        return;
    }
    if (!value.is_object())
        return;
    const bool object = value.contains("$class");
    for (const auto& [key, entry] : value.items()) {
        const bool localized = std::find_if(std::begin(UXLayoutLoader::kLocalizedKeys),
                                            std::end(UXLayoutLoader::kLocalizedKeys),
                                            [&](const char* k) { return key == k; })
                               != std::end(UXLayoutLoader::kLocalizedKeys);
        if (object && localized && entry.is_string()) {
            if (!entry.get<std::string>().empty())
                out.push_back({entry.get<std::string>(), UXLayoutLoader::kStringsTable,
                               where + " " + value.value("id", std::string("?")) + "." + key});
        } else {
            collectLayoutKeys(entry, object, where, out);
        }
    }
    (void)isObject;
}

std::vector<Lookup> layoutKeys()
{
    std::vector<Lookup> out;
    for (const auto& entry : fs::directory_iterator(sourceRoot() / "resources/layouts")) {
        if (entry.path().extension() == ".json")
            collectLayoutKeys(nlohmann::json::parse(readFile(entry.path())), false,
                              "resources/layouts/" + entry.path().filename().string(), out);
    }
    return out;
}

// The table's keys, or nothing when it is missing. A table of the unit-components bundle
// (resources/components/<bundle>/, which the sound-bank editor reads) counts too.
std::optional<std::set<std::string>> tableKeys(const std::string& table)
{
    fs::path path = sourceRoot() / "resources/strings/en" / (table + ".json");
    if (!fs::exists(path))
        path = sourceRoot() / "resources/components/Kelmora.Component/strings/en" / (table + ".json");
    if (!fs::exists(path))
        return std::nullopt;
    std::set<std::string> keys;
    const nlohmann::json entries = nlohmann::json::parse(readFile(path));
    for (const auto& [key, text] : entries.items()) {
        if (text.is_string())
            keys.insert(key);
    }
    return keys;
}

} // namespace

// The scanner itself, on a small source: a wrapper with a fixed table, one with a table parameter
// and a default, constants, a ternary, marked keys (directly and through a function), and a key
// as data.
TEST(StringTableKeys, TheScannerFindsTheKeysOfEveryKindOfLookup)
{
    const std::string header = R"(
        inline constexpr const char* kTable = "Editors";
        constexpr const char* kTitle = "TITLE"; // "Not a key"
        class View {
            UXRef<UXString> localized(const char* key, const char* table = kTable) const;
        };
    )";
    const std::string source = R"(
        UXRef<UXString> View::localized(const char* key, const char* table) const
        {
            return bundle->localizedString(key, "", table ? table : "");
        }
        UXRef<UXString> units(const char* key) { return bundle->localizedString(key, {}, "Units"); }
        void View::show(bool on)
        {
            /* localized("Commented out") */
            setTitle(localized(kTitle));
            setText(localized(on ? "On" : "Off", ""));
            setUnit(units("dB"));
            setOther(localized("%", "Parameters"));
            setName(localized(text->name));
            setDirect(bundle->localizedString("Direct", {}, "Units"));
        }
        constexpr const char* text(const char* key) { return UXStringTableKey(key, kTable); }
        const Text kTexts[] = {{UXStringTableKey("Gain", "Editors")}, {text("Width")}};
    )";
    SourceKeys keys({{"View.h", withoutComments(header)}, {"View.cpp", withoutComments(source)}});
    EXPECT_TRUE(keys.problems.empty()) << testing::PrintToString(keys.problems);
    std::set<std::pair<std::string, std::string>> found;
    for (const Lookup& lookup : keys.lookups)
        found.insert({lookup.table, lookup.key});
    EXPECT_EQ(found, (std::set<std::pair<std::string, std::string>>{{"Editors", "TITLE"},
                                                                    {"Localizable", "On"},
                                                                    {"Localizable", "Off"},
                                                                    {"Units", "dB"},
                                                                    {"Parameters", "%"},
                                                                    {"Editors", "Gain"},
                                                                    {"Editors", "Width"},
                                                                    {"Units", "Direct"}}));

    // A key as data without any mark is a problem.
    SourceKeys unmarked({{"View.h", withoutComments(header)},
                         {"View.cpp", withoutComments(source.substr(0, source.find("const Text kTexts")))}});
    ASSERT_EQ(unmarked.problems.size(), 1u);
    EXPECT_NE(unmarked.problems[0].find("localized(text->name)"), std::string::npos);
}

TEST(StringTableKeys, EveryKeyTheBundleLooksUpIsInItsTable)
{
    SourceKeys sources(bundleSources());
    EXPECT_TRUE(sources.problems.empty()) << testing::PrintToString(sources.problems);
    ASSERT_GE(sources.wrappers.size(), 10u) << "the lookup functions of the editors were not found";
    std::vector<Lookup> all = sources.lookups;
    const std::vector<Lookup> layouts = layoutKeys();
    ASSERT_GE(layouts.size(), 50u) << "the layouts' texts were not found";
    all.insert(all.end(), layouts.begin(), layouts.end());

    std::map<std::string, std::optional<std::set<std::string>>> tables;
    std::set<std::string> reported;
    for (const Lookup& lookup : all) {
        auto found = tables.find(lookup.table);
        if (found == tables.end())
            found = tables.emplace(lookup.table, tableKeys(lookup.table)).first;
        if (!found->second) {
            if (reported.insert(lookup.table).second)
                ADD_FAILURE() << lookup.where << ": the table \"" << lookup.table << "\" does not exist";
            continue;
        }
        if (!found->second->count(lookup.key) && reported.insert(lookup.table + "/" + lookup.key).second)
            ADD_FAILURE() << lookup.where << ": \"" << lookup.key << "\" is not in " << lookup.table << ".json";
    }
}
