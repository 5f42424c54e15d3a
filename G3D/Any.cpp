/*
 * Reads, holds and writes a tree of typed values written as text. A Tokenizer cuts the text into
 * tokens, AnyParser turns them into nested values by recursive descent, and unparse writes a tree
 * back in a form the same reader accepts. Tables keep their entries in insertion order and find
 * them through an index of pointers into the entry list. Looking up an absent key on a mutable
 * table leaves a placeholder that an assignment turns into a real entry; until then, typed reads
 * of it throw KeyNotFound. Failures are thrown as ParseError or a type derived from it, carrying
 * the source position where one is known.
 */
#include "G3D/Any.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

namespace G3D {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// ParseError

ParseError::ParseError(const std::string& file, int lineNumber, int characterNumber, const std::string& msg)
    : filename(file), line(lineNumber), character(characterNumber), message(msg) {}

std::string ParseError::formatFileInfo() const {
    // A fault of a whole file names the file in its message already.
    if (line <= 0) {
        return "";
    }
    const std::string position = std::to_string(line) + "(" + std::to_string(character) + "): ";
    return filename.empty() ? position : filename + ":" + position;
}

// The text is built into a member so that the returned pointer outlives the call. It stays valid
// until the next what() on this object or the object's end.
const char* ParseError::what() const noexcept {
    m_what = formatFileInfo() + message;
    return m_what.c_str();
}

// The position is that of the table searched, since an absent entry has none of its own.
Any::KeyNotFound::KeyNotFound(const Source& source, const std::string& missingKey)
    : KeyNotFound(source, missingKey, "Key \"" + missingKey + "\" not found in operator[] lookup.") {}

Any::KeyNotFound::KeyNotFound(const Source& source, const std::string& missingKey, const std::string& msg)
    : ParseError(source.filename(), source.line, source.character, msg), key(missingKey) {}

Any::IndexOutOfBounds::IndexOutOfBounds(const Source& source, int badIndex, int arraySize)
    : ParseError(source.filename(), source.line, source.character,
                 "Index out of bounds: index = " + std::to_string(badIndex) +
                     ", array size = " + std::to_string(arraySize)),
      index(badIndex), size(arraySize) {}

namespace {
// Source::filename() and Tokenizer::filename() return references, so the empty name needs an
// object that outlives the call.
const std::string kNoName;
} // namespace

const std::string& Any::Source::filename() const {
    return file ? *file : kNoName;
}

// ---------------------------------------------------------------------------------------------
// AnyTable

AnyTable::AnyTable() = default;
// The copied list has nodes of its own, so the index is rebuilt; copied pointers would still lead
// into the other table's entries.
AnyTable::AnyTable(const AnyTable& other) : m_entries(other.m_entries) {
    rebuildIndex();
}
// Moving a list hands over its nodes without relocating them, so the pointers in the moved index
// still lead to the right entries.
AnyTable::AnyTable(AnyTable&& other) noexcept = default;
AnyTable::~AnyTable() = default;

AnyTable& AnyTable::operator=(const AnyTable& other) {
    if (this != &other) {
        // Copy first: `other` may live inside one of our own entries.
        std::list<AnyEntry> copy(other.m_entries);
        // The old entries end up in the local copy and are destroyed on return, after the index
        // has been rebuilt over the new ones.
        m_entries.swap(copy);
        rebuildIndex();
    }
    return *this;
}

AnyTable& AnyTable::operator=(AnyTable&& other) noexcept = default;

void AnyTable::swap(AnyTable& other) noexcept {
    // List nodes move with the list, so the index stays valid.
    m_entries.swap(other.m_entries);
    m_index.swap(other.m_index);
}

// Must follow any change that replaces the list's nodes, because the index holds plain pointers to
// them.
void AnyTable::rebuildIndex() {
    m_index.clear();
    for (AnyEntry& e : m_entries) {
        m_index[e.key] = &e;
    }
}

// Skipping at construction makes begin() land on the first real entry, or equal end() when the
// table holds nothing but placeholders.
AnyTable::const_iterator::const_iterator(Base at, Base end) : m_at(at), m_end(end) {
    skipPlaceholders();
}

// The iterator carries the end of the list as well as its position, so that a trailing run of
// placeholders stops here instead of running off the list.
void AnyTable::const_iterator::skipPlaceholders() {
    while (m_at != m_end && m_at->value.m_placeholder) {
        ++m_at;
    }
}

AnyTable::const_iterator& AnyTable::const_iterator::operator++() {
    ++m_at;
    skipPlaceholders();
    return *this;
}

AnyTable::const_iterator AnyTable::begin() const {
    return const_iterator(m_entries.begin(), m_entries.end());
}
AnyTable::const_iterator AnyTable::end() const {
    return const_iterator(m_entries.end(), m_entries.end());
}

// Counts on each call, in time linear in the entries. Placeholders are left out, so the result
// agrees with what iteration visits and find() returns.
int AnyTable::size() const {
    int n = 0;
    for (const AnyEntry& e : m_entries) {
        n += e.value.m_placeholder ? 0 : 1;
    }
    return n;
}

bool AnyTable::containsKey(const std::string& key) const {
    return find(key) != nullptr;
}

const Any* AnyTable::find(const std::string& key) const {
    auto it = m_index.find(key);
    // A key that was looked up but never assigned has an entry in the index, yet counts as absent
    // to readers.
    if (it == m_index.end() || it->second->value.m_placeholder) {
        return nullptr;
    }
    return &it->second->value;
}

Any* AnyTable::find(const std::string& key) {
    return const_cast<Any*>(static_cast<const AnyTable*>(this)->find(key));
}

// Returns the entry's value, adding an entry at the end of the list if the key is new. Unlike
// find(), it also returns an existing placeholder, with `created` false, so repeated lookups of an
// unassigned key share one entry.
Any& AnyTable::slot(const std::string& key, bool& created) {
    auto it = m_index.find(key);
    if (it != m_index.end()) {
        created = false;
        return it->second->value;
    }
    // List nodes never change address as others are added, so the indexed pointers and any
    // references already handed out survive this.
    m_entries.push_back(AnyEntry{key, Any()});
    AnyEntry& e = m_entries.back();
    m_index[key] = &e;
    created = true;
    return e.value;
}

// ---------------------------------------------------------------------------------------------
// Any: construction and access

struct Any::Body {
    // A STRING's text.
    std::string string;
    // An ARRAY's or TABLE's name and entries.
    std::string name;
    // Elements lie in one block, so an append may move them and invalidate references to earlier
    // elements, unlike the entries of a table.
    std::vector<Any> array;
    AnyTable table;
    // Comment text read in front of the value, without its comment signs.
    std::string comment;
    // The key that was looked up, kept so that a later read of the placeholder can name it in
    // KeyNotFound.
    std::string placeholderKey;
};

// Values without text, name, entries or comment carry no body. Readers get one shared empty body
// instead, so reading never allocates and needs no null check.
const Any::Body& Any::body() const {
    static const Body empty;
    return m_body ? *m_body : empty;
}

// The writing counterpart of body(): creates the body on first use. Writers must go through it,
// since the shared empty body is const.
Any::Body& Any::ownBody() {
    if (!m_body) {
        m_body = std::make_unique<Body>();
    }
    return *m_body;
}

void Any::setComment(const std::string& comment) {
    // Setting an empty comment on a value without a body would change nothing, so no body is
    // allocated for it.
    if (m_body || !comment.empty()) {
        ownBody().comment = comment;
    }
}

Any::Any() = default;
// The body is copied deeply, so the copy shares no entries with the original; the source position
// and the placeholder state come along too.
Any::Any(const Any& other)
    : m_type(other.m_type), m_boolean(other.m_boolean), m_placeholder(other.m_placeholder),
      m_number(other.m_number), m_source(other.m_source),
      m_body(other.m_body ? std::make_unique<Body>(*other.m_body) : nullptr) {}
Any::Any(Any&& other) noexcept = default;
Any::~Any() = default;

// Both assignments go through a temporary, since `other` may live inside this value
// (a = a["key"]) and would otherwise be destroyed while it is still being read.
Any& Any::operator=(const Any& other) {
    if (this != &other) {
        Any copy(other);
        swapWith(copy);
    }
    return *this;
}

// The moved-from value keeps its type but loses its body, so a moved-from STRING reads as empty
// text and an ARRAY as having no elements.
Any& Any::operator=(Any&& other) noexcept {
    if (this != &other) {
        Any taken(std::move(other));
        swapWith(taken);
    }
    return *this;
}

// Exchanges every field, the placeholder flag included. That is how assigning to a placeholder
// makes it real: it takes over the flag of the assigned value along with the contents.
void Any::swapWith(Any& other) noexcept {
    std::swap(m_type, other.m_type);
    std::swap(m_boolean, other.m_boolean);
    std::swap(m_placeholder, other.m_placeholder);
    std::swap(m_number, other.m_number);
    std::swap(m_source, other.m_source);
    m_body.swap(other.m_body);
}
Any::Any(bool b) : m_type(BOOLEAN), m_boolean(b) {}
Any::Any(int x) : m_type(NUMBER), m_number(x) {}
Any::Any(double x) : m_type(NUMBER), m_number(x) {}
Any::Any(const std::string& s) : m_type(STRING) {
    ownBody().string = s;
}
Any::Any(const char* s) : Any(std::string(s)) {}
// Makes an empty value of the given type. A name is kept for ARRAY and TABLE and ignored for the
// other types.
Any::Any(Type t, const std::string& name) : m_type(t) {
    if ((t == ARRAY || t == TABLE) && !name.empty()) {
        ownBody().name = name;
    }
}

const char* Any::toString(Type t) {
    switch (t) {
    case NONE:
        return "NONE";
    case BOOLEAN:
        return "BOOLEAN";
    case NUMBER:
        return "NUMBER";
    case STRING:
        return "STRING";
    case ARRAY:
        return "ARRAY";
    case TABLE:
        return "TABLE";
    }
    return "NONE";
}

// Throws KeyNotFound for a placeholder. The error thus appears at the first read of the value, not
// at the lookup, which cannot know whether an assignment follows.
void Any::checkReadable() const {
    if (m_placeholder) {
        throw KeyNotFound(m_source, body().placeholderKey);
    }
}

ParseError Any::error(const std::string& reason) const {
    // Reads the name from the body directly. name() checks the type and would report a mismatch
    // through error(), so calling it here for a NUMBER would recurse without end.
    const std::string& name = body().name;
    const std::string prefix =
        name.empty() ? "Parse error: " : "Parse error while reading the contents of " + name + ": ";
    return ParseError(m_source.filename(), m_source.line, m_source.character, prefix + reason);
}

void Any::verify(bool condition, const std::string& reason) const {
    if (!condition) {
        throw error(reason);
    }
}

// Every typed read passes here: the reason is only written out when the check fails.
void Any::verifyType(Type t) const {
    checkReadable();
    if (m_type != t) {
        throw error(std::string("Must have type ") + toString(t));
    }
}

void Any::verifyType(Type t1, Type t2) const {
    checkReadable();
    if (m_type != t1 && m_type != t2) {
        throw error(std::string("Must have type ") + toString(t1) + " or " + toString(t2));
    }
}

// Compares exactly, including case, whereas nameEquals() ignores the case of ASCII letters. Both
// fail with a type error on a value that is neither ARRAY nor TABLE.
void Any::verifyName(const std::string& n) const {
    verify(name() == n, "Name must be " + n);
}

void Any::verifyName(const std::string& n1, const std::string& n2) const {
    const std::string& own = name();
    verify(own == n1 || own == n2, "Name must be " + n1 + " or " + n2);
}

void Any::verifySize(int n) const {
    verify(size() == n, "Size must be " + std::to_string(n));
}

Any::Type Any::type() const {
    checkReadable();
    return m_type;
}

// Neither this nor comment() checks for a placeholder, so the position of an unassigned entry can
// be asked for without a throw.
const Any::Source& Any::source() const {
    return m_source;
}
const std::string& Any::comment() const {
    return body().comment;
}

const std::string& Any::name() const {
    verifyType(ARRAY, TABLE);
    return body().name;
}

bool Any::nameEquals(const std::string& s) const {
    const std::string& own = name();
    if (own.size() != s.size()) {
        return false;
    }
    for (size_t i = 0; i < s.size(); ++i) {
        // Folds A to Z by hand, so the result does not depend on the locale; other bytes must
        // match exactly.
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(own[i]) != lower(s[i])) {
            return false;
        }
    }
    return true;
}

void Any::setName(const std::string& n) {
    verifyType(ARRAY, TABLE);
    if (m_body || !n.empty()) {
        ownBody().name = n;
    }
}

bool Any::boolean() const {
    verifyType(BOOLEAN);
    return m_boolean;
}

double Any::number() const {
    verifyType(NUMBER);
    return m_number;
}

const std::string& Any::string() const {
    verifyType(STRING);
    return body().string;
}

const std::vector<Any>& Any::array() const {
    verifyType(ARRAY);
    return body().array;
}

const AnyTable& Any::table() const {
    verifyType(TABLE);
    return body().table;
}

int Any::size() const {
    verifyType(ARRAY, TABLE);
    // For a table this is the count without placeholders, so looking up an absent key does not
    // change it.
    return m_type == ARRAY ? int(body().array.size()) : body().table.size();
}

const Any& Any::operator[](int i) const {
    verifyType(ARRAY);
    const std::vector<Any>& array = body().array;
    // The sign is tested first, because a negative index converted to size_t would become a huge
    // number.
    if (i < 0 || size_t(i) >= array.size()) {
        throw IndexOutOfBounds(m_source, i, int(array.size()));
    }
    return array[size_t(i)];
}

// Shares the checks of the const version. An index equal to the size throws, so arrays grow
// through append() and not by indexing as tables do.
Any& Any::operator[](int i) {
    return const_cast<Any&>(static_cast<const Any&>(*this)[i]);
}

const Any& Any::operator[](const std::string& key) const {
    verifyType(TABLE);
    const Any* found = body().table.find(key);
    if (!found) {
        throw KeyNotFound(m_source, key);
    }
    return *found;
}

// Returns the entry for reading or assignment. With an absent "x", t["x"] = 5 adds the entry,
// while t["x"].number() throws KeyNotFound and leaves a placeholder that size(), iteration and
// containsKey() ignore.
Any& Any::operator[](const std::string& key) {
    verifyType(TABLE);
    bool created = false;
    Any& slot = ownBody().table.slot(key, created);
    if (created) {
        slot.m_placeholder = true;
        slot.ownBody().placeholderKey = key;
        // The placeholder borrows the table's position, so that KeyNotFound can point at the table
        // that lacks the key.
        slot.m_source = m_source;
    }
    return slot;
}

// Returns a copy and adds nothing to the table, unlike the mutable operator[].
Any Any::get(const std::string& key, const Any& defaultValue) const {
    verifyType(TABLE);
    if (const Any* found = body().table.find(key)) {
        return *found;
    }
    Any result = defaultValue;
    // A default made in code has no position of its own, so it takes the table's; a later type
    // error on it then points at the table. A default that already has a position keeps it.
    if (result.m_source.line == 0 && !result.m_source.file) {
        result.m_source = m_source;
    }
    return result;
}

bool Any::containsKey(const std::string& key) const {
    verifyType(TABLE);
    return body().table.containsKey(key);
}

void Any::append(const Any& value) {
    verifyType(ARRAY);
    ownBody().array.push_back(value);
}

void Any::set(const std::string& key, const Any& value) {
    verifyType(TABLE);
    (*this)[key] = value;
}

// Compares contents and leaves out source positions and comments, so equal values read from
// different files are equal.
bool Any::operator==(const Any& other) const {
    // Handled before the types, since placeholders hold nothing to compare but their keys: two are
    // equal when they stand for the same key, and one never equals a real value.
    if (m_placeholder || other.m_placeholder) {
        return m_placeholder == other.m_placeholder && body().placeholderKey == other.body().placeholderKey;
    }
    if (m_type != other.m_type) {
        return false;
    }
    switch (m_type) {
    case NONE:
        return true;
    case BOOLEAN:
        return m_boolean == other.m_boolean;
    case NUMBER:
        // NaN counts as equal to NaN here, unlike in plain floating-point comparison, so that a
        // value holding NaN equals its own copy.
        return m_number == other.m_number || (std::isnan(m_number) && std::isnan(other.m_number));
    case STRING:
        return body().string == other.body().string;
    case ARRAY:
        return body().name == other.body().name && body().array == other.body().array;
    case TABLE: {
        const AnyTable& mine = body().table;
        const AnyTable& theirs = other.body().table;
        if (body().name != other.body().name || mine.size() != theirs.size()) {
            return false;
        }
        // Each key is looked up in the other table, so the order of entries does not matter. With
        // equal sizes and unique keys, checking one direction is enough.
        for (const AnyEntry& e : mine) {
            const Any* match = theirs.find(e.key);
            if (!match || *match != e.value) {
                return false;
            }
        }
        return true;
    }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Must accept no more than scanWord() reads as one word, because unparse() writes such keys
// without quotes.
bool isIdentifier(const std::string& s) {
    if (s.empty() || !isLetter(s[0])) {
        return false;
    }
    for (char c : s) {
        if (!isLetter(c) && !isDigit(c)) {
            return false;
        }
    }
    return true;
}

std::string lowerCase(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return s;
}

// Writes the escapes that scanString() turns back into the same characters; other bytes, such as
// those of UTF-8 text, pass through as they are.
void quote(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\0':
            out += "\\0";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    out += '"';
}

// Infinities and NaN are spelled out because the reader knows them as the words "inf", "-inf" and
// "nan"; the sign of a NaN is dropped.
void writeNumber(std::string& out, double x) {
    if (std::isnan(x)) {
        out += "nan";
    } else if (std::isinf(x)) {
        out += x > 0 ? "inf" : "-inf";
    } else {
        char buffer[40];
        // 17 significant digits are enough to read the same double back. The longest result, such
        // as -1.2345678901234567e-308, has 24 characters and fits the buffer.
        std::snprintf(buffer, sizeof buffer, "%.17g", x);
        out += buffer;
    }
}

} // namespace

// Comments and source positions are not written. Throws KeyNotFound when called on a placeholder
// itself; placeholders inside a table are skipped.
std::string Any::unparse() const {
    std::string out;
    unparseTo(out, 0);
    return out;
}

// Writes the value where the text stands; `indent` is the level of the closing brace. At level 0,
// entries start after 4 spaces and the brace after none; a table nested there has its entries at 8
// and its brace at 4.
void Any::unparseTo(std::string& out, int indent) const {
    checkReadable();
    const std::string pad(size_t(indent + 1) * 4, ' ');
    switch (m_type) {
    case NONE:
        out += "NONE";
        return;
    case BOOLEAN:
        out += m_boolean ? "true" : "false";
        return;
    case NUMBER:
        writeNumber(out, m_number);
        return;
    case STRING:
        quote(out, body().string);
        return;
    case ARRAY:
        out += body().name + "(";
        for (size_t i = 0; i < body().array.size(); ++i) {
            out += i ? ", " : "";
            // Arrays stay on one line, but the level still rises so that tables inside them are
            // indented further.
            body().array[i].unparseTo(out, indent + 1);
        }
        out += ")";
        return;
    case TABLE:
        out += body().name + "{\n";
        for (const AnyEntry& e : body().table) {
            out += pad;
            if (isIdentifier(e.key)) {
                out += e.key;
            } else {
                quote(out, e.key);
            }
            out += " = ";
            e.value.unparseTo(out, indent + 1);
            out += ";\n";
        }
        out += std::string(size_t(indent) * 4, ' ') + "}";
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

// Deeper nesting (tables, arrays, included files) is refused rather than risking the stack;
// hand-written files stay far below it.
constexpr int kMaxDepth = 200;

// One unit of the text, with the position of its first character. "inf" and "nan" are both NUMBER
// and `word`, so code that accepts names must test `word` rather than the kind.
struct Token {
    enum Kind { END, SYMBOL, NUMBER, STRING };
    Kind kind = END;
    // Symbol text, or the string's contents after escapes.
    std::string text;
    double number = 0.0;
    // An identifier (letters, digits, underscores, starting with a letter or underscore).
    bool word = false;
    // Whitespace or a comment separates this token from the one before.
    bool spaced = true;
    int line = 0;
    int character = 0;
    // Text of the comments between the previous token and this one, joined by line breaks.
    std::string comment;

    // Tests the kind as well, so that a quoted "(" is never taken for a bracket.
    bool is(const char* symbol) const { return kind == SYMBOL && text == symbol; }
};

const char* kindName(Token::Kind k) {
    switch (k) {
    case Token::END:
        return "END";
    case Token::SYMBOL:
        return "SYMBOL";
    case Token::NUMBER:
        return "NUMBER";
    case Token::STRING:
        return "STRING";
    }
    return "END";
}

// Scans on demand and queues the tokens looked at ahead. It refers to the text without copying it,
// so the text must outlive the tokenizer.
class Tokenizer {
public:
    Tokenizer(const std::string& text, std::shared_ptr<const std::string> file)
        : m_text(text), m_file(std::move(file)), m_pos(startsWithByteOrderMark(text) ? 3 : 0),
          m_start(m_pos) {}

    // The reference is good until the next call of next() or a peek further ahead, either of which
    // may move the queue. Looking past the end is allowed: scan() then yields END each time.
    const Token& peek(size_t ahead = 0) {
        while (m_queue.size() <= ahead) {
            m_queue.push_back(scan());
        }
        return m_queue[ahead];
    }

    Token next() {
        peek();
        Token t = std::move(m_queue.front());
        m_queue.erase(m_queue.begin());
        return t;
    }

    ParseError errorAt(const Token& t, const std::string& message) const {
        return ParseError(filename(), t.line, t.character, message);
    }

    const std::string& filename() const { return m_file ? *m_file : kNoName; }
    const std::shared_ptr<const std::string>& file() const { return m_file; }

private:
    // Editors on some systems save UTF-8 text with a byte-order mark; it is no part of the text,
    // and positions count from after it.
    static bool startsWithByteOrderMark(const std::string& text) {
        return text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    }

    bool more() const { return m_pos < m_text.size(); }
    // Gives '\0' past the end, so looking ahead needs no bounds check. A NUL in the text looks the
    // same, so loops that must tell the two apart ask more().
    char at(size_t ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }

    void advance() {
        const char c = m_text[m_pos++];
        // "\r\n", "\n" and a lone "\r" each end one line.
        if (c == '\n' || (c == '\r' && at() != '\n')) {
            ++m_line;
            m_character = 1;
        } else {
            ++m_character;
        }
    }

    static bool isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    }

    // Skips whitespace and comments; returns the comments' text.
    std::string skipSpace(bool& spaced) {
        std::string comments;
        // The first token counts as spaced even with nothing in front of it.
        spaced = m_pos == m_start;
        while (more()) {
            if (isSpace(at())) {
                advance();
                spaced = true;
            } else if (at() == '/' && at(1) == '/') {
                advance();
                advance();
                std::string c;
                while (more() && at() != '\n' && at() != '\r') {
                    c += at();
                    advance();
                }
                // Each comment adds one line: "// a" followed by "// b" gives " a" and " b" on two
                // lines, with the leading spaces kept.
                comments += (comments.empty() ? "" : "\n") + c;
                spaced = true;
            } else if (at() == '/' && at(1) == '*') {
                advance();
                advance();
                std::string c;
                // An unclosed block comment runs to the end of the text.
                while (more() && !(at() == '*' && at(1) == '/')) {
                    c += at();
                    advance();
                }
                if (more()) {
                    advance();
                    advance();
                }
                comments += (comments.empty() ? "" : "\n") + c;
                spaced = true;
            } else {
                break;
            }
        }
        return comments;
    }

    Token scan() {
        Token t;
        t.comment = skipSpace(t.spaced);
        // Taken after whitespace and comments are skipped, so that errors point at the token
        // itself.
        t.line = m_line;
        t.character = m_character;
        if (!more()) {
            t.kind = Token::END;
            return t;
        }
        const char c = at();
        if (c == '"') {
            // The branches are tried in order. A sign directly before a number belongs to it, so
            // "1-2" gives the two numbers 1 and -2; a sign on its own falls through to the last
            // branch as a symbol.
            scanString(t);
        } else if (isDigit(c) || (c == '.' && isDigit(at(1)))) {
            scanNumber(t, false);
        } else if ((c == '-' || c == '+') && (isDigit(at(1)) || (at(1) == '.' && isDigit(at(2))))) {
            const bool negative = c == '-';
            advance();
            scanNumber(t, negative);
        } else if ((c == '-' || c == '+') && (at(1) == 'i' || at(1) == 'n')) {
            scanSignedSpecial(t);
        } else if (isLetter(c)) {
            scanWord(t);
        } else if (c == ':' && at(1) == ':') {
            advance();
            advance();
            t.kind = Token::SYMBOL;
            t.text = "::";
        } else {
            advance();
            t.kind = Token::SYMBOL;
            t.text = std::string(1, c);
        }
        return t;
    }

    void scanString(Token& t) {
        advance();
        t.kind = Token::STRING;
        while (true) {
            if (!more()) {
                // Reported at the opening quote, since the end of the text would not show which
                // string was left open.
                throw errorAt(t, "File ended without a properly formed Any");
            }
            const char c = at();
            advance();
            if (c == '"') {
                return;
            }
            if (c != '\\') {
                // Line breaks are kept like other characters, so a string may span lines.
                t.text += c;
                continue;
            }
            if (!more()) {
                throw errorAt(t, "File ended without a properly formed Any");
            }
            const char e = at();
            advance();
            switch (e) {
            case '"':
                t.text += '"';
                break;
            case '\\':
                t.text += '\\';
                break;
            case '\'':
                t.text += '\'';
                break;
            case '0':
                t.text += '\0';
                break;
            case 'n':
                t.text += '\n';
                break;
            case 'r':
                t.text += '\r';
                break;
            case 't':
                t.text += '\t';
                break;
            default:
                // An unknown escape drops both characters.
                break;
            }
        }
    }

    // Starts at the first digit or point; the caller has consumed the sign, which is applied at
    // the end.
    void scanNumber(Token& t, bool negative) {
        t.kind = Token::NUMBER;
        if (at() == '0' && (at(1) == 'x' || at(1) == 'X') && isHexDigit(at(2))) {
            advance();
            advance();
            double value = 0.0;
            while (isHexDigit(at())) {
                const char h = at();
                // Accumulates in a double, so long numbers lose precision instead of wrapping.
                // Setting bit 0x20 turns A to F into lower case: 0x1F gives 1, then 1 * 16 + 15 =
                // 31.
                value = value * 16.0 + (isDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
                advance();
            }
            t.number = negative ? -value : value;
            return;
        }
        const size_t start = m_pos;
        bool decorated = false;
        while (isDigit(at())) {
            advance();
        }
        if (at() == '.') {
            decorated = true;
            advance();
            while (isDigit(at())) {
                advance();
            }
        }
        // The exponent is taken only when a digit follows it, so in "1e" the number ends before
        // the "e", which becomes a word of its own.
        if ((at() == 'e' || at() == 'E') &&
            (isDigit(at(1)) || ((at(1) == '+' || at(1) == '-') && isDigit(at(2))))) {
            decorated = true;
            advance();
            if (at() == '+' || at() == '-') {
                advance();
            }
            while (isDigit(at())) {
                advance();
            }
        }
        const std::string digits = m_text.substr(start, m_pos - start);
        // The suffix is accepted after a point or an exponent, as in "1.5f". In "1f" the number is
        // 1 and the "f" starts the next token.
        if (decorated && at() == 'f') {
            advance();
        }
        double value = 0.0;
        // from_chars always uses a decimal point, whatever the locale, and takes no leading plus,
        // which the caller has removed already.
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (result.ec == std::errc::result_out_of_range) {
            // Overflow to infinity and underflow to zero, as the C library rounds.
            value = std::strtod(digits.c_str(), nullptr);
        }
        t.number = negative ? -value : value;
    }

    // Accepts "+inf" and "-inf" in lower case; a signed "nan" or any longer word is an error,
    // reported at the sign.
    void scanSignedSpecial(Token& t) {
        const bool negative = at() == '-';
        advance();
        std::string word;
        while (isLetter(at()) || isDigit(at())) {
            word += at();
            advance();
        }
        if (word != "inf") {
            throw errorAt(t, "Incorrect floating-point special (inf or nan) format.");
        }
        t.kind = Token::NUMBER;
        t.number =
            negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }

    void scanWord(Token& t) {
        while (isLetter(at()) || isDigit(at())) {
            t.text += at();
            advance();
        }
        // "inf" and "nan" are numbers as values but stay words, so that they can be keys and the
        // last symbol of a name such as "Vector3::inf".
        t.word = true;
        if (t.text == "inf") {
            t.kind = Token::NUMBER;
            t.number = std::numeric_limits<double>::infinity();
        } else if (t.text == "nan") {
            t.kind = Token::NUMBER;
            t.number = std::numeric_limits<double>::quiet_NaN();
        } else {
            t.kind = Token::SYMBOL;
        }
    }

    const std::string& m_text;
    std::shared_ptr<const std::string> m_file;
    size_t m_pos;
    // Where the text proper begins.
    size_t m_start;
    int m_line = 1;
    int m_character = 1;
    std::vector<Token> m_queue;
};

} // namespace

// Recursive-descent reader of one text; an #include starts a reader of its own for the file.
class AnyParser {
public:
    // The depth continues that of the including reader, and the stack of open files is shared by
    // reference, so both limits hold across files.
    AnyParser(const std::string& text, const std::string& filename, int depth,
              std::vector<fs::path>& includeStack)
        : m_in(text, filename.empty() ? nullptr : std::make_shared<const std::string>(filename)),
          m_depth(depth), m_includeStack(includeStack) {}

    // Expects exactly one value, followed by nothing but whitespace and comments.
    Any parseWhole() {
        Any value = parseValue(m_depth);
        const Token& rest = m_in.peek();
        if (rest.kind != Token::END) {
            throw m_in.errorAt(rest, "Unexpected token");
        }
        return value;
    }

private:
    // The file name is shared rather than copied, so the many values of one file hold a single
    // string.
    Any::Source sourceOf(const Token& t) const { return Any::Source{m_in.file(), t.line, t.character}; }

    [[noreturn]] void fileEnded(const Token& t) {
        throw m_in.errorAt(t, "File ended without a properly formed Any");
    }

    Any parseValue(int depth) {
        Token t = m_in.next();
        Any value;
        switch (t.kind) {
        case Token::END:
            // Does not return, so control never falls into the next case.
            fileEnded(t);
        case Token::NUMBER:
            value = Any(t.number);
            break;
        case Token::STRING:
            value = Any(t.text);
            break;
        case Token::SYMBOL:
            if (t.is("#")) {
                value = parseInclude(t, depth);
                // An included value keeps the position it has in its own file and its own comment;
                // the comment before the "#" is used when it has none.
                if (value.comment().empty()) {
                    value.setComment(t.comment);
                }
                return value;
            }
            if (t.is("(") || t.is("[") || t.is("{")) {
                value = parseContainer(t, "", depth);
                break;
            }
            if (!t.word) {
                throw m_in.errorAt(t, "Malformed Any TABLE or ARRAY; must start with [, (, or {");
            }
            value = parseNamed(t, depth);
            break;
        }
        // Set from the first token, so a named container points at the start of its name and not
        // at its bracket.
        value.m_source = sourceOf(t);
        value.setComment(t.comment);
        return value;
    }

    // Reads what starts with a word: true, false or none in any case, or else a name that a
    // bracket must follow. Names of several symbols are never taken for these constants.
    Any parseNamed(const Token& first, int depth) {
        std::string name = first.text;
        // The symbols of a name are written together: "Vector3::zero", not "Vector3 :: zero".
        while (m_in.peek().is("::") && !m_in.peek().spaced && m_in.peek(1).word && !m_in.peek(1).spaced) {
            m_in.next();
            name += "::" + m_in.next().text;
        }
        if (name == first.text) {
            const std::string lower = lowerCase(name);
            if (lower == "true" || lower == "false") {
                return Any(lower == "true");
            }
            if (lower == "none") {
                return Any();
            }
        }
        const Token& open = m_in.peek();
        if (!(open.is("(") || open.is("[") || open.is("{"))) {
            throw m_in.errorAt(first, "Expected symbol while parsing Any");
        }
        // next() returns the token by value, and that temporary lives until parseContainer() is
        // done, so the reference parameter stays valid.
        return parseContainer(m_in.next(), name, depth);
    }

    Any parseContainer(const Token& open, const std::string& name, int depth) {
        // The outermost container is at depth 0, so 200 levels are read and the 201st is refused.
        if (depth >= kMaxDepth) {
            throw m_in.errorAt(open, "Values nested more than " + std::to_string(kMaxDepth) + " levels deep");
        }
        const bool isTable = open.is("{");
        const char* close = open.is("(") ? ")" : open.is("[") ? "]" : "}";
        Any value(isTable ? Any::TABLE : Any::ARRAY, name);
        while (true) {
            const Token& t = m_in.peek();
            if (t.kind == Token::END) {
                fileEnded(t);
            }
            // Tested at the head of the loop, which accepts empty containers and a separator
            // before the closing bracket: "(1, 2,)" has two elements.
            if (t.is(close)) {
                m_in.next();
                return value;
            }
            if (isTable) {
                Token key = m_in.next();
                // `word` lets "inf" and "nan" be keys although they are numbers. A quoted key and
                // a bare word with the same text are the same key.
                if (!(key.word || key.kind == Token::STRING)) {
                    throw m_in.errorAt(key, "Expected a name");
                }
                const Token eq = m_in.next();
                if (eq.kind == Token::END) {
                    fileEnded(eq);
                }
                if (!eq.is("=")) {
                    throw m_in.errorAt(eq, "Expected =");
                }
                Any entry = parseValue(depth + 1);
                // A comment directly before the value takes precedence over one before the key.
                if (entry.comment().empty()) {
                    entry.setComment(key.comment);
                }
                bool created = false;
                // A repeated key replaces the earlier value but keeps its place: { a = 1; b = 2; a
                // = 3 } holds a = 3, then b = 2.
                value.ownBody().table.slot(key.text, created) = std::move(entry);
            } else {
                value.ownBody().array.push_back(parseValue(depth + 1));
            }
            const Token after = m_in.next();
            if (after.kind == Token::END) {
                fileEnded(after);
            }
            if (after.is(close)) {
                return value;
            }
            // Commas and semicolons are interchangeable in arrays and tables, and may be mixed.
            if (!(after.is(",") || after.is(";"))) {
                throw m_in.errorAt(after, "Expected a comma or close paren");
            }
        }
    }

    void expectSymbol(const char* symbol) {
        const Token t = m_in.next();
        if (t.kind != Token::SYMBOL) {
            throw m_in.errorAt(t, std::string("Expected token of type SYMBOL, found type ") +
                                      kindName(t.kind) + ".");
        }
        if (t.text != symbol) {
            throw m_in.errorAt(t, std::string("Expected symbol '") + symbol + "', found symbol '" + t.text +
                                      "'.");
        }
    }

    // Reads #include("file") and returns the single value of that file in place of the directive.
    Any parseInclude(const Token& hash, int depth) {
        const Token pragma = m_in.next();
        if (!(pragma.word && pragma.text == "include")) {
            throw m_in.errorAt(pragma, "Expected 'include' pragma after '#'");
        }
        expectSymbol("(");
        const Token file = m_in.next();
        if (file.kind != Token::STRING) {
            throw m_in.errorAt(file, std::string("Expected token of type STRING, found type ") +
                                         kindName(file.kind) + ".");
        }
        expectSymbol(")");
        // An include takes up a level like a container does, so a chain of files counts towards
        // the same limit.
        if (depth >= kMaxDepth) {
            throw m_in.errorAt(hash, "Values nested more than " + std::to_string(kMaxDepth) + " levels deep");
        }

        // Against the including file's folder first, then the working directory.
        const fs::path folder =
            m_in.filename().empty() ? fs::path() : fs::path(m_in.filename()).parent_path();
        // An absolute name replaces the folder altogether. If the file is in neither place, this
        // path stays and is the one named in the error.
        fs::path path = folder / file.text;
        std::error_code ec;
        if (!fs::exists(path, ec) && fs::exists(file.text, ec)) {
            path = file.text;
        }
        // Resolves links and ".." so that two spellings of one file compare equal in the check
        // below.
        const fs::path canonical = fs::weakly_canonical(path, ec);
        // The stack holds just the files being read at the moment, so including one file twice in
        // a row is allowed, while A including B including A is refused.
        for (const fs::path& open : m_includeStack) {
            if (open == canonical) {
                throw m_in.errorAt(file, "File includes itself: " + path.string());
            }
        }
        std::string text;
        try {
            text = readFile(path.string());
        } catch (const ParseError& e) {
            // Rethrown at the file name in the directive, because the original error has no line.
            // The message already names the file that could not be read.
            throw m_in.errorAt(file, e.message);
        }
        m_includeStack.push_back(canonical);
        // `text` must stay alive while `inner` reads it. Passing the path on makes includes inside
        // that file resolve against its own folder.
        AnyParser inner(text, path.string(), depth + 1, m_includeStack);
        Any value = inner.parseWhole();
        // Not reached when parsing throws; the stack then ends with the parse() call that owns it.
        m_includeStack.pop_back();
        return value;
    }

public:
    static std::string readFile(const std::string& filename) {
        std::error_code ec;
        const fs::file_status status = fs::status(filename, ec);
        if (!fs::exists(status)) {
            throw ParseError(filename, 0, 0, "File does not exist: " + filename);
        }
        // Only regular files: a device or a pipe could block or never end.
        if (fs::is_directory(status)) {
            throw ParseError(filename, 0, 0,
                             "Could not read file: " + filename + ": it is a folder, not a regular file");
        }
        if (!fs::is_regular_file(status)) {
            throw ParseError(filename, 0, 0,
                             "Could not read file: " + filename +
                                 ": it is not a regular file (a pipe, a device or a socket)");
        }
        // Cleared so that the value read after a failed open cannot be left over from an earlier
        // call.
        errno = 0;
        std::ifstream in(filename, std::ios::binary);
        if (!in) {
            // The stream keeps no reason; the open beneath it left one (a permission) in errno.
            const int reason = errno;
            throw ParseError(filename, 0, 0,
                             "Could not read file: " + filename + ": " +
                                 (reason ? std::string(std::strerror(reason)) : "it could not be opened"));
        }
        const auto tooLarge = [&] {
            return ParseError(filename, 0, 0,
                              "File is larger than the 16 MB (" + std::to_string(Any::kMaxFileBytes) +
                                  " bytes) a problem file may have: " + filename);
        };
        const std::uintmax_t size = fs::file_size(filename, ec);
        // Refuses early, before anything is read. When the size cannot be obtained, the check
        // inside the loop still holds the limit.
        if (!ec && size > Any::kMaxFileBytes) {
            throw tooLarge();
        }
        // Read by the bytes that come, not by the size the folder reported: the file may grow.
        std::string text;
        text.reserve(ec ? 0 : size_t(size));
        char buffer[1 << 16];
        // The last block is usually short: read() then fails, but gcount() is above 0, so its
        // bytes are kept. The next read gives 0 and ends the loop.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            // Checked before appending, so the text never grows past the limit; a file of exactly
            // the limit is accepted.
            if (text.size() + size_t(in.gcount()) > Any::kMaxFileBytes) {
                throw tooLarge();
            }
            text.append(buffer, size_t(in.gcount()));
        }
        return text;
    }

private:
    Tokenizer m_in;
    int m_depth;
    std::vector<fs::path>& m_includeStack;
};

void Any::parse(const std::string& text, const std::string& filename) {
    std::vector<fs::path> includeStack;
    if (!filename.empty()) {
        std::error_code ec;
        // The file itself is the first on the stack, so that including it from within is noticed.
        // Text without a file name starts with an empty stack, and its includes resolve against
        // the working directory.
        includeStack.push_back(fs::weakly_canonical(filename, ec));
    }
    AnyParser parser(text, filename, 0, includeStack);
    *this = parser.parseWhole();
}

// The value is replaced once the whole text has been read and parsed, so a failure in either step
// leaves the old contents in place.
void Any::load(const std::string& filename) {
    parse(AnyParser::readFile(filename), filename);
}

} // namespace G3D
