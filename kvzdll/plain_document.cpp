#include "plain_document.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "byte_masks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kvzdll {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::size_t at() const { return at_; }
    bool take(std::string_view expected) {
        if (text_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }
    bool take_space() {
        const std::size_t start = at_;
        while (at_ < text_.size() && is_space(text_[at_])) ++at_;
        return at_ > start;
    }
    // [25] Eq and a quoted value: the value without its quotes, or nothing when there is none.
    std::optional<std::string_view> take_value() {
        take_space();
        if (!take("=")) return std::nullopt;
        take_space();
        if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return std::nullopt;
        const std::size_t close = text_.find(text_[at_], at_ + 1);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view value = text_.substr(at_ + 1, close - at_ - 1);
        at_ = close + 1;
        return value;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// [26] VersionNum of the fifth edition: "1." and digits.
bool is_version(std::string_view value) {
    if (value.size() < 3 || !value.starts_with("1.")) return false;
    for (const char c : value.substr(2)) {
        if (!is_digit(c)) return false;
    }
    return true;
}

// The only encoding that leaves the bytes as they are; any other goes the strict way.
bool is_utf8_name(std::string_view value) {
    if (value.size() != 5) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        const char c =
            value[i] >= 'a' && value[i] <= 'z' ? static_cast<char>(value[i] - 'a' + 'A') : value[i];
        if (c != "UTF-8"[i]) return false;
    }
    return true;
}

// [23] XMLDecl: where it ends, or npos when the text does not start with a correct one.
std::size_t end_of_declaration(std::string_view text) {
    constexpr std::size_t kNone = std::string_view::npos;
    Scanner scan(text);
    if (!scan.take("<?xml") || !scan.take_space() || !scan.take("version")) return kNone;
    const std::optional<std::string_view> version = scan.take_value();
    if (!version || !is_version(*version)) return kNone;
    bool space = scan.take_space();
    if (space && scan.take("encoding")) {
        const std::optional<std::string_view> encoding = scan.take_value();
        if (!encoding || !is_utf8_name(*encoding)) return kNone;
        space = scan.take_space();
    }
    if (space && scan.take("standalone")) {
        const std::optional<std::string_view> standalone = scan.take_value();
        if (!standalone || (*standalone != "yes" && *standalone != "no")) return kNone;
        scan.take_space();
    }
    return scan.take("?>") ? scan.at() : kNone;
}

// The attribute names of one start tag, to find a second of the same name.
class AttributeNames {
public:
    bool add(std::string_view name) {
        // Few are compared pairwise; many through a set, so that a hostile tag with thousands of
        // attributes costs no more than reading it.
        constexpr std::size_t kPairwise = 16;
        if (names_.size() < kPairwise) {
            for (const std::string_view seen : names_) {
                if (seen == name) return false;
            }
            names_.push_back(name);
            return true;
        }
        if (many_.empty()) many_.insert(names_.begin(), names_.end());
        return many_.insert(name).second;
    }

private:
    std::vector<std::string_view> names_;
    std::unordered_set<std::string_view> many_;
};

// Whether the attribute names of the start tag at the start of tag, up to its '>', are unique.
// Rarely called: kept out of the scans that are compiled whole.
[[gnu::noinline]] bool unique_attribute_names(std::string_view tag) {
    AttributeNames names;
    char quote = 0;
    for (std::size_t at = 1; at < tag.size(); ++at) {
        const char c = tag[at];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        } else if (c == '=') {
            std::size_t end = at;
            while (end > 1 && is_space(tag[end - 1])) --end;
            std::size_t start = end;
            while (start > 1 && !is_space(tag[start - 1])) --start;
            if (!names.add(tag.substr(start, end - start))) return false;
        }
    }
    return true;
}

// The blocks of 64 bytes from start on, each with its masks; the last is padded with spaces.
// Stops at the first block with a refused byte, answering false.
template <typename Bytes, typename Visit>
bool for_each_block(std::string_view text, std::size_t start, bool& has_cr, Visit visit) {
    const std::size_t size = text.size();
    bool cr = false;  // in a register, not stored through has_cr for every block
    for (std::size_t block = start; block < size; block += 64) {
        std::array<char, 80> padded;
        const char* bytes = text.data() + block;
        if (size - block < 65) {
            padded.fill(' ');
            std::memcpy(padded.data(), bytes, size - block);
            bytes = padded.data();
        }
        const Masks masks = Bytes::classify(bytes);
        if (masks.refused != 0) return false;
        cr = cr || masks.cr != 0;
        if (!visit(block, bytes, masks)) return false;
    }
    has_cr = has_cr || cr;
    return true;
}

// Bits [from, to) of a mask, 0 <= from <= to <= 64.
std::uint64_t bits_between(unsigned from, unsigned to) {
    const std::uint64_t below_to = to >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
    const std::uint64_t below_from = from >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << from) - 1;
    return below_to & ~below_from;
}

// Counts the '=' in equals up to two: whether there is one, whether there are two. (A popcount
// without the instruction costs more than the rest of the scan.)
void count_equals(std::uint64_t equals, bool& one, bool& two) {
    if (equals == 0) return;
    two = two || one || (equals & (equals - 1)) != 0;
    one = true;
}

// What the markup from its first '<' must be, checked one '<', '>' and quote at a time: every
// byte plain, every tag closed outside quotes with no '<' inside it, attribute names unique per
// tag, no text after the root, and no text beside a child element's tag (its element would have
// text and children: mixed content, whose whitespace pugixml drops). In a plain document every
// '<' starts a tag.
template <typename Bytes>
bool plain_markup_stepwise(std::string_view text, std::size_t start, bool& has_cr) {
    bool in_tag = false;
    char quote = 0;
    bool end_tag = false;
    std::size_t tag_start = 0;
    bool two_equals = false;  // the tag has a second '=': its names need a look
    bool one_equals = false;
    bool text_seen = false;        // text other than whitespace since the last tag
    bool after_child_end = false;  // the last tag was an end tag or an empty-element tag
    const bool plain = for_each_block<Bytes>(
        text, start, has_cr, [&](std::size_t block, const char* bytes, const Masks& masks) {
            unsigned from = 0;  // where the stretch not yet looked at starts, in this block
            const std::uint64_t all = masks.open | masks.close | masks.double_quote | masks.single_quote;
            for (std::uint64_t events = all; events != 0; events &= events - 1) {
                const auto i = static_cast<unsigned>(std::countr_zero(events));
                const char c = bytes[i];
                const std::size_t at = block + i;
                if (!in_tag) {
                    // '>' and quotes in text are text.
                    if (c != '<') continue;
                    text_seen = text_seen || (masks.text & bits_between(from, i)) != 0;
                    end_tag = bytes[i + 1] == '/';
                    if (text_seen && (after_child_end || !end_tag)) return false;
                    text_seen = false;
                    in_tag = true;
                    tag_start = at;
                    one_equals = two_equals = false;
                    from = i + 1;
                } else if (c == '<') {
                    return false;
                } else if (c != '>') {
                    if (quote == 0) {
                        quote = c;
                    } else if (c == quote) {
                        quote = 0;
                    }
                } else if (quote == 0) {
                    count_equals(masks.equals & bits_between(from, i), one_equals, two_equals);
                    if (two_equals && !unique_attribute_names(text.substr(tag_start))) return false;
                    after_child_end = end_tag || text[at - 1] == '/';
                    in_tag = false;
                    from = i + 1;
                }
            }
            if (in_tag) {
                count_equals(masks.equals & bits_between(from, 64), one_equals, two_equals);
            } else {
                text_seen = text_seen || (masks.text & bits_between(from, 64)) != 0;
            }
            return true;
        });
    return plain && !in_tag && !text_seen;
}

// a + b + carry, with the carry out left in carry: one add with carry where there is one.
std::uint64_t add(std::uint64_t a, std::uint64_t b, bool& carry) {
#if defined(__x86_64__)
    unsigned long long sum = 0;
    carry = _addcarry_u64(carry ? 1 : 0, a, b, &sum) != 0;
    return sum;
#else
    std::uint64_t sum = 0;
    const bool first = __builtin_add_overflow(a, b, &sum);
    const bool second = __builtin_add_overflow(sum, std::uint64_t{carry}, &sum);
    carry = first || second;
    return sum;
#endif
}

enum class Verdict { plain, not_plain, undecided };

// The same checks with no step per byte or per tag, where the markup allows it: no apostrophe
// anywhere, and '<' and '>' outside double quotes alternating (no '>' in text). Then which
// bytes are in quotes, in tags and in text follows from parities, and the rules from additions
// whose carries run along a tag or a stretch of text. Undecided where the markup does not allow it.
template <typename Bytes>
Verdict plain_markup_at_once(std::string_view text, std::size_t start, bool& has_cr) {
    bool in_quotes = false;  // carried from one block to the next
    bool in_tag = false;
    bool text_with_value = false;   // a stretch of text that is not all whitespace runs on
    bool after_end_tag = false;     // an end tag runs on
    bool after_child_end = false;   // a stretch of text after an end or empty-element tag runs on
    bool two_equals = false;        // a tag with an '=' runs on
    bool slash_before = false;      // the byte before the block is '/'
    std::size_t last_open = start;  // the last '<' before the block
    std::size_t names_checked = std::string_view::npos;  // the '<' of the last tag whose names were looked at
    bool undecided = false;
    const bool plain =
        for_each_block<Bytes>(text, start, has_cr, [&](std::size_t block, const char* bytes, const Masks& m) {
            if (m.single_quote != 0) {
                undecided = true;
                return false;
            }
            const std::uint64_t all = ~std::uint64_t{0};
            const std::uint64_t quoted = Bytes::prefix_parity(m.double_quote) ^ (in_quotes ? all : 0);
            in_quotes = (quoted >> 63) != 0;
            // A '<' in double quotes is in an attribute value, or text holds quotes unpaired: the
            // stepwise scan tells which.
            if ((m.open & quoted) != 0) {
                undecided = true;
                return false;
            }
            const std::uint64_t close = m.close & ~quoted;
            const std::uint64_t tags =
                Bytes::prefix_parity(m.open | close) ^ (in_tag ? all : 0);  // '<' up to before '>'
            in_tag = (tags >> 63) != 0;
            if ((m.open & ~tags) != 0 || (close & tags) != 0) {
                undecided = true;
                return false;
            }
            const std::uint64_t stretch = ~tags & ~(m.open | close);  // text between tags
            const std::uint64_t value = m.text & stretch;
            // A stretch of text with a value must end at an end tag...
            const std::uint64_t slash_after = (m.slash >> 1) | (std::uint64_t{bytes[64] == '/'} << 63);
            const std::uint64_t end_opens = m.open & slash_after;
            if ((add(stretch, value, text_with_value) & m.open & ~end_opens) != 0) return false;
            // ... and start after a start tag: the '>' of an end tag, or of an empty-element tag,
            // may have whitespace after it and no more.
            const std::uint64_t end_closes = add(tags, end_opens, after_end_tag) & close;
            const std::uint64_t slash_before_bits = (m.slash << 1) | std::uint64_t{slash_before};
            slash_before = (m.slash >> 63) != 0;
            const std::uint64_t child_closes = end_closes | (close & slash_before_bits);
            const std::uint64_t run = (stretch | child_closes);
            const std::uint64_t after_child = (add(run, child_closes, after_child_end) ^ run) & stretch;
            if ((after_child & value) != 0) return false;
            // A tag with a second '=' outside quotes has its names looked at, once: a tag with
            // thousands of attributes must cost no more than reading it.
            const std::uint64_t equals = m.equals & tags & ~quoted;
            for (std::uint64_t second = add(tags, equals, two_equals) & equals; second != 0;
                 second &= second - 1) {
                const std::uint64_t opens_before = m.open & bits_between(0, std::countr_zero(second));
                const std::size_t tag =
                    opens_before == 0 ? last_open : block + 63 - std::countl_zero(opens_before);
                if (tag == names_checked) continue;
                names_checked = tag;
                if (!unique_attribute_names(text.substr(tag))) return false;
            }
            if (m.open != 0) last_open = block + 63 - std::countl_zero(m.open);
            return true;
        });
    if (undecided) return Verdict::undecided;
    // Text with a value after the root, or a tag left open, is not plain either.
    return plain && !text_with_value && !in_tag && !in_quotes ? Verdict::plain : Verdict::not_plain;
}

template <typename Bytes>
bool plain_markup(std::string_view text, std::size_t start, bool& has_cr) {
    const bool cr_before = has_cr;
    switch (plain_markup_at_once<Bytes>(text, start, has_cr)) {
        case Verdict::plain: return true;
        case Verdict::not_plain: return false;
        case Verdict::undecided: break;
    }
    has_cr = cr_before;
    return plain_markup_stepwise<Bytes>(text, start, has_cr);
}

// The scans compiled whole for each way of sorting, with it inlined: a call per block costs
// as much as the sorting.
#if defined(__SSE2__)
[[gnu::target("avx2,pclmul"), gnu::flatten]] bool plain_markup_avx2(std::string_view text, std::size_t start,
                                                                    bool& has_cr) {
    return plain_markup<Avx2Bytes>(text, start, has_cr);
}

[[gnu::flatten]] bool plain_markup_sse2(std::string_view text, std::size_t start, bool& has_cr) {
    return plain_markup<Sse2Bytes>(text, start, has_cr);
}

const bool avx2 = has_avx2();

bool best_plain_markup(std::string_view text, std::size_t start, bool& has_cr) {
    return avx2 ? plain_markup_avx2(text, start, has_cr) : plain_markup_sse2(text, start, has_cr);
}
#else
bool best_plain_markup(std::string_view text, std::size_t start, bool& has_cr) {
    return plain_markup<PortableBytes>(text, start, has_cr);
}
#endif

}  // namespace

std::optional<unsigned> plain_parse_options(std::string_view text) {
    std::size_t at = 0;
    bool has_cr = false;
    if (text.starts_with("<?xml")) {
        at = end_of_declaration(text);
        if (at == std::string_view::npos) return std::nullopt;
        has_cr = text.substr(0, at).find('\r') != std::string_view::npos;
    }
    while (at < text.size() && is_space(text[at])) ++at;
    if (at >= text.size() || text[at] != '<' || !best_plain_markup(text, at, has_cr)) return std::nullopt;
    // Text and whitespace-only text kept when it is all an element holds; nothing to unescape;
    // line ends to normalise only where there is a CR.
    const unsigned options = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single;
    return has_cr ? options : options & ~pugi::parse_eol;
}

bool has_one_root(const pugi::xml_document& document) {
    const pugi::xml_node first = document.first_child();
    return first.type() == pugi::node_element && !first.next_sibling();
}

}  // namespace kvzdll
