/*
 * Turns the text of a resource script into dialog templates and string tables. A lexer cuts the
 * script into tokens and a recursive-descent parser reads them with one token of lookahead. Both
 * entry points run that same parser over the whole script and keep one half of its result, so an
 * error in a dialog also fails a caller who wants the strings. Names are not resolved, since
 * preprocessor lines are skipped: ids and styles must be written as numbers. Parsing stops at the
 * first error, which carries a line number, and the caller's output is replaced only on success.
 */
#include "platform/src/resource_script.h"

#include <cctype>
#include <cstdlib>

namespace ardo {
namespace {

enum class Kind { End, Number, String, Word, Punct };

// One lexical unit, with the line it starts on for messages. A default token is End, which is how
// the lexer reports the end of the script. The value counts for a Number only; a Number's text
// keeps its source spelling.
struct Token {
    Kind kind = Kind::End;
    std::string text;  // word (upper case), punctuation, or the string's UTF-8 bytes
    uint32_t value = 0;
    int line = 0;
};

// Decodes UTF-8 into UTF-16. The lead byte gives the length and the top bits, and each following
// byte adds six: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
std::u16string FromUtf8(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        size_t extra = 0;
        if (c >= 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        }
        // A sequence cut off by the end of the string becomes one '?' and ends the conversion.
        // Without this test the loop below would index past the end: with i = 1, two extra bytes
        // and size 3, s[3] is no longer text.
        if (extra > 0 && i + extra >= s.size()) {
            out.push_back(u'?');
            break;
        }
        for (size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += extra + 1;
        // Code points above 0xFFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600; its
        // upper bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Holds a position and a line count in the script and hands out one token per call. It refers to
// the caller's string without copying it, so the script must outlive the lexer.
class Lexer {
public:
    explicit Lexer(const std::string& s) : s_(s) {}

    // Returns false only for a lexical error, with the message in error. The end of the script is
    // a success that yields an End token, and further calls yield it again, so callers must test
    // the kind to stop.
    bool Next(Token* t, std::string* error) {
        SkipBlank();
        *t = Token{};
        t->line = line_;
        if (pos_ >= s_.size()) return true;
        char c = s_[pos_];
        // Numbers are decimal unless they begin with 0x, so 010 reads as ten. The sign is not part
        // of the token; the parser applies it.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t start = pos_;
            int base = 10;
            if (c == '0' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == 'x' || s_[pos_ + 1] == 'X')) {
                base = 16;
                pos_ += 2;
            }
            uint64_t v = 0;
            size_t digits = 0;
            while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
                int d = std::isdigit(static_cast<unsigned char>(s_[pos_])) ? s_[pos_] - '0'
                                                                           : std::tolower(s_[pos_]) - 'a' + 10;
                // The loop accepts hexadecimal digits for both bases, so a decimal number has to
                // stop at a letter here. For 12ab it stops at the a, and the check after the
                // suffixes then reports the malformed number "12a".
                if (d >= base) break;
                v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
                ++digits;
                ++pos_;
            }
            if (base == 16 && digits == 0) return Fail(error, "a hexadecimal number without digits");
            // Suffixes of C constants are passed over in any mix: 0x10L has the value 16.
            while (pos_ < s_.size() && (s_[pos_] == 'L' || s_[pos_] == 'l' || s_[pos_] == 'U' || s_[pos_] == 'u'))
                ++pos_;
            if (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
                return Fail(error, "a malformed number \"" + s_.substr(start, pos_ - start + 1) + "\"");
            t->kind = Kind::Number;
            // The value is cut to 32 bits, the width of a style. 0xFFFFFFFF fits whole and turns
            // into -1 where the parser wants an int.
            t->value = static_cast<uint32_t>(v);
            t->text = s_.substr(start, pos_ - start);
            return true;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = pos_;
            while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
            t->kind = Kind::Word;
            // Words are stored in capitals so that keywords match in any case: Dialogex is
            // compared as DIALOGEX. Strings keep their case.
            for (size_t i = start; i < pos_; ++i)
                t->text.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(s_[i]))));
            return true;
        }
        if (c == '"') {
            ++pos_;
            std::string value;
            for (;;) {
                // An unescaped line end inside a string is an error. This keeps a forgotten quote
                // from swallowing the statements that follow, and the message names the line where
                // it is missing.
                if (pos_ >= s_.size() || s_[pos_] == '\n') return Fail(error, "a string without its closing quote");
                char d = s_[pos_++];
                if (d == '"') {
                    if (pos_ < s_.size() && s_[pos_] == '"') {  // "" stands for one quote
                        value.push_back('"');
                        ++pos_;
                        continue;
                    }
                    break;
                }
                if (d == '\\' && pos_ < s_.size()) {
                    char e = s_[pos_++];
                    switch (e) {
                    case 'n':
                        value.push_back('\n');
                        break;
                    case 't':
                        value.push_back('\t');
                        break;
                    case 'r':
                        value.push_back('\r');
                        break;
                    case 'a':
                        value.push_back('\b');
                        break;  // the resource compiler's \a is a backspace
                    case '\\':
                        value.push_back('\\');
                        break;
                    case '"':
                        value.push_back('"');
                        break;
                    default:
                        // An escape not listed above keeps its backslash, so "\d" stays two
                        // characters.
                        value.push_back('\\');
                        value.push_back(e);
                        break;
                    }
                    continue;
                }
                value.push_back(d);
            }
            t->kind = Kind::String;
            t->text = value;
            return true;
        }
        if (std::string("|,+-&~(){}").find(c) != std::string::npos) {
            t->kind = Kind::Punct;
            t->text = std::string(1, c);
            ++pos_;
            return true;
        }
        return Fail(error, std::string("an unexpected character '") + c + "'");
    }

    int Line() const { return line_; }

private:
    bool Fail(std::string* error, const std::string& what) {
        if (error) *error = "line " + std::to_string(line_) + ": " + what;
        return false;
    }

    void SkipBlank() {
        // A '#' opens a preprocessor line only when nothing but blanks or comments precedes it on
        // its line. The lexer may resume in the middle of a line, so this is worked out anew at
        // each call; a '#' after a token is left for Next to refuse.
        bool lineStart = pos_ == 0 || s_[pos_ - 1] == '\n';
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
                lineStart = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if ((c == '#' && lineStart) || (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/')) {
                // Preprocessor lines and line comments carry nothing for us.
                while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
            } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') {
                pos_ += 2;
                while (pos_ + 1 < s_.size() && !(s_[pos_] == '*' && s_[pos_ + 1] == '/')) {
                    // Line ends inside a block comment must be counted too, or later messages and
                    // the line test in SkipResource would be off.
                    if (s_[pos_] == '\n') ++line_;
                    ++pos_;
                }
                // A comment that is never closed runs to the end of the script. The loop then
                // stops at the last character, and the clamp keeps the position from passing the
                // end.
                pos_ = std::min(s_.size(), pos_ + 2);
            } else {
                return;
            }
        }
    }

    const std::string& s_;
    size_t pos_ = 0;
    int line_ = 1;
};

// Recursive descent over the lexer's tokens. Each grammar method starts with cur_ on its own first
// token and, on success, leaves it on the first token after its construct. On false the message is
// already set and callers just return, so new methods must keep both rules.
class Parser {
public:
    explicit Parser(const std::string& s) : lex_(s) {}

    bool Run(std::vector<DialogTemplate>* out, std::map<int, std::u16string>* strings, std::string* error) {
        error_ = error;
        // Loads the first token; everything below relies on cur_ being filled.
        if (!Advance()) return false;
        while (cur_.kind != Kind::End) {
            if (IsWord("STRINGTABLE")) {
                if (!Advance() || !StringTable(strings)) return false;
                continue;
            }
            DialogTemplate d;
            if (cur_.kind == Kind::Number) {
                // Resource ids are 16 bits wide, so a larger number keeps its low half: 65637
                // becomes 101.
                d.id = static_cast<int>(cur_.value & 0xFFFF);
            } else if (cur_.kind == Kind::Word || cur_.kind == Kind::String) {
                for (char c : cur_.text)
                    d.name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
            } else {
                return Fail("a resource name expected, found \"" + cur_.text + "\"");
            }
            // The line is noted before moving on because SkipResource takes a one-line resource to
            // end where its line ends.
            int nameLine = cur_.line;
            if (!Advance()) return false;
            if (cur_.kind == Kind::Word && (cur_.text == "DIALOG" || cur_.text == "DIALOGEX")) {
                d.extended = cur_.text == "DIALOGEX";
                if (!Advance() || !Dialog(&d)) return false;
                out->push_back(std::move(d));
            } else if (cur_.kind == Kind::Word && (cur_.text == "LANGUAGE")) {
                return Fail("LANGUAGE is not supported here");
            } else {
                if (!SkipResource(nameLine)) return false;
            }
        }
        return true;
    }

private:
    bool Fail(const std::string& what) {
        // The first message stays, being the one nearest the cause. This relies on the entry
        // points clearing the string before the run.
        if (error_ && error_->empty()) *error_ = "line " + std::to_string(cur_.line) + ": " + what;
        return false;
    }
    bool Advance() { return lex_.Next(&cur_, error_); }
    bool IsPunct(const char* p) const { return cur_.kind == Kind::Punct && cur_.text == p; }
    bool IsWord(const char* w) const { return cur_.kind == Kind::Word && cur_.text == w; }
    bool Expect(const char* p) {
        if (!IsPunct(p)) return Fail(std::string("'") + p + "' expected");
        return Advance();
    }
    bool Comma() { return Expect(","); }

    // A resource of another kind: its line, and its BEGIN ... END block if it has one.
    bool SkipResource(int line) {
        while (cur_.kind != Kind::End && cur_.line == line && !IsWord("BEGIN") && !IsPunct("{"))
            if (!Advance()) return false;
        if (IsWord("BEGIN") || IsPunct("{")) {
            // Depth counts nested blocks, as in a menu with a drop-down: BEGIN gives 1, the inner
            // BEGIN 2, its END 1 and the last END 0. The token is advanced after counting, so the
            // loop leaves cur_ just behind the closing END.
            int depth = 0;
            do {
                if (IsWord("BEGIN") || IsPunct("{")) ++depth;
                if (IsWord("END") || IsPunct("}")) --depth;
                if (!Advance()) return false;
                if (cur_.kind == Kind::End && depth > 0) return Fail("a block without its END");
            } while (depth > 0);
        }
        return true;
    }

    // The operand level: a number, a parenthesised expression, or a sign or complement applied to
    // another operand. Negation wraps in 32 bits, so -1 is 0xFFFFFFFF and Int gives back -1.
    bool Primary(uint32_t* v) {
        if (cur_.kind == Kind::Number) {
            *v = cur_.value;
            return Advance();
        }
        if (IsPunct("(")) {
            if (!Advance() || !Expr(v)) return false;
            return Expect(")");
        }
        if (IsPunct("-")) {
            if (!Advance() || !Primary(v)) return false;
            *v = 0u - *v;
            return true;
        }
        if (IsPunct("~")) {
            if (!Advance() || !Primary(v)) return false;
            *v = ~*v;
            return true;
        }
        if (cur_.kind == Kind::Word) return Fail("unknown name \"" + cur_.text + "\" (write its number)");
        return Fail("a number expected");
    }

    bool Arith(uint32_t* v) {
        if (!Primary(v)) return false;
        // These three operators share one level and group from the left, unlike in C: 6 & 3 + 1 is
        // (6 & 3) + 1 = 3, not 6 & 4 = 4.
        while (IsPunct("+") || IsPunct("-") || IsPunct("&")) {
            char op = cur_.text[0];
            uint32_t r;
            if (!Advance() || !Primary(&r)) return false;
            *v = op == '+' ? *v + r : op == '-' ? *v - r : (*v & r);
        }
        return true;
    }

    bool Expr(uint32_t* v) {
        if (!Arith(v)) return false;
        while (IsPunct("|")) {
            uint32_t r;
            if (!Advance() || !Arith(&r)) return false;
            *v |= r;
        }
        return true;
    }

    bool Int(int* v) {
        uint32_t u;
        if (!Expr(&u)) return false;
        *v = static_cast<int>(u);
        return true;
    }

    // A style: the statement's defaults, then each term ORed in, or taken away after NOT.
    bool Style(uint32_t base, uint32_t* v) {
        *v = base;
        // Terms are read with Arith, not Expr, because the '|' must come back to this loop: a NOT
        // covers just its own term. Terms apply in order. From the control default 0x50000000, NOT
        // 0x10000000 | 0x10000 leaves 0x40000000 and then 0x40010000.
        for (;;) {
            if (IsWord("NOT")) {
                uint32_t r;
                if (!Advance() || !Arith(&r)) return false;
                *v &= ~r;
            } else {
                uint32_t r;
                if (!Arith(&r)) return false;
                *v |= r;
            }
            if (!IsPunct("|")) return true;
            if (!Advance()) return false;
        }
    }

    bool Text(std::u16string* out) {
        if (cur_.kind != Kind::String) return Fail("a string expected");
        *out = FromUtf8(cur_.text);
        return Advance();
    }

    bool Dialog(DialogTemplate* d) {
        if (!Int(&d->x) || !Comma() || !Int(&d->y) || !Comma() || !Int(&d->cx) || !Comma() || !Int(&d->cy))
            return false;
        if (IsPunct(",")) {  // help id of DIALOGEX
            int help;
            if (!Advance() || !Int(&help)) return false;
        }
        bool gotStyle = false;
        // The style of a dialog without a STYLE statement. A STYLE statement starts from 0 and so
        // replaces these defaults instead of adding to them.
        uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool caption = false;
        while (!IsWord("BEGIN") && !IsPunct("{")) {
            if (cur_.kind == Kind::End) return Fail("BEGIN expected");
            if (IsWord("STYLE")) {
                if (!Advance() || !Style(0, &style)) return false;
                gotStyle = true;
            } else if (IsWord("EXSTYLE")) {
                uint32_t ex;
                if (!Advance() || !Style(0, &ex)) return false;
                d->exStyle = ex;
            } else if (IsWord("CAPTION")) {
                if (!Advance() || !Text(&d->caption)) return false;
                caption = true;
            } else if (IsWord("FONT")) {
                if (!Advance() || !Int(&d->fontSize) || !Comma() || !Text(&d->fontFace)) return false;
                d->hasFont = true;
                while (IsPunct(",")) {  // weight, italic, character set
                    int ignored;
                    if (!Advance() || !Int(&ignored)) return false;
                }
            } else if (IsWord("CLASS")) {
                if (!Advance()) return false;
                std::u16string cls;
                if (!Text(&cls)) return false;
                for (char16_t c : cls) d->className.push_back(static_cast<char>(c));
            } else if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
                int ignored;
                if (!Advance() || !Int(&ignored)) return false;
            } else {
                return Fail("unsupported dialog statement \"" + cur_.text + "\"");
            }
        }
        (void)gotStyle;
        // The resource compiler adds what the statements imply.
        if (caption) style |= WS_CAPTION;
        // Applied after all statements are read, so a STYLE that follows CAPTION or FONT cannot
        // drop these bits. DS_SETFONT tells a reader of the template that font data is present.
        if (d->hasFont) style |= DS_SETFONT;
        d->style = style;
        if (!Advance()) return false;
        while (!IsWord("END") && !IsPunct("}")) {
            if (cur_.kind == Kind::End) return Fail("END expected");
            if (!IsWord("CONTROL")) return Fail("unsupported control statement \"" + cur_.text + "\" (use CONTROL)");
            if (!Advance() || !Control(d)) return false;
        }
        return Advance();
    }

    bool StringTable(std::map<int, std::u16string>* strings) {
        while (!IsWord("BEGIN") && !IsPunct("{")) {
            if (cur_.kind == Kind::End) return Fail("BEGIN expected");
            if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
                int ignored;
                if (!Advance() || !Int(&ignored)) return false;
            } else {
                return Fail("unsupported string table statement \"" + cur_.text + "\"");
            }
        }
        if (!Advance()) return false;
        while (!IsWord("END") && !IsPunct("}")) {
            if (cur_.kind == Kind::End) return Fail("END expected");
            int id;
            if (!Int(&id)) return false;
            // The comma between id and text is optional.
            if (IsPunct(",") && !Advance()) return false;
            std::u16string text;
            if (!Text(&text)) return false;
            if (id < 0 || id > 0xFFFF) return Fail("a string id out of range");
            // The map is shared by all string tables of the script, so an id repeated in a second
            // table is refused as well.
            if (strings->count(id)) return Fail("string " + std::to_string(id) + " given twice");
            (*strings)[id] = std::move(text);
        }
        return Advance();
    }

    bool Control(DialogTemplate* d) {
        DialogItemTemplate item;
        if (cur_.kind == Kind::String) {
            if (!Text(&item.text)) return false;
        } else {
            // A number in place of the text is read to get past it; the item's text stays empty.
            int ordinal;
            if (!Int(&ordinal)) return false;
        }
        if (!Comma() || !Int(&item.id) || !Comma()) return false;
        if (cur_.kind == Kind::String) {
            std::u16string cls;
            if (!Text(&cls)) return false;
            for (char16_t c : cls) item.className.push_back(static_cast<char>(c));
        } else if (cur_.kind == Kind::Word) {
            // Unquoted class names must be one of these six and are stored in their window class
            // spelling. A quoted name is taken as written.
            static const char* const kBuiltIn[][2] = {{"BUTTON", "Button"},       {"EDIT", "Edit"},
                                                      {"STATIC", "Static"},       {"LISTBOX", "ListBox"},
                                                      {"SCROLLBAR", "ScrollBar"}, {"COMBOBOX", "ComboBox"}};
            for (const auto& b : kBuiltIn)
                if (cur_.text == b[0]) item.className = b[1];
            if (item.className.empty()) return Fail("unknown control class \"" + cur_.text + "\"");
            if (!Advance()) return false;
        } else {
            return Fail("a control class expected");
        }
        uint32_t style;
        if (!Comma() || !Style(WS_CHILD | WS_VISIBLE, &style)) return false;
        item.style = style;
        if (!Comma() || !Int(&item.x) || !Comma() || !Int(&item.y) || !Comma() || !Int(&item.cx) || !Comma() ||
            !Int(&item.cy))
            return false;
        if (IsPunct(",")) {
            uint32_t ex;
            if (!Advance() || !Style(0, &ex)) return false;
            item.exStyle = ex;
            if (IsPunct(",")) {
                int help;
                if (!Advance() || !Int(&help)) return false;
            }
        }
        // The item joins the dialog only once its whole statement has been read.
        d->items.push_back(std::move(item));
        return true;
    }

    Lexer lex_;
    Token cur_;
    std::string* error_ = nullptr;
};

}  // namespace

// Replaces the contents of dialogs on success and leaves them alone on failure. The error may be
// null; otherwise it is cleared first, so it is empty after a success.
bool ParseResourceScript(const std::string& script, std::vector<DialogTemplate>* dialogs, std::string* error) {
    std::string ignored;
    if (error == nullptr) error = &ignored;
    error->clear();
    std::vector<DialogTemplate> parsed;
    std::map<int, std::u16string> strings;
    Parser parser(script);
    if (!parser.Run(&parsed, &strings, error)) return false;
    *dialogs = std::move(parsed);
    return true;
}

// The counterpart for strings, with the same handling of errors and output. The dialogs are parsed
// in full and dropped.
bool ParseStringTables(const std::string& script, std::map<int, std::u16string>* strings, std::string* error) {
    std::string ignored;
    if (error == nullptr) error = &ignored;
    error->clear();
    std::vector<DialogTemplate> dialogs;
    std::map<int, std::u16string> parsed;
    Parser parser(script);
    if (!parser.Run(&dialogs, &parsed, error)) return false;
    *strings = std::move(parsed);
    return true;
}

}  // namespace ardo
