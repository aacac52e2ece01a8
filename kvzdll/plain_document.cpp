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
#include "xml_names.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kvzdll {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::size_t At() const { return at_; }
    bool Take(std::string_view expected) {
        if (text_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }
    bool TakeSpace() {
        const std::size_t start = at_;
        while (at_ < text_.size() && IsXmlSpace(text_[at_])) ++at_;
        return at_ > start;
    }
    // [25] Eq and a quoted value: the value without its quotes, or nothing when there is none.
    std::optional<std::string_view> TakeValue() {
        TakeSpace();
        if (!Take("=")) return std::nullopt;
        TakeSpace();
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
bool IsVersion(std::string_view value) {
    if (value.size() < 3 || !value.starts_with("1.")) return false;
    for (const char c : value.substr(2)) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

// The only encoding that leaves the bytes as they are; any other goes the strict way.
bool IsUtf8Name(std::string_view value) {
    if (value.size() != 5) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        const char c =
            value[i] >= 'a' && value[i] <= 'z' ? static_cast<char>(value[i] - 'a' + 'A') : value[i];
        if (c != "UTF-8"[i]) return false;
    }
    return true;
}

// [23] XMLDecl: where it ends, or npos when the text does not start with a correct one.
std::size_t EndOfDeclaration(std::string_view text) {
    constexpr std::size_t kNone = std::string_view::npos;
    Scanner scan(text);
    if (!scan.Take("<?xml") || !scan.TakeSpace() || !scan.Take("version")) return kNone;
    const std::optional<std::string_view> version = scan.TakeValue();
    if (!version || !IsVersion(*version)) return kNone;
    bool space = scan.TakeSpace();
    if (space && scan.Take("encoding")) {
        const std::optional<std::string_view> encoding = scan.TakeValue();
        if (!encoding || !IsUtf8Name(*encoding)) return kNone;
        space = scan.TakeSpace();
    }
    if (space && scan.Take("standalone")) {
        const std::optional<std::string_view> standalone = scan.TakeValue();
        if (!standalone || (*standalone != "yes" && *standalone != "no")) return kNone;
        scan.TakeSpace();
    }
    return scan.Take("?>") ? scan.At() : kNone;
}

// The attribute names of one start tag, to find a second of the same name.
class AttributeNames {
public:
    bool Add(std::string_view name) {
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
[[gnu::noinline]] bool UniqueAttributeNames(std::string_view tag) {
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
            while (end > 1 && IsXmlSpace(tag[end - 1])) --end;
            std::size_t start = end;
            while (start > 1 && !IsXmlSpace(tag[start - 1])) --start;
            if (!names.Add(tag.substr(start, end - start))) return false;
        }
    }
    return true;
}

// The blocks of 64 bytes from start on, each with its masks; the last is padded with spaces.
// Stops at the first block with a refused byte, answering false.
template <typename Bytes, typename Visit>
bool ForEachBlock(std::string_view text, std::size_t start, bool& hasCr, Visit visit) {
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
        const Masks masks = Bytes::Classify(bytes);
        if (masks.refused != 0) return false;
        cr = cr || masks.cr != 0;
        if (!visit(block, bytes, masks)) return false;
    }
    hasCr = hasCr || cr;
    return true;
}

// Bits [from, to) of a mask, 0 <= from <= to <= 64.
std::uint64_t BitsBetween(unsigned from, unsigned to) {
    const std::uint64_t belowTo = to >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
    const std::uint64_t belowFrom = from >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << from) - 1;
    return belowTo & ~belowFrom;
}

// Counts the '=' in equals up to two: whether there is one, whether there are two. (A popcount
// without the instruction costs more than the rest of the scan.)
void CountEquals(std::uint64_t equals, bool& one, bool& two) {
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
bool PlainMarkupStepwise(std::string_view text, std::size_t start, bool& hasCr) {
    bool inTag = false;
    char quote = 0;
    bool endTag = false;
    std::size_t tagStart = 0;
    bool twoEquals = false;  // the tag has a second '=': its names need a look
    bool oneEquals = false;
    bool textSeen = false;       // text other than whitespace since the last tag
    bool afterChildEnd = false;  // the last tag was an end tag or an empty-element tag
    const bool plain = ForEachBlock<Bytes>(
        text, start, hasCr, [&](std::size_t block, const char* bytes, const Masks& masks) {
            unsigned from = 0;  // where the stretch not yet looked at starts, in this block
            const std::uint64_t all = masks.open | masks.close | masks.doubleQuote | masks.singleQuote;
            for (std::uint64_t events = all; events != 0; events &= events - 1) {
                const auto i = static_cast<unsigned>(std::countr_zero(events));
                const char c = bytes[i];
                const std::size_t at = block + i;
                if (!inTag) {
                    // '>' and quotes in text are text.
                    if (c != '<') continue;
                    textSeen = textSeen || (masks.text & BitsBetween(from, i)) != 0;
                    endTag = bytes[i + 1] == '/';
                    if (textSeen && (afterChildEnd || !endTag)) return false;
                    textSeen = false;
                    inTag = true;
                    tagStart = at;
                    oneEquals = twoEquals = false;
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
                    CountEquals(masks.equals & BitsBetween(from, i), oneEquals, twoEquals);
                    if (twoEquals && !UniqueAttributeNames(text.substr(tagStart))) return false;
                    afterChildEnd = endTag || text[at - 1] == '/';
                    inTag = false;
                    from = i + 1;
                }
            }
            if (inTag) {
                CountEquals(masks.equals & BitsBetween(from, 64), oneEquals, twoEquals);
            } else {
                textSeen = textSeen || (masks.text & BitsBetween(from, 64)) != 0;
            }
            return true;
        });
    return plain && !inTag && !textSeen;
}

// a + b + carry, with the carry out left in carry: one add with carry where there is one.
std::uint64_t Add(std::uint64_t a, std::uint64_t b, bool& carry) {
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

enum class Verdict { kPlain, kNotPlain, kUndecided };

// The same checks with no step per byte or per tag, where the markup allows it: no apostrophe
// anywhere, and '<' and '>' outside double quotes alternating (no '>' in text). Then which
// bytes are in quotes, in tags and in text follows from parities, and the rules from additions
// whose carries run along a tag or a stretch of text. Undecided where the markup does not allow it.
template <typename Bytes>
Verdict PlainMarkupAtOnce(std::string_view text, std::size_t start, bool& hasCr) {
    bool inQuotes = false;  // carried from one block to the next
    bool inTag = false;
    bool textWithValue = false;    // a stretch of text that is not all whitespace runs on
    bool afterEndTag = false;      // an end tag runs on
    bool afterChildEnd = false;    // a stretch of text after an end or empty-element tag runs on
    bool twoEquals = false;        // a tag with an '=' runs on
    bool slashBefore = false;      // the byte before the block is '/'
    std::size_t lastOpen = start;  // the last '<' before the block
    std::size_t namesChecked = std::string_view::npos;  // the '<' of the last tag whose names were looked at
    bool undecided = false;
    const bool plain =
        ForEachBlock<Bytes>(text, start, hasCr, [&](std::size_t block, const char* bytes, const Masks& m) {
            if (m.singleQuote != 0) {
                undecided = true;
                return false;
            }
            const std::uint64_t all = ~std::uint64_t{0};
            const std::uint64_t quoted = Bytes::PrefixParity(m.doubleQuote) ^ (inQuotes ? all : 0);
            inQuotes = (quoted >> 63) != 0;
            // A '<' in double quotes is in an attribute value, or text holds quotes unpaired: the
            // stepwise scan tells which.
            if ((m.open & quoted) != 0) {
                undecided = true;
                return false;
            }
            const std::uint64_t close = m.close & ~quoted;
            const std::uint64_t tags =
                Bytes::PrefixParity(m.open | close) ^ (inTag ? all : 0);  // '<' up to before '>'
            inTag = (tags >> 63) != 0;
            if ((m.open & ~tags) != 0 || (close & tags) != 0) {
                undecided = true;
                return false;
            }
            const std::uint64_t stretch = ~tags & ~(m.open | close);  // text between tags
            const std::uint64_t value = m.text & stretch;
            // A stretch of text with a value must end at an end tag...
            const std::uint64_t slashAfter = (m.slash >> 1) | (std::uint64_t{bytes[64] == '/'} << 63);
            const std::uint64_t endOpens = m.open & slashAfter;
            if ((Add(stretch, value, textWithValue) & m.open & ~endOpens) != 0) return false;
            // ... and start after a start tag: the '>' of an end tag, or of an empty-element tag,
            // may have whitespace after it and no more.
            const std::uint64_t endCloses = Add(tags, endOpens, afterEndTag) & close;
            const std::uint64_t slashBeforeBits = (m.slash << 1) | std::uint64_t{slashBefore};
            slashBefore = (m.slash >> 63) != 0;
            const std::uint64_t childCloses = endCloses | (close & slashBeforeBits);
            const std::uint64_t run = (stretch | childCloses);
            const std::uint64_t afterChild = (Add(run, childCloses, afterChildEnd) ^ run) & stretch;
            if ((afterChild & value) != 0) return false;
            // A tag with a second '=' outside quotes has its names looked at, once: a tag with
            // thousands of attributes must cost no more than reading it.
            const std::uint64_t equals = m.equals & tags & ~quoted;
            for (std::uint64_t second = Add(tags, equals, twoEquals) & equals; second != 0;
                 second &= second - 1) {
                const std::uint64_t opensBefore = m.open & BitsBetween(0, std::countr_zero(second));
                const std::size_t tag =
                    opensBefore == 0 ? lastOpen : block + 63 - std::countl_zero(opensBefore);
                if (tag == namesChecked) continue;
                namesChecked = tag;
                if (!UniqueAttributeNames(text.substr(tag))) return false;
            }
            if (m.open != 0) lastOpen = block + 63 - std::countl_zero(m.open);
            return true;
        });
    if (undecided) return Verdict::kUndecided;
    // Text with a value after the root, or a tag left open, is not plain either.
    return plain && !textWithValue && !inTag && !inQuotes ? Verdict::kPlain : Verdict::kNotPlain;
}

template <typename Bytes>
bool PlainMarkup(std::string_view text, std::size_t start, bool& hasCr) {
    const bool crBefore = hasCr;
    switch (PlainMarkupAtOnce<Bytes>(text, start, hasCr)) {
        case Verdict::kPlain: return true;
        case Verdict::kNotPlain: return false;
        case Verdict::kUndecided: break;
    }
    hasCr = crBefore;
    return PlainMarkupStepwise<Bytes>(text, start, hasCr);
}

// The scans compiled whole for each way of sorting, with it inlined: a call per block costs
// as much as the sorting.
#if defined(__SSE2__)
[[gnu::target("avx2,pclmul"), gnu::flatten]] bool PlainMarkupAvx2(std::string_view text, std::size_t start,
                                                                  bool& hasCr) {
    return PlainMarkup<Avx2Bytes>(text, start, hasCr);
}

[[gnu::flatten]] bool PlainMarkupSse2(std::string_view text, std::size_t start, bool& hasCr) {
    return PlainMarkup<Sse2Bytes>(text, start, hasCr);
}

const bool kAvx2 = HasAvx2();

bool BestPlainMarkup(std::string_view text, std::size_t start, bool& hasCr) {
    return kAvx2 ? PlainMarkupAvx2(text, start, hasCr) : PlainMarkupSse2(text, start, hasCr);
}
#else
bool BestPlainMarkup(std::string_view text, std::size_t start, bool& hasCr) {
    return PlainMarkup<PortableBytes>(text, start, hasCr);
}
#endif

}  // namespace

std::optional<unsigned> PlainParseOptions(std::string_view text) {
    std::size_t at = 0;
    bool hasCr = false;
    if (text.starts_with("<?xml")) {
        at = EndOfDeclaration(text);
        if (at == std::string_view::npos) return std::nullopt;
        hasCr = text.substr(0, at).find('\r') != std::string_view::npos;
    }
    while (at < text.size() && IsXmlSpace(text[at])) ++at;
    if (at >= text.size() || text[at] != '<' || !BestPlainMarkup(text, at, hasCr)) return std::nullopt;
    // Text and whitespace-only text kept when it is all an element holds, in the element itself
    // (element_text.h); nothing to unescape; line ends to normalise only where there is a CR.
    const unsigned options = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single |
                             pugi::parse_embed_pcdata;
    return hasCr ? options : options & ~pugi::parse_eol;
}

bool HasOneRoot(const pugi::xml_document& document) {
    const pugi::xml_node first = document.first_child();
    return first.type() == pugi::node_element && !first.next_sibling();
}

}  // namespace kvzdll
