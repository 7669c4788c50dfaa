/*
 * Splits marked-up text into runs of one style and inline sprites. Runs hands out a cached list
 * and rebuilds it when the text, the sheet or the richText flag differs from the last time; Parse
 * does the splitting without touching that cache. The parser reads from left to right: tags change
 * the current style, and text or a sprite takes a copy of it when added. A tag that is not
 * understood stays in the text as written.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RichText::Describe(Fields<RichText>& f) {
    ARVELLE_FIELDS(f, text, fontSize, alignment, font, spriteSheet, richText);
}

namespace {

std::string Lower(std::string s) {
    // The parameter is an unsigned char because tolower is undefined for negative values other
    // than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Strips one matching pair of quotes; a lone or mismatched quote stays.
std::string Unquote(std::string s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// The whole string has to be the number: 12 passes, while 12px and +12 fail. out may be written
// even on failure, so use it only after true.
bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

bool ParseColor(const std::string& value, Color& out) {
    static const std::map<std::string, Color> named = {
        {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},       {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}}, {"purple", {0.63f, 0.13f, 0.94f, 1}},
    };
    if (auto it = named.find(Lower(value)); it != named.end()) {
        out = it->second;
        return true;
    }
    if (value.size() < 2 || value[0] != '#') return false;
    std::string hex = value.substr(1);
    if (!std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return false;
    // Short forms double each digit: #f80 becomes ff8800.
    if (hex.size() == 3 || hex.size() == 4) {
        std::string wide;
        for (char c : hex) wide += std::string(2, c);
        hex = wide;
    }
    // A colour without alpha is opaque. Any length other than eight digits after this is refused.
    if (hex.size() == 6) hex += "ff";
    if (hex.size() != 8) return false;
    float channel[4];
    for (int i = 0; i < 4; ++i)
        channel[i] = static_cast<float>(std::stoi(hex.substr(i * 2, 2), nullptr, 16)) / 255.0f;
    out = {channel[0], channel[1], channel[2], channel[3]};
    return true;
}

// The inside of a tag split at spaces outside quotes: the first token is the
// tag itself ("sprite=0", "/color"), the rest are attributes ("name=coin").
std::vector<std::string> Tokens(const std::string& inside) {
    std::vector<std::string> out;
    std::string current;
    char quote = 0;
    for (char c : inside) {
        if (quote) {
            // Quotes stay in the token for Unquote to strip later, and a space between them does
            // not split it.
            current += c;
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
            current += c;
        } else if (c == ' ') {
            if (!current.empty()) out.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // An unclosed quote yields no tokens, which makes Tag refuse the whole tag.
    if (quote) return {};
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

// Splits at the first equals sign. The key is lowered, while the value keeps its case, as sprite
// names need; without an equals sign the value is empty.
void SplitKeyValue(const std::string& token, std::string& key, std::string& value) {
    auto eq = token.find('=');
    key = Lower(eq == std::string::npos ? token : token.substr(0, eq));
    value = eq == std::string::npos ? std::string() : Unquote(token.substr(eq + 1));
}

// The tags open at the current position. Colours and sizes are stacks, so that closing one returns
// to the enclosing value; bold and italic carry no value and are just counted.
struct Style {
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0, italic = 0;
};

class Parser {
public:
    // The sheet is borrowed and may be null; it has to outlive the parser.
    Parser(const SpriteSheet* sheet) : sheet_(sheet) {}

    std::vector<TextRun> Run(const std::string& s) {
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '<') {
                size_t close = s.find('>', i + 1);
                // The tag ends at the first '>', even one inside quotes. When it is refused, only
                // the '<' becomes text and the scan goes on at the next character, so a real tag
                // after a stray '<' is still found.
                if (close != std::string::npos && Tag(s.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            // Goes byte by byte; AddText joins bytes of equal style, so a multi-byte character
            // stays whole within its run.
            AddText(std::string(1, s[i]));
            ++i;
        }
        return std::move(runs_);
    }

private:
    // Applies a tag; false when it is not one we know, so it stays as text.
    bool Tag(const std::string& inside) {
        auto tokens = Tokens(inside);
        if (tokens.empty()) return false;
        std::string key, value;
        SplitKeyValue(tokens[0], key, value);
        // Handled before the check for a single token, because this is the one tag that may carry
        // attributes.
        if (key == "sprite") return Sprite(value, tokens);
        if (tokens.size() != 1) return false;
        if (key == "b" && value.empty()) return ++style_.bold, true;
        if (key == "i" && value.empty()) return ++style_.italic, true;
        // The count stops at zero, so a stray closing tag does not cancel a later opening one.
        if (key == "/b") return style_.bold = std::max(0, style_.bold - 1), true;
        if (key == "/i") return style_.italic = std::max(0, style_.italic - 1), true;
        if (key == "br" && value.empty()) return AddText("\n"), true;
        if (key == "color") {
            Color c;
            if (!ParseColor(value, c)) return false;
            style_.colors.push_back(c);
            return true;
        }
        if (key == "/color") {
            if (!style_.colors.empty()) style_.colors.pop_back();
            return true;
        }
        if (key == "size") {
            float size;
            if (!ParseFloat(value, size)) return false;
            style_.sizes.push_back(size);
            return true;
        }
        if (key == "/size") {
            if (!style_.sizes.empty()) style_.sizes.pop_back();
            return true;
        }
        return false;
    }

    // The sprite is given directly, by index or by name, and the first one found wins: sprite=2
    // index=5 gives 2. A malformed or negative index refuses the whole tag, as does having none of
    // the three.
    bool Sprite(const std::string& direct, const std::vector<std::string>& tokens) {
        TextRun run = Styled();
        run.kind = TextRun::Kind::Sprite;
        bool found = false;
        if (!direct.empty()) {
            if (!ParseInt(direct, run.spriteIndex) || run.spriteIndex < 0) return false;
            found = true;
        }
        for (size_t t = 1; t < tokens.size(); ++t) {
            std::string key, value;
            SplitKeyValue(tokens[t], key, value);
            if (key == "index" && !found) {
                if (!ParseInt(value, run.spriteIndex) || run.spriteIndex < 0) return false;
                found = true;
            } else if (key == "name" && !found && !value.empty()) {
                run.spriteName = value;
                // Without a sheet the name is kept and the index is -1.
                run.spriteIndex = sheet_ ? sheet_->IndexOf(value) : -1;
                found = true;
            }
            // Other attributes (tint, colour) are accepted and not used.
        }
        if (!found) return false;
        if (sheet_ && run.spriteName.empty())
            if (engine::Sprite* s = sheet_->Get(run.spriteIndex)) run.spriteName = s->spriteName;
        runs_.push_back(std::move(run));
        return true;
    }

    // The innermost open colour and size win; with no size tag open the size is 0.
    TextRun Styled() const {
        TextRun run;
        run.hasColor = !style_.colors.empty();
        if (run.hasColor) run.color = style_.colors.back();
        run.bold = style_.bold > 0;
        run.italic = style_.italic > 0;
        run.size = style_.sizes.empty() ? 0 : style_.sizes.back();
        return run;
    }

    void AddText(const std::string& chars) {
        TextRun run = Styled();
        if (!runs_.empty()) {
            TextRun& last = runs_.back();
            // Colours are compared only when set. A sprite as the last run forces a new text run,
            // while tags opened and closed around nothing do not split the text.
            if (last.kind == TextRun::Kind::Text && last.hasColor == run.hasColor &&
                (!run.hasColor || last.color == run.color) && last.bold == run.bold &&
                last.italic == run.italic && last.size == run.size) {
                last.text += chars;
                return;
            }
        }
        run.text = chars;
        runs_.push_back(std::move(run));
    }

    const SpriteSheet* sheet_;
    Style style_;
    std::vector<TextRun> runs_;
};

}  // namespace

std::vector<TextRun> RichText::Parse(const std::string& markup, const SpriteSheet* sheet) {
    return Parser(sheet).Run(markup);
}

const std::vector<TextRun>& RichText::Runs() const {
    const SpriteSheet* sheet = spriteSheet.Get();
    // The sheet is compared by address, so a change inside the same sheet does not trigger a new
    // parse. The returned list belongs to this object and is replaced at the next rebuild.
    if (!parsed_ || parsedText_ != text || parsedSheet_ != sheet || parsedRich_ != richText) {
        if (richText) {
            runs_ = Parse(text, sheet);
        } else {
            runs_.clear();
            // Empty text gives no runs at all, just as Parse does.
            if (!text.empty()) runs_.push_back(TextRun{.text = text});
        }
        parsedText_ = text;
        parsedSheet_ = sheet;
        parsedRich_ = richText;
        parsed_ = true;
    }
    return runs_;
}

std::string RichText::GetParsedText() const {
    std::string out;
    // Sprites leave nothing behind, while a br tag has already become a newline in the text.
    for (auto& run : Runs())
        if (run.kind == TextRun::Kind::Text) out += run.text;
    return out;
}

bool RichText::IsWorldSpace() const {
    Canvas* canvas = Owner().GetComponentInParent<Canvas>(true);
    // Text without a canvas above it counts as world space.
    return !canvas || !canvas->IsScreenOverlay();
}

}  // namespace engine
