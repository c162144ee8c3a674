#include "platform/vtok/Pragma.hpp"

namespace lf::astapi {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\f'; }
bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isNameChar(char16_t c) { return isLetter(c) || (c >= u'0' && c <= u'9') || c == u'_'; }

}  // namespace

std::optional<Pragma> parsePragma(std::u16string_view comment, std::uint32_t position) {
    while (!comment.empty() && (comment.back() == u'\n' || comment.back() == u'\r')) comment.remove_suffix(1);
    std::size_t i = 0;
    while (i < comment.size() && isBlank(comment[i])) ++i;
    // At least three characters must remain, so a lone "%#" is refused before index i + 2 is read.
    // "%# ok" is refused too, since a blank stands where the letter must be.
    if (i + 2 >= comment.size() || comment[i] != u'%' || comment[i + 1] != u'#' || !isLetter(comment[i + 2])) {
        return std::nullopt;
    }
    const std::size_t start = i;
    std::size_t j = i + 2;
    while (j < comment.size() && isNameChar(comment[j])) ++j;
    std::u16string name(comment.substr(i + 2, j - i - 2));
    std::u16string pragmaText(comment.substr(start, j - start));
    // A 1-based position plus a 0-based offset is again 1-based: a comment at 10 with two leading
    // blanks has its '%' at 12.
    const std::uint32_t at = position + static_cast<std::uint32_t>(start);
    const std::u16string_view rest = comment.substr(j);

    if (name == u"ok") {
        std::u16string args;
        if (!rest.empty() && rest[0] == u'<') {
            const std::size_t close = rest.find(u'>');
            args = std::u16string(close == std::u16string_view::npos ? rest : rest.substr(0, close + 1));
        }
        return Pragma(PragmaKind::Ok, std::move(name), std::move(pragmaText), std::move(args), {}, at);
    }
    if (name == u"nolint") return Pragma(PragmaKind::NoLint, std::move(name), std::move(pragmaText), {}, {}, at);
    if (name == u"codegen") return Pragma(PragmaKind::Codegen, std::move(name), std::move(pragmaText), {}, {}, at);
    if (name == u"ohr") return Pragma(PragmaKind::Ohr, std::move(name), std::move(pragmaText), {}, {}, at);

    std::vector<std::u16string> words;
    std::size_t k = 0;
    while (k < rest.size()) {
        while (k < rest.size() && (isBlank(rest[k]) || rest[k] == u',')) ++k;
        const std::size_t w = k;
        while (k < rest.size() && !isBlank(rest[k]) && rest[k] != u',') ++k;
        // Runs of separators give no empty words: " a,, b" yields "a" and "b".
        if (k > w) words.emplace_back(rest.substr(w, k - w));
    }
    return Pragma(PragmaKind::Named, std::move(name), std::move(pragmaText), {}, std::move(words), at);
}

bool impliesCodegen(const Pragma& pragma) {
    return pragma.getKind() == PragmaKind::Codegen || pragma.getKind() == PragmaKind::Ohr;
}

}  // namespace lf::astapi
